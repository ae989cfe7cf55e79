// The MIDI music player: tracks of the game description file's music list,
// played by position, and playlists from which the next track is drawn at
// random whenever the last one has ended.
#ifndef AUDIO_MUSIC_H
#define AUDIO_MUSIC_H

// A playlist: element 0 the count, then music-list positions.
extern const int menu_playlist[];   // the menu track, position 0
extern const int game_playlist[];   // the four game tracks, positions 1 to 4

// Stops what plays and starts the track at position; an entry without a
// loadable file leaves the music stopped.
void play_music(int position, int loop);
// Starts a track of the current playlist unless one is playing; with more
// than one track never the one picked last.
void play_next_music();
void set_playlist(const int *playlist);
void stop_music();
int music_playing();
// Saves the MIDI position and stops; resume starts the track again there.
void pause_music();
void resume_music();

// The playlist index (1-based) picked last.
int music_last_track();

#endif
