add_test(NAME headless_cli
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/game/headless_cli.sh
                 $<TARGET_FILE:tessera-headless> ${CMAKE_CURRENT_BINARY_DIR}/headless_cli ${TESSERA_GAME_DIR})
set_tests_properties(headless_cli PROPERTIES LABELS game_tests)
