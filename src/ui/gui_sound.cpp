/*
 * Plays the click sample at the sound volume, centred and at normal pitch, and has each volume
 * slider set its volume and then click.
 */
#include "ui/gui_sound.h"

#include "audio/sound.h"
#include "ui/gui_data.h"

#include <allegro.h>

namespace {

int slider_volume(int pos)
{
    // Position 31 gives 248; anything above gives 255.
    return pos > 31 ? 255 : pos * 8;
}

} // namespace

int gui_click_sound(int msg, DIALOG *, int)
{
    if (msg == MSG_CLICK || msg == MSG_KEY)
        play_sample(get_click_sample(), get_sound_volume(), 127, 1000, 0);
    return D_O_K;
}

int digi_volume_slider_changed(void *, int pos)
{
    set_sound_volume(slider_volume(pos));
    gui_click_sound(MSG_CLICK, nullptr, 0);
    return 0;
}

int midi_volume_slider_changed(void *, int pos)
{
    set_music_volume(slider_volume(pos));
    gui_click_sound(MSG_CLICK, nullptr, 0);
    return 0;
}
