# Contrast of every text on the program's screens, measured on pictures of
# the window on a private Xvfb server, in an 800 x 600, a 1024 x 768 and a
# 1280 x 1024 window.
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
# The X server's screen holds the largest window. DISCOVERY_TIMEOUT goes
# ahead of PROPERTIES, which would take it and what follows for properties.
set_target_properties(readable_screens_tests PROPERTIES CROSSCOMPILING_EMULATOR
  "env;XVFB_SCREEN=1280x1024x24;sh;${CMAKE_CURRENT_SOURCE_DIR}/display/with_xvfb.sh")
foreach(size 1024x768 1280x1024)
  gtest_discover_tests(readable_screens_tests
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} TEST_SUFFIX .${size} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS readable_screens ENVIRONMENT "TESSERA_TEST_SCREEN=${size}")
endforeach()
add_dependencies(readable_screens_tests game_assets)
