# Drawing measures against SCREEN_W and SCREEN_H, so it needs a window.
include(${CMAKE_CURRENT_SOURCE_DIR}/ui/xvfb_gtests.cmake)
tessera_xvfb_gtests(highscore_draw_tests base 120 ${CMAKE_CURRENT_SOURCE_DIR}/base/highscore_draw_gfx.cpp)
