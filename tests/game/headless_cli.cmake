add_test(NAME headless_cli
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/game/headless_cli.sh
                 $<TARGET_FILE:tessera-headless> ${CMAKE_CURRENT_BINARY_DIR}/headless_cli ${TESSERA_GAME_DIR})
set_tests_properties(headless_cli PROPERTIES LABELS game_tests)
add_test(NAME headless_join_nobody
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/net/private_network.sh
                 sh ${CMAKE_CURRENT_SOURCE_DIR}/game/headless_join.sh $<TARGET_FILE:tessera-headless>)
set_tests_properties(headless_join_nobody PROPERTIES LABELS game_tests TIMEOUT 300 SKIP_RETURN_CODE 77)
