// Opening the graphics mode from the wanted video values, with its fall-backs
// through the colour depths and finally the safe driver.
#ifndef DISPLAY_VIDEO_MODE_H
#define DISPLAY_VIDEO_MODE_H

enum { FALLBACK_DEPTHS = 5, MIN_FALLBACK_DEPTH = 15 };
extern const int fallback_depths[FALLBACK_DEPTHS];   // 32, 24, 16, 15, 8

// One try of set_gfx_mode: the card, the depth and the next list position.
struct VIDEO_ATTEMPT {
    int card;
    int depth;
    int position;
};

VIDEO_ATTEMPT first_video_attempt(int card, int depth);
int next_video_attempt(VIDEO_ATTEMPT *attempt);   // 0 when nothing is left to try
int set_video_mode();   // 0, or -1 when no mode could be set

#endif
