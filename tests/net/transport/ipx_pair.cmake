# Two netpeer processes over the IPX stand-in, each with its own node, exchange
# 5000 messages of 1 to 508 bytes (509 is refused), plainly and impaired; and
# with the stand-in switched off the driver does not start.
if(TARGET netpeer)
  set(pair ${CMAKE_SOURCE_DIR}/tools/netpeer/pair.sh)
  foreach(run "plain;" "impaired;seed=5,loss=20,dup=10,reorder=20")
    list(GET run 0 name)
    list(GET run 1 impairment)
    add_test(NAME ipx_pair_${name}
             COMMAND sh ${pair} $<TARGET_FILE:netpeer> ipx 5000 1-508 ${impairment})
    set_tests_properties(ipx_pair_${name} PROPERTIES
      TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS net_transport)
  endforeach()
  add_test(NAME ipx_switched_off
           COMMAND ${CMAKE_COMMAND} -E env TESSERA_IPX=off
                   $<TARGET_FILE:netpeer> --driver ipx --listen acae)
  set_tests_properties(ipx_switched_off PROPERTIES
    TIMEOUT 30 LABELS net_transport PASS_REGULAR_EXPRESSION "error cannot start the driver")
endif()
