# The game loop under a private Xvfb server: the loop's frames with the real
# window and timer, and a whole game played with real clicks and keys by
# xdotool, with screenshots in the test's working directory.
add_executable(game_loop_tests ${CMAKE_CURRENT_SOURCE_DIR}/game/loop/game_loop_xvfb.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game/screen/game_window.cpp)
target_link_libraries(game_loop_tests PRIVATE tessera_test_engine GTest::gtest GTest::gtest_main)
target_include_directories(game_loop_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(game_loop_tests PRIVATE TESSERA_GAME_DIR="${TESSERA_GAME_DIR}")
set_target_properties(game_loop_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "sh;${CMAKE_CURRENT_SOURCE_DIR}/display/with_xvfb.sh")
gtest_discover_tests(game_loop_tests
  TEST_FILTER "-GameLoopPlayed.*"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS game_loop DISCOVERY_TIMEOUT 60)
add_test(NAME game_loop_played
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/display/with_xvfb.sh
                 sh ${CMAKE_CURRENT_SOURCE_DIR}/game/loop/game_loop_play.sh
                 $<TARGET_FILE:game_loop_tests> ${CMAKE_CURRENT_BINARY_DIR}/game_loop_played)
set_tests_properties(game_loop_played PROPERTIES LABELS game_loop TIMEOUT 600)
