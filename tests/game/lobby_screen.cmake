# The lobby for real: an 800 x 600 window on a private Xvfb server with the
# generated assets, drawn by the dialog and the chat step. Screenshots
# land in the test's working directory.
if(NOT TARGET PkgConfig::X11)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()
add_executable(lobby_screen_tests ${CMAKE_CURRENT_SOURCE_DIR}/game/lobby_screen/lobby_xvfb.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game/screen/game_window.cpp)
target_link_libraries(lobby_screen_tests PRIVATE tessera_test_engine GTest::gtest GTest::gtest_main)
target_include_directories(lobby_screen_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(lobby_screen_tests PRIVATE TESSERA_GAME_DIR="${TESSERA_GAME_DIR}")
set_target_properties(lobby_screen_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "sh;${CMAKE_CURRENT_SOURCE_DIR}/display/with_xvfb.sh")
gtest_discover_tests(lobby_screen_tests
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS lobby_screen DISCOVERY_TIMEOUT 60)
