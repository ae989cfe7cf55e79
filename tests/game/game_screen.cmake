# The in-game screen for real: a game of the generated assets drawn through
# each update method a window offers, on a private Xvfb server, and read back
# from the server. Screenshots land in the test's working directory.
if(NOT TARGET PkgConfig::X11)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()
add_executable(game_screen_tests ${CMAKE_CURRENT_SOURCE_DIR}/game/screen/game_screen_xvfb.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game/screen/game_window.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/x_window_pixels.cpp)
target_link_libraries(game_screen_tests PRIVATE tessera_test_engine PkgConfig::X11
  GTest::gtest GTest::gtest_main)
target_include_directories(game_screen_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(game_screen_tests PRIVATE TESSERA_GAME_DIR="${TESSERA_GAME_DIR}")
set_target_properties(game_screen_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "sh;${CMAKE_CURRENT_SOURCE_DIR}/display/with_xvfb.sh")
gtest_discover_tests(game_screen_tests
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS game_screen DISCOVERY_TIMEOUT 60)
