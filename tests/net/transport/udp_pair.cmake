# Two netpeer processes in a network namespace of their own exchange 5000
# messages of 1 to 16380 bytes over UDP, plainly and through seeded loss,
# duplication and reordering.
if(TARGET netpeer)
  set(pair ${CMAKE_SOURCE_DIR}/tools/netpeer/pair.sh)
  foreach(run "plain;" "impaired;seed=3,loss=20,dup=10,reorder=20")
    list(GET run 0 name)
    list(GET run 1 impairment)
    add_test(NAME udp_pair_${name}
             COMMAND sh ${pair} $<TARGET_FILE:netpeer> udp 5000 1-16380 ${impairment})
    set_tests_properties(udp_pair_${name} PROPERTIES
      TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS net_transport)
  endforeach()
endif()
