/*
 * Plays MIDI tracks from the music list by position, holding one loaded MIDI at a time and
 * destroying it before the next is loaded. A playlist pointer given by set_playlist feeds
 * play_next_music, which draws a random index unlike last_track and plays that entry. pause_music
 * records midi_pos; resume_music reloads the same playlist entry and seeks back to it. Nothing
 * plays unless sound is installed and the MIDI mode bit is set without the CD bit.
 */
#include "audio/music.h"

#include "audio/sound.h"
#include "audio/sound_lists.h"
#include "rules/random.h"

#include <allegro.h>

const int menu_playlist[] = {1, 0};
const int game_playlist[] = {4, 1, 2, 3, 4};

namespace {

MIDI *current_midi = nullptr;
const int *current_playlist = nullptr;
int last_track = 0;
int paused_position = 0;

bool midi_mode()
{
    int caps = get_sound_caps();
    return (caps & MODE_MIDI) && !(caps & MODE_CD);
}

// A new index in 1..count, different from the last unless count is 1.
int draw_track(int count)
{
    int i;
    do
        i = static_cast<int>(random_real() * count + 1.0);
    while (i == last_track);
    return i;
}

} // namespace

void play_music(int position, int loop)
{
    if (!sound_is_installed() || position < 0 || position >= SOUND_LIST_MAX || !midi_mode())
        return;
    // current_midi is owned here until the next call replaces it; a failed load leaves it null.
    if (current_midi)
        destroy_midi(current_midi);
    const char *file = music_file(position);
    current_midi = file ? load_midi(file) : nullptr;
    play_midi(current_midi, loop);
}

void play_next_music()
{
    if (music_playing() || !current_playlist || current_playlist[0] < 1)
        return;
    int count = current_playlist[0];
    // A single-track playlist skips the draw and leaves last_track and paused_position as they
    // were.
    if (count == 1) {
        play_music(current_playlist[1], 0);
        return;
    }
    last_track = draw_track(count);
    paused_position = 0;
    play_music(current_playlist[last_track], 0);
}

void set_playlist(const int *playlist)
{
    current_playlist = playlist;
}

void stop_music()
{
    stop_midi();
}

int music_playing()
{
    int caps = get_sound_caps();
    if (caps & MODE_CD)
        return 0;
    // Allegro's midi_pos is negative when no MIDI plays, so a finished track reads as stopped and
    // play_next_music may start another.
    return (caps & MODE_MIDI) && midi_pos >= 0 ? 1 : 0;
}

void pause_music()
{
    paused_position = static_cast<int>(midi_pos);
    stop_music();
}

void resume_music()
{
    if (!current_playlist || current_playlist[0] < 1)
        return;
    int count = current_playlist[0];
    // A track started by play_next_music resets paused_position to 0, so resuming without a pause
    // starts it from the beginning.
    play_music(count == 1 ? current_playlist[1] : current_playlist[last_track], 0);
    midi_seek(paused_position);
}

int music_last_track()
{
    return last_track;
}
