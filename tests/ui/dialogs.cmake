# The dialogs for real: an 800 x 600 window on Xvfb with the generated
# interface datafiles, input scripted with xdotool or Allegro's key buffer.
# The placement is checked once more on a 1024 x 768 window.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
file(GLOB ui_screen_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/screen/*.cpp)
add_executable(ui_screen_tests ${ui_screen_srcs}
  ${CMAKE_CURRENT_SOURCE_DIR}/display/x_window_pixels.cpp)
target_link_libraries(ui_screen_tests PRIVATE tessera_test_engine PkgConfig::X11
  GTest::gtest GTest::gtest_main)
target_include_directories(ui_screen_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/ui ${CMAKE_CURRENT_SOURCE_DIR}/display)
target_compile_definitions(ui_screen_tests PRIVATE TESSERA_GAME_DIR="${TESSERA_GAME_DIR}")
foreach(size 800x600 1024x768)
  if(size STREQUAL "800x600")
    set(filter "*")
  else()
    set(filter "Placement*")
  endif()
  add_test(NAME ui_screen_tests_${size}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/display/with_xvfb.sh
                   $<TARGET_FILE:ui_screen_tests> --gtest_filter=${filter}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(ui_screen_tests_${size} PROPERTIES LABELS ui TIMEOUT 300
    ENVIRONMENT "TESSERA_TEST_SCREEN=${size}")
endforeach()
