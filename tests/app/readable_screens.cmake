# Contrast of every text on the program's screens, measured on pictures of
# the window on a private Xvfb server, in an 800 x 600 and a 1024 x 768
# window. The pictures land in the test's working directory.
if(NOT TARGET PkgConfig::X11)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()
add_executable(readable_screens_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/app/readable_screens/readable_screens_xvfb.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/text_contrast.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/x_window_pixels.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game/screen/game_window.cpp)
target_link_libraries(readable_screens_tests PRIVATE tessera_test_engine PkgConfig::X11
  GTest::gtest GTest::gtest_main)
target_include_directories(readable_screens_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(readable_screens_tests PRIVATE TESSERA_GAME_DIR="${TESSERA_GAME_DIR}")
set_target_properties(readable_screens_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "sh;${CMAKE_CURRENT_SOURCE_DIR}/display/with_xvfb.sh")
gtest_discover_tests(readable_screens_tests
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS readable_screens DISCOVERY_TIMEOUT 60)
gtest_discover_tests(readable_screens_tests
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} TEST_SUFFIX .1024x768
  PROPERTIES LABELS readable_screens DISCOVERY_TIMEOUT 60
  ENVIRONMENT "TESSERA_TEST_SCREEN=1024x768")
add_dependencies(readable_screens_tests game_assets)
