// Allegro's sound at start-up, the sound effects of the game description
// file played by position through a ring of the last eight samples, the
// volumes, and the stop at shutdown.
#ifndef AUDIO_SOUND_H
#define AUDIO_SOUND_H

struct SAMPLE;

enum {
    CAPS_DIGI = 0x01,   // a digital driver was detected
    CAPS_MIDI = 0x02,   // a MIDI driver was detected
    CAPS_CD = 0x04,     // CD audio available; nothing sets it
    MODE_CD = 0x08,     // music plays from CD
    MODE_MIDI = 0x10    // music plays as MIDI
};

enum { SAMPLE_RING_SIZE = 8 };

// Installs sound as the settings word asks; returns 1 once installed, else 0.
int init_sound();
int sound_is_installed();
int get_sound_caps();
// 0 clears both modes; MODE_MIDI or MODE_CD takes effect only with its caps bit.
void set_music_mode(int mode);

// Loads the effect at position of the effect list into the next ring slot and
// plays it; the slot's earlier sample is destroyed first.
void play_sound(int position, int loop);
// Destroys the ring's samples; shutdown_sound also stops the music. Both may
// run more than once.
void free_samples();
void shutdown_sound();

// The ring as it stands: whether it was made, the sample in slot i, and the
// slot the next effect goes into.
int sample_ring_exists();
SAMPLE *sample_ring_slot(int i);
int sample_ring_next_slot();

void set_digi_volume(int v);
void set_sound_volume(int v);
void set_midi_volume(int v);
void set_cd_volume(int v);
void set_music_volume(int v);   // MIDI volume in MIDI mode, else the CD volume
int get_digi_volume();
int get_sound_volume();
int get_midi_volume();
int get_cd_volume();
int get_music_volume();

#endif
