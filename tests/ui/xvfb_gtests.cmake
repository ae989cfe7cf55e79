# tessera_xvfb_gtests(NAME LABEL TIMEOUT SOURCES...): one GoogleTest program
# that needs a window or Allegro's timer, run whole under Xvfb. xvfb-run -a can
# race another for a display number, so these programs take turns.
function(tessera_xvfb_gtests name label timeout)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tessera_engine GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE TESSERA_GAME_DIR="${TESSERA_GAME_DIR}")
  add_test(NAME ${name}
           COMMAND xvfb-run -a -s "-screen 0 1024x768x24" $<TARGET_FILE:${name}>
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${timeout}
                       RESOURCE_LOCK xvfb_run)
endfunction()
