/*
 * Keeps the settings word and the wanted video mode in file-local variables, exposed read-only
 * through const references, and maps each setting to a section and key of Allegro's configuration.
 * open_settings_file must run first: it hands the file to the settings file code, which loads it
 * into the configuration that every reader here queries with its own default. Each write sets the
 * configuration value and then records it with note_settings_write for the next save.
 */
#include "base/settings.h"

#include "base/geometry.h"
#include "base/settings_file.h"
#include "base/settings_lines.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>

static const char SETTINGS_FILE[] = "tessera.ini";

const char *const pawn_keys[PAWN_KINDS] = {"peasants", "bigmen", "builders", "pigs"};
const char *const score_keys[SCORE_VALUES] = {
    "farm", "farm_bonus", "cathedral", "cathedral_final", "inn", "inn_final", "tradegoods"};

static int flags = CONFIG_FLAGS_DEFAULT;
static int width = 800, height = 600, depth = 16;
static std::string file_path;

// Read-only views of the state, changed only through the setters below.
const int &config_flags = flags;
const int &video_width = width;
const int &video_height = height;
const int &video_depth = depth;

void set_update_method(int method)
{
    // Masking both sides keeps the other bits: set_update_method(UPDATE_PAGE_FLIP) on the default
    // clears 0x08 and sets 0x10, leaving WINDOWED, SOUND_ON and MUSIC_MIDI.
    flags = (flags & ~UPDATE_METHOD_MASK) | (method & UPDATE_METHOD_MASK);
}

void set_music_choice(int mode)
{
    flags = (flags & ~(MUSIC_CD | MUSIC_MIDI)) | (mode & (MUSIC_CD | MUSIC_MIDI));
}

void set_shading(int shading)
{
    flags = (flags & ~SHADING_MASK) | (shading & SHADING_MASK);
}

void set_config_bits(int bits, int on)
{
    // bits may hold several flags at once; all of them are set or cleared together.
    flags = on ? (flags | bits) : (flags & ~bits);
}

void set_video_size(int w, int h)
{
    width = w;
    height = h;
}

void set_video_depth(int d)
{
    depth = d;
}

void reset_settings()
{
    flags = CONFIG_FLAGS_DEFAULT;
    set_video_size(800, 600);
    set_video_depth(16);
}

void open_settings_file(const char *start_dir)
{
    file_path = start_dir;
    // An empty start_dir leaves the bare file name, relative to the working directory.
    if (!file_path.empty() && file_path.back() != '/')
        file_path += '/';
    file_path += SETTINGS_FILE;
    use_settings_file(file_path.c_str());
}

const char *settings_file_path()
{
    return file_path.c_str();
}

void write_settings_text(const char *section, const char *key, const char *text)
{
    std::string clean = text ? text : "";
    for (char &c : clean)
        if (c == '\r' || c == '\n')
            c = ' ';
    // Set before noting, since note_settings_write reads the stored value back from the
    // configuration.
    set_config_string(section, key, settings_value_as_read(clean).c_str());
    note_settings_write(section, key);
}

static void write_int(const char *section, const char *key, int value)
{
    set_config_int(section, key, value);
    note_settings_write(section, key);
}

static std::string settings_text(const char *section, const char *key, const char *def)
{
    // A null from the configuration becomes an empty string.
    const char *s = get_config_string(section, key, def);
    return s ? s : "";
}

// [video]

static int valid_depth(int d)
{
    return d == 8 || d == 15 || d == 16 || d == 24 || d == 32;
}

void read_video_settings()
{
    // The current values serve as defaults, so absent keys leave the state alone.
    int w = get_config_int("video", "width", width);
    int h = get_config_int("video", "height", height);
    int d = get_config_int("video", "depth", depth);
    set_video_size(clamp(w, MIN_VIDEO_WIDTH, MAX_VIDEO_WIDTH),
                   clamp(h, MIN_VIDEO_HEIGHT, MAX_VIDEO_HEIGHT));
    // A depth such as 12 that is not in the list falls back to 16.
    set_video_depth(valid_depth(d) ? d : 16);
    set_shading(get_config_int("video", "gouraud_shading", 0) ? SHADING_GOURAUD : SHADING_FLAT);
    // -1 stands for an absent key: only a stored 0 or 1 changes the WINDOWED bit.
    int windowed = get_config_int("video", "windowed", -1);
    if (windowed == 0 || windowed == 1)
        set_config_bits(WINDOWED, windowed);
}

int settings_windowed()
{
    return get_config_int("video", "windowed", (flags & WINDOWED) ? 1 : 0);
}

void write_video_settings(int w, int h, int d)
{
    write_int("video", "width", w);
    write_int("video", "height", h);
    write_int("video", "depth", d);
    // Each flag is stored as 0 or 1.
    write_int("video", "gouraud_shading", (flags & SHADING_MASK) == SHADING_GOURAUD);
    write_int("video", "windowed", (flags & WINDOWED) != 0);
    write_int("video", "rle", (flags & OPTION_RLE) != 0);
    write_int("video", "bmp", (flags & OPTION_BMP) != 0);
    write_int("video", "scroll", (flags & OPTION_SCROLL) != 0);
}

