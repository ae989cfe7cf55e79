# Drawing measures against SCREEN_W and SCREEN_H, so it needs a window: Xvfb.
add_executable(highscore_draw_tests ${CMAKE_CURRENT_SOURCE_DIR}/app/highscore_draw_gfx.cpp)
target_link_libraries(highscore_draw_tests PRIVATE tessera_engine GTest::gtest GTest::gtest_main)
target_include_directories(highscore_draw_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME highscore_draw_tests
         COMMAND xvfb-run -a -s "-screen 0 1024x768x24" $<TARGET_FILE:highscore_draw_tests>
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(highscore_draw_tests PROPERTIES LABELS app TIMEOUT 120)
