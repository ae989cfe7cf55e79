# MIDI plays on Allegro's timer, which needs a system driver, so the music
# tests that let tracks run start Allegro under Xvfb.
include(${CMAKE_CURRENT_SOURCE_DIR}/ui/xvfb_gtests.cmake)
tessera_xvfb_gtests(audio_timer_tests audio 120
                    ${CMAKE_CURRENT_SOURCE_DIR}/audio/timer/music_timer_test.cpp)
