# The screen modules for real: a graphics window on a private Xvfb server,
# frames presented through each update method and read back from the server.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
add_executable(display_screen_tests ${CMAKE_CURRENT_SOURCE_DIR}/display/screen_xvfb.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/x_window_pixels.cpp)
target_link_libraries(display_screen_tests PRIVATE tessera_test_engine PkgConfig::X11
  GTest::gtest GTest::gtest_main)
set_target_properties(display_screen_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "sh;${CMAKE_CURRENT_SOURCE_DIR}/display/with_xvfb.sh")
gtest_discover_tests(display_screen_tests
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS display_screen DISCOVERY_TIMEOUT 60)
