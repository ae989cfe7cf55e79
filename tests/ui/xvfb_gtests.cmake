# tessera_xvfb_gtests(NAME LABEL TIMEOUT SOURCES...): one GoogleTest program
# that needs a window or Allegro's timer, run whole on a private Xvfb server.
function(tessera_xvfb_gtests name label timeout)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tessera_test_engine GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE TESSERA_GAME_DIR="${TESSERA_GAME_DIR}")
  add_test(NAME ${name}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/display/with_xvfb.sh $<TARGET_FILE:${name}>
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${timeout})
endfunction()
