// Frames-per-second counter: update_screen counts each presented frame and a
// one-second timer on Allegro's timer thread takes the count.
#ifndef DISPLAY_FRAME_RATE_H
#define DISPLAY_FRAME_RATE_H

void start_fps_counter();
void stop_fps_counter();
void fps_timer_tick();
void count_frame();
int get_fps();          // frames presented in the last whole second
int get_frame_count();  // frames presented since the last tick

#endif
