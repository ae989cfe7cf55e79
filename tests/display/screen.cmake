# The screen modules for real: a graphics window on a private Xvfb server,
# frames presented through each update method and read back from the server.
include(${CMAKE_CURRENT_SOURCE_DIR}/ui/xvfb_gtests.cmake)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
tessera_xvfb_case_tests(display_screen_tests display_screen
  ${CMAKE_CURRENT_SOURCE_DIR}/display/screen_xvfb.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/x_window_pixels.cpp)
target_link_libraries(display_screen_tests PRIVATE PkgConfig::X11)
