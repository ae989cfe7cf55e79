// The settings word, the wanted video mode and the settings file
// "tessera.ini" with every key the game keeps in it. The file's keys stay
// Allegro's configuration, in memory, for the whole run; each reader asks it
// afresh, so a value written earlier in the run is seen. Every write is
// noted for the file, which the game saves where it makes a change and at
// exit (base/settings_file.h).
#ifndef APP_SETTINGS_H
#define APP_SETTINGS_H

#include <string>

#include "rules/players.h"

enum {
    SHADING_FLAT = 0x01,
    SHADING_GOURAUD = 0x02,
    SHADING_MASK = 0x03,
    UPDATE_DOUBLE_BUFFER = 0x08,
    UPDATE_PAGE_FLIP = 0x10,
    UPDATE_IMMEDIATE = 0x20,
    UPDATE_TRIPLE_BUFFER = 0x40,
    UPDATE_DIRTY_RECTANGLES = 0x80,
    UPDATE_METHOD_MASK = 0xF8,
    OPTION_RLE = 0x200,
    OPTION_BMP = 0x400,
    MUSIC_CD = 0x800,
    MUSIC_MIDI = 0x1000,
    SOUND_ON = 0x2000,
    OPTION_SCROLL = 0x4000,
    WINDOWED = 0x8000,
    CONFIG_FLAGS_DEFAULT = WINDOWED | SOUND_ON | MUSIC_MIDI | UPDATE_DOUBLE_BUFFER
};

// Bounds of the wanted window size; the settings file is held to them too,
// so a bad stored size cannot stop every later start.
enum { MIN_VIDEO_WIDTH = 320, MIN_VIDEO_HEIGHT = 200,
       MAX_VIDEO_WIDTH = 7680, MAX_VIDEO_HEIGHT = 4320 };

enum { SCORE_VALUES = 7 };
extern const char *const pawn_keys[PAWN_KINDS];     // peasants, bigmen, builders, pigs
extern const char *const score_keys[SCORE_VALUES];  // farm ... tradegoods

extern const int &config_flags;
extern const int &video_width;
extern const int &video_height;
extern const int &video_depth;

// Settings word and wanted mode; all five method bits are cleared before one
// is set, and the two music modes exclude each other (0 for no music).
void set_update_method(int method);
void set_music_choice(int mode);
void set_shading(int shading);
void set_config_bits(int bits, int on);
void set_video_size(int width, int height);
void set_video_depth(int depth);
void reset_settings();   // built-in values

// The file: start_dir + "tessera.ini", an absolute path so it survives the
// change into the game directory.
void open_settings_file(const char *start_dir);
const char *settings_file_path();
// Every text bound for the file goes through here: line breaks become blanks
// so a value cannot add lines or sections, and the run reads the text as the
// next start reads it from the file (without blanks at its ends).
void write_settings_text(const char *section, const char *key, const char *text);

// [video]
void read_video_settings();   // size, depth, shading, windowed into the state above
int settings_windowed();      // the display dialog's view: current bit as default
void write_video_settings(int width, int height, int depth);   // plus the flag keys

// [sound]
int settings_digi_volume(int current);
int settings_midi_volume(int current);
void write_sound_volumes(int digi, int midi);
int settings_midi_card();    // Allegro driver id, -1 for autodetect
void write_midi_card(int id);
void write_midi_patches(const char *path);

// [game]
extern const char DEFAULT_THEME[];   // "deftheme.dat"
std::string settings_game_dir(const char *start_dir);
std::string settings_theme();
void write_theme(const char *theme);
int settings_autoendturn();
void write_autoendturn(int on);

// [network]; the buffers keep their value when the key is absent.
enum { NETWORK_SERVER_MAX = 254, NETWORK_NICKNAME_MAX = 63 };
void read_network_server(char *server, int size);
void read_network_nickname(char *nickname, int size);
int settings_network_type();
void write_network_settings(const char *server, const char *nickname, int type);

// [pawns] and [score], in the order of pawn_keys and score_keys; the values
// passed in are the defaults.
void read_pawn_settings(int counts[PAWN_KINDS]);
void write_pawn_settings(const int counts[PAWN_KINDS]);
void read_score_settings(int values[SCORE_VALUES]);
void write_score_settings(const int values[SCORE_VALUES]);

// [tileset]: one 0/1 key per tile set, named after its catalogue name.
std::string tileset_key(const char *name);
int settings_tileset_chosen(const char *name);
void write_tileset_chosen(const char *name, int chosen);

// [highscore]
std::string settings_highscore_name(int index);
int settings_highscore_score(int index);
void write_highscore_entry(int index, const char *name, int score);

#endif
