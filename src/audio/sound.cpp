/*
 * Starts Allegro sound as the settings word asks and keeps the state other code reads: sound_caps
 * combines the detected driver bits with the chosen music mode, and the volumes are cached here so
 * the getters need no Allegro call. Effects go through a ring of SAMPLE_RING_SIZE slots: each
 * play_sound destroys the sample in the current slot, loads the new one there and advances the
 * index modulo the size. play_sound does nothing until init_sound has made the ring, and
 * shutdown_sound does its work once however often it is called.
 */
#include "audio/sound.h"

#include "base/settings.h"
#include "audio/sound_lists.h"

#include <allegro.h>
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

int sound_installed = 0;
// If init_sound returns early because the settings ask for no sound, this MODE_MIDI bit stays set;
// otherwise set_music_mode(0) clears it and it returns only with CAPS_MIDI.
int sound_caps = MODE_MIDI;
bool exit_hook_set = false;
bool shut_down = false;

bool ring_made = false;
std::array<SAMPLE *, SAMPLE_RING_SIZE> sample_ring{};
int sample_ring_next = 0;

int digi_volume = 255;
int midi_volume = 255;
int cd_volume = 128;
const int sound_pan = 128;

// ALSA reports a missing card line by line on the error stream while
// Allegro's drivers probe for one; Allegro's result says it already. Only
// when Allegro's ALSA drivers have loaded the library.
void quiet_alsa_errors(const char *, int, const char *, int, const char *, ...) {}

void silence_alsa()
{
    // RTLD_NOLOAD only finds a library already loaded, so this never loads ALSA itself; without it
    // the probe runs unchanged.
    void *alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa)
        return;
    using HANDLER = void (*)(const char *, int, const char *, int, const char *, ...);
    if (void *set = dlsym(alsa, "snd_lib_error_set_handler"))
        reinterpret_cast<int (*)(HANDLER)>(set)(quiet_alsa_errors);
    dlclose(alsa);
}

void detect_drivers()
{
    silence_alsa();
    if (detect_midi_driver(MIDI_AUTODETECT))
        sound_caps |= CAPS_MIDI;
    if (detect_digi_driver(DIGI_AUTODETECT))
        sound_caps |= CAPS_DIGI;
}

void install_drivers()
{
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) == 0) {
        sound_installed = 1;
        // The silent drivers: autodetection found no device, or the
        // settings file chose none.
        if (digi_card == DIGI_NONE && midi_card == MIDI_NONE)
            std::fprintf(stderr, "Sound is off: no sound device.\n");
    } else
        std::fprintf(stderr, "Error initialising sound: %s\n", allegro_error);
}

void destroy_slot(int i)
{
    if (sample_ring[i])
        destroy_sample(sample_ring[i]);
    sample_ring[i] = nullptr;
}

void reset_ring()
{
    free_samples();
    if (!ring_made) {
        ring_made = true;
        sample_ring_next = 0;
    }
}

} // namespace

int init_sound()
{
    // With none of the three settings bits nothing is probed, sound_installed stays 0, and both
    // play_sound and play_music do nothing.
    if (!(config_flags & (MUSIC_CD | MUSIC_MIDI | SOUND_ON)))
        return 0;
    shut_down = false;
    detect_drivers();
    // The atexit hook is registered on the first call only; shut_down was cleared above so a later
    // init can be shut down again.
    if (!exit_hook_set)
        std::atexit(shutdown_sound);
    exit_hook_set = true;
    install_drivers();
    set_midi_volume(midi_volume);
    set_digi_volume(digi_volume);
    set_cd_volume(cd_volume);
    // Modes are cleared first, so MUSIC_MIDI without a MIDI driver leaves no music mode, and MIDI
    // wins when the settings ask for both.
    set_music_mode(0);
    if (config_flags & MUSIC_MIDI)
        set_music_mode(MODE_MIDI);
    else if (config_flags & MUSIC_CD)
        set_music_mode(MODE_CD);
    // The ring is made only with a digital driver, and ring_made never returns to false, so a
    // later init frees the samples but keeps the slot index.
    if (sound_caps & CAPS_DIGI)
        reset_ring();
    return sound_installed;
}

int sound_is_installed()
{
    return sound_installed;
}

int get_sound_caps()
{
    return sound_caps;
}

void set_music_mode(int mode)
{
    if (mode == 0)
        sound_caps &= ~(MODE_CD | MODE_MIDI);
    else if (mode == MODE_MIDI && (sound_caps & CAPS_MIDI))
        sound_caps = (sound_caps & ~MODE_CD) | MODE_MIDI;
    else if (mode == MODE_CD && (sound_caps & CAPS_CD))
        sound_caps = (sound_caps & ~MODE_MIDI) | MODE_CD;
}

void play_sound(int position, int loop)
{
    if (!sound_installed || !ring_made || position < 0 || position >= SOUND_LIST_MAX)
        return;
    int slot = sample_ring_next;
    // Example: with eight slots and sample_ring_next 7, slot 7's sample is destroyed, the new one
    // loaded there, and the index wraps to (7 + 1) % 8 = 0.
    destroy_slot(slot);
    if (const char *file = sample_file(position))
        sample_ring[slot] = load_sample(file);
    // A failed load leaves the slot null and plays nothing, but the index still advances.
    if (sample_ring[slot])
        play_sample(sample_ring[slot], digi_volume, sound_pan, 1000, loop);
    sample_ring_next = (slot + 1) % SAMPLE_RING_SIZE;
}

void free_samples()
{
    for (int i = 0; i < SAMPLE_RING_SIZE; i++)
        destroy_slot(i);
}

// Runs from start-up's shutdown and again from atexit; the second call finds
// Allegro already closed and must not touch it.
void shutdown_sound()
{
    if (shut_down)
        return;
    shut_down = true;
    free_samples();
    stop_midi();
}

int sample_ring_exists()
{
    return ring_made ? 1 : 0;
}

SAMPLE *sample_ring_slot(int i)
{
    return i >= 0 && i < SAMPLE_RING_SIZE ? sample_ring[i] : nullptr;
}

int sample_ring_next_slot()
{
    return sample_ring_next;
}

void set_digi_volume(int v)
{
    digi_volume = v;
    // Allegro's set_volume leaves a channel unchanged when given -1, so each setter touches only
    // its own.
    set_volume(v, -1);
}

void set_sound_volume(int v)
{
    set_digi_volume(v);
}

void set_midi_volume(int v)
{
    midi_volume = v;
    set_volume(-1, v);
}

void set_cd_volume(int v)
{
    // The CD volume is only stored; no Allegro call follows.
    cd_volume = v;
}

void set_music_volume(int v)
{
    // With neither music mode set, the CD volume is the one set and read.
    if (sound_caps & MODE_MIDI)
        set_midi_volume(v);
    else
        set_cd_volume(v);
}

int get_digi_volume()
{
    return digi_volume;
}

int get_sound_volume()
{
    return digi_volume;
}

int get_midi_volume()
{
    return midi_volume;
}

int get_cd_volume()
{
    return cd_volume;
}

int get_music_volume()
{
    return (sound_caps & MODE_MIDI) ? midi_volume : cd_volume;
}
