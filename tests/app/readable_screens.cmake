# Contrast of every text on the program's screens, measured on pictures of
# the window on a private Xvfb server, in an 800 x 600 and a 1024 x 768
# window.
include(${CMAKE_CURRENT_SOURCE_DIR}/ui/xvfb_gtests.cmake)
if(NOT TARGET PkgConfig::X11)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()
tessera_xvfb_case_tests(readable_screens_tests readable_screens
  ${CMAKE_CURRENT_SOURCE_DIR}/app/readable_screens/readable_screens_xvfb.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/text_contrast.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/display/x_window_pixels.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game/screen/game_window.cpp)
target_link_libraries(readable_screens_tests PRIVATE PkgConfig::X11)
gtest_discover_tests(readable_screens_tests
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} TEST_SUFFIX .1024x768
  PROPERTIES LABELS readable_screens DISCOVERY_TIMEOUT 60
  ENVIRONMENT "TESSERA_TEST_SCREEN=1024x768")
add_dependencies(readable_screens_tests game_assets)
