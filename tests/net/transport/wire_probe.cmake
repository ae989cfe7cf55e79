# The wire probe: plain POSIX sockets playing the other end of a netpeer
# byte by byte, host side and client side, in a network namespace of its own.
if(TARGET netpeer)
  add_executable(wire_probe ${CMAKE_CURRENT_SOURCE_DIR}/net/transport/wire_probe.cpp)
  add_test(NAME wire_probe COMMAND wire_probe $<TARGET_FILE:netpeer>)
  set_tests_properties(wire_probe PROPERTIES
    TIMEOUT 120 SKIP_RETURN_CODE 77 LABELS net_transport)
endif()
