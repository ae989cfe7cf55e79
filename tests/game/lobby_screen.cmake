# The lobby for real: an 800 x 600 window on a private Xvfb server with the
# generated assets, drawn by the dialog and the chat step.
include(${CMAKE_CURRENT_SOURCE_DIR}/ui/xvfb_gtests.cmake)
tessera_xvfb_case_tests(lobby_screen_tests lobby_screen
  ${CMAKE_CURRENT_SOURCE_DIR}/game/lobby_screen/lobby_xvfb.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game/screen/game_window.cpp)
if(NOT TARGET PkgConfig::X11)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()
target_link_libraries(lobby_screen_tests PRIVATE PkgConfig::X11)
