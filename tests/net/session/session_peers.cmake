# A host and four client processes in a network namespace of their own meet
# over UDP, chat, see the game start, lose one client, refuse a late one and
# close; every staying client must have executed the same commands in the
# host's order.
add_executable(session_peer ${CMAKE_CURRENT_SOURCE_DIR}/net/session/session_peer.cpp)
target_link_libraries(session_peer PRIVATE tessera_engine)
target_compile_definitions(session_peer PRIVATE
  SESSION_PEER_CONFIG_DIR="${CMAKE_CURRENT_SOURCE_DIR}/net/session/data")
add_test(NAME session_peers_udp
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/net/session/session_peers.sh $<TARGET_FILE:session_peer>)
set_tests_properties(session_peers_udp PROPERTIES
  TIMEOUT 120 SKIP_RETURN_CODE 77 LABELS net_session)
