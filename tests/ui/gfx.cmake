# The interface datafiles convert their images to the screen's depth, so
# these tests open a window.
include(${CMAKE_CURRENT_SOURCE_DIR}/ui/xvfb_gtests.cmake)
tessera_xvfb_gtests(ui_gfx_tests ui 600 ${CMAKE_CURRENT_SOURCE_DIR}/ui/gfx/gui_data_gfx_test.cpp)
