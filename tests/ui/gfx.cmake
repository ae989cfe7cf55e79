# The interface datafiles convert their images to the screen's depth, so
# these tests open a window under Xvfb.
add_executable(ui_gfx_tests ${CMAKE_CURRENT_SOURCE_DIR}/ui/gfx/gui_data_gfx_test.cpp)
target_link_libraries(ui_gfx_tests PRIVATE tessera_engine GTest::gtest GTest::gtest_main)
target_include_directories(ui_gfx_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui)
target_compile_definitions(ui_gfx_tests PRIVATE TESSERA_GAME_DIR="${TESSERA_GAME_DIR}")
add_test(NAME ui_gfx_tests
         COMMAND xvfb-run -a -s "-screen 0 1024x768x24" $<TARGET_FILE:ui_gfx_tests>
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(ui_gfx_tests PROPERTIES LABELS ui TIMEOUT 300)
