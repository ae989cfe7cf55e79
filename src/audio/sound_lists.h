// The game description file "tessera.gme": the music files of its [music]
// section and the sound effects of its [sample] section, each addressed by
// its position in the section, whatever number the line carries.
#ifndef AUDIO_SOUND_LISTS_H
#define AUDIO_SOUND_LISTS_H

#include <string>

enum { SOUND_LIST_MAX = 16 };   // entries past this many are dropped

struct MUSIC_ENTRY {
    int number;
    std::string file;   // empty: the line named no file
};

// Ends the program with "Cannot load %s!\n" and status 1 when path cannot
// be opened.
void load_music_list(const char *path);
// An unreadable file leaves the effect list empty.
void load_sample_list(const char *path);

int music_count();
int sample_count();
// Null outside the list; the file texts are null when the entry has none.
const MUSIC_ENTRY *music_entry(int position);
const char *music_file(int position);
const char *sample_file(int position);

#endif
