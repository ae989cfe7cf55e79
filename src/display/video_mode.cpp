/*
 * Opens the graphics mode at video_width by video_height. It tries the wanted depth on the chosen
 * driver, then each depth of fallback_depths on that driver, then the whole list again on
 * GFX_SAFE. A VIDEO_ATTEMPT carries the card, depth and list position between calls to
 * next_video_attempt, and set_video_mode stops at the first mode that opens.
 */
#include "display/video_mode.h"

#include "base/settings.h"

#include <allegro.h>

const int fallback_depths[FALLBACK_DEPTHS] = {32, 24, 16, 15, 8};

VIDEO_ATTEMPT first_video_attempt(int card, int depth)
{
    return VIDEO_ATTEMPT{card, depth, 0};
}

// After the whole list, or below the lowest depth worth trying, the safe
// driver gets the list once more from the top.
int next_video_attempt(VIDEO_ATTEMPT *a)
{
    // A wanted depth of 8 is below the minimum, so its first failure goes straight to GFX_SAFE at
    // 32 and skips the list on the first driver.
    if (a->position == FALLBACK_DEPTHS || a->depth < MIN_FALLBACK_DEPTH) {
        if (a->card == GFX_SAFE)
            return 0;
        a->card = GFX_SAFE;
        a->position = 0;
    }
    a->depth = fallback_depths[a->position++];
    return 1;
}

int set_video_mode()
{
    int card = GFX_AUTODETECT_FULLSCREEN;
    if (config_flags & WINDOWED) {
        card = GFX_AUTODETECT_WINDOWED;
        if (desktop_color_depth() != 0)
            set_video_depth(desktop_color_depth());
    }
    VIDEO_ATTEMPT a = first_video_attempt(card, video_depth);
    do {
        set_color_depth(a.depth);
        if (set_gfx_mode(a.card, video_width, video_height, 0, 0) == 0) {
            clear_bitmap(screen);
            set_display_switch_mode(SWITCH_PAUSE);
            return 0;
        }
    } while (next_video_attempt(&a));
    return -1;
}