// [sound]

int settings_digi_volume(int current)
{
    return get_config_int("sound", "digi_volume", current);
}

int settings_midi_volume(int current)
{
    return get_config_int("sound", "midi_volume", current);
}

void write_sound_volumes(int digi, int midi)
{
    write_int("sound", "digi_volume", digi);
    write_int("sound", "midi_volume", midi);
}

int settings_midi_card()
{
    // MIDI_AUTODETECT is the default when the key is absent.
    return get_config_id("sound", "midi_card", MIDI_AUTODETECT);
}

void write_midi_card(int id)
{
    // An id rather than an int, so it goes through set_config_id and is noted here instead of
    // through write_int.
    set_config_id("sound", "midi_card", id);
    note_settings_write("sound", "midi_card");
}

void write_midi_patches(const char *path)
{
    write_settings_text("sound", "patches", path);
}

// [game]

std::string settings_game_dir(const char *start_dir)
{
    // start_dir is the result when the section has no game_dir key.
    return settings_text("game", "game_dir", start_dir);
}

const char DEFAULT_THEME[] = "deftheme.dat";

std::string settings_theme()
{
    return settings_text("game", "theme", DEFAULT_THEME);
}

void write_theme(const char *theme)
{
    write_settings_text("game", "theme", theme);
}

int settings_autoendturn()
{
    return get_config_int("game", "autoendturn", 1);
}

void write_autoendturn(int on)
{
    write_int("game", "autoendturn", on ? 1 : 0);
}

// [network]

static void read_text_into(const char *key, char *buffer, int size, int max)
{
    // An absent key, or a buffer with no room at all, leaves the buffer untouched.
    const char *s = get_config_string("network", key, nullptr);
    if (!s || size <= 0)
        return;
    // Copies at most the smaller of size - 1 and max characters: size 300 with max 254 gives 254
    // characters and the null.
    int n = size - 1 < max ? size - 1 : max;
    std::snprintf(buffer, n + 1, "%s", s);
}

void read_network_server(char *server, int size)
{
    read_text_into("server", server, size, NETWORK_SERVER_MAX);
}

void read_network_nickname(char *nickname, int size)
{
    read_text_into("nickname", nickname, size, NETWORK_NICKNAME_MAX);
}

int settings_network_type()
{
    return get_config_int("network", "type", 2);
}

void write_network_settings(const char *server, const char *nickname, int type)
{
    write_settings_text("network", "server", server);
    write_settings_text("network", "nickname", nickname);
    write_int("network", "type", type);
}

// [pawns] and [score]

static void read_ints(const char *section, const char *const keys[], int values[], int n)
{
    // Each value passed in is the default for its key.
    for (int i = 0; i < n; i++)
        values[i] = get_config_int(section, keys[i], values[i]);
}

static void write_ints(const char *section, const char *const keys[], const int values[], int n)
{
    for (int i = 0; i < n; i++)
        write_int(section, keys[i], values[i]);
}

void read_pawn_settings(int counts[PAWN_KINDS])
{
    read_ints("pawns", pawn_keys, counts, PAWN_KINDS);
}

void write_pawn_settings(const int counts[PAWN_KINDS])
{
    write_ints("pawns", pawn_keys, counts, PAWN_KINDS);
}

void read_score_settings(int values[SCORE_VALUES])
{
    read_ints("score", score_keys, values, SCORE_VALUES);
}

void write_score_settings(const int values[SCORE_VALUES])
{
    write_ints("score", score_keys, values, SCORE_VALUES);
}

// [tileset]

// Characters that would end the key or start a section or comment become "_".
std::string tileset_key(const char *name)
{
    std::string key = name;
    for (char &c : key)
        if ((unsigned char)c <= ' ' || c == 0x7f || std::strchr("=[]#;", c))
            c = '_';
    return key;
}

int settings_tileset_chosen(const char *name)
{
    // An absent key reads as 0, not chosen.
    return get_config_int("tileset", tileset_key(name).c_str(), 0);
}

void write_tileset_chosen(const char *name, int chosen)
{
    write_int("tileset", tileset_key(name).c_str(), chosen ? 1 : 0);
}

// [highscore]

static std::string indexed_key(const char *stem, int index)
{
    // For example stem "name" and index 3 give "name3".
    return stem + std::to_string(index);
}

std::string settings_highscore_name(int index)
{
    // An absent name reads as "---".
    return settings_text("highscore", indexed_key("name", index).c_str(), "---");
}

int settings_highscore_score(int index)
{
    return get_config_int("highscore", indexed_key("score", index).c_str(), 0);
}

void write_highscore_entry(int index, const char *name, int score)
{
    write_settings_text("highscore", indexed_key("name", index).c_str(), name);
    // Writes both keys of one slot; the name goes through write_settings_text so that line breaks
    // cannot reach the file.
    write_int("highscore", indexed_key("score", index).c_str(), score);
}
