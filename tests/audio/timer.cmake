# MIDI plays on Allegro's timer, which needs a system driver, so the music
# tests that let tracks run start Allegro under Xvfb.
add_executable(audio_timer_tests ${CMAKE_CURRENT_SOURCE_DIR}/audio/timer/music_timer_test.cpp)
target_link_libraries(audio_timer_tests PRIVATE tessera_engine GTest::gtest GTest::gtest_main)
target_include_directories(audio_timer_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/audio)
add_test(NAME audio_timer_tests
         COMMAND xvfb-run -a -s "-screen 0 1024x768x24" $<TARGET_FILE:audio_timer_tests>
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(audio_timer_tests PROPERTIES LABELS audio TIMEOUT 120)
