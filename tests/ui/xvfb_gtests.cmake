# A GoogleTest program of the upper folders, built from SOURCES.
function(tessera_gtest_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tessera_test_engine GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE TESSERA_GAME_DIR="${TESSERA_GAME_DIR}")
endfunction()

# tessera_xvfb_gtests(NAME LABEL TIMEOUT SOURCES...): one GoogleTest program
# that needs a window or Allegro's timer, run whole on a private Xvfb server.
function(tessera_xvfb_gtests name label timeout)
  tessera_gtest_program(${name} ${ARGN})
  add_test(NAME ${name}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/display/with_xvfb.sh $<TARGET_FILE:${name}>
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${timeout})
endfunction()

# tessera_xvfb_case_tests(NAME LABEL SOURCES...): the same, each test case a
# test of its own on a private Xvfb server. Screenshots land in the test's
# working directory.
function(tessera_xvfb_case_tests name label)
  tessera_gtest_program(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "sh;${CMAKE_CURRENT_SOURCE_DIR}/display/with_xvfb.sh")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
endfunction()
