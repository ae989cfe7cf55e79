# The in-game screen for real: a game of the generated assets drawn through
# each update method a window offers, on a private Xvfb server, and read back
# from the server.
include(${CMAKE_CURRENT_SOURCE_DIR}/ui/xvfb_gtests.cmake)
if(NOT TARGET PkgConfig::X11)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()
tessera_xvfb_case_tests(game_screen_tests game_screen
  ${CMAKE_CURRENT_SOURCE_DIR}/game/screen/game_screen_xvfb.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game/screen/game_window.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/x_window_pixels.cpp)
target_link_libraries(game_screen_tests PRIVATE PkgConfig::X11)
