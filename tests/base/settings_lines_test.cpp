#include "base/settings_lines.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// A literal with its NUL bytes.
template <size_t N>
std::string bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

std::string value_of(const std::string &file, const char *section, const char *key)
{
    SETTINGS_TEXT text = parse_settings(file);
    const SETTINGS_LINE *line = find_setting(text, section, key);
    return line ? settings_value(text, *line) : "(none)";
}

std::string written(const std::string &file, const std::vector<SETTINGS_WRITE> &writes)
{
    return write_settings(parse_settings(file), writes);
}

// The value Allegro's own functions find in the text the game gives them.
std::string allegro_value(const std::string &file, const char *section, const char *key)
{
    std::string data = allegro_settings_text(parse_settings(file));
    set_config_data(data.c_str(), (int)data.size());
    return get_config_string(section, key, "(none)");
}

} // namespace

// How each shape of line reads: what the game finds, and what Allegro's own
// functions find in the text the game hands them.
TEST(SettingsLines, EachShapeReadsAsAllegroReadsItOrKindlier)
{
    struct { std::string file; const char *section, *key, *value; } cases[] = {
        {"[sound]\ndigi_volume = 100\n", "sound", "digi_volume", "100"},
        {"[Sound]\nDIGI_Volume=7", "sound", "digi_volume", "7"},            // any case, no line end
        {"[sound]\r\ndigi_volume = 7\r\n", "sound", "digi_volume", "7"},
        {"[sound]\n\rdigi_volume = 7\n\r", "sound", "digi_volume", "7"},    // either order ends a line once
        {"[sound]\rdigi_volume = 7\r", "sound", "digi_volume", "7"},
        {"\xEF\xBB\xBF[video]\nwidth = 1024\n", "video", "width", "1024"},   // byte-order mark
        {"[video]extra\nwidth = 1024\n", "video", "width", "1024"},          // text after the name
        {"  [video] ; screen\nwidth = 1024\n", "video", "width", "1024"},
        {"[video]#x\n\t width\t=\t 1024 \t\f\v\n", "video", "width", "1024"},
        {"[video]\nwidth = 1\nwidth = 2\n", "video", "width", "1"},           // the first of two
        {"[video]\nwidth = 1\n[sound]\n[VIDEO]\nwidth = 2\nheight = 3\n", "video", "height", "3"},
        {"[video]\nwidth = 1\n[sound]\n", "sound", "width", "(none)"},
        {"width = 5\n[video]\n", "", "width", "5"},                           // before any section
        {"width = 5\n[video]\n", "video", "width", "(none)"},
        {"[video\nwidth = 1\n", "video", "width", "(none)"},                  // no ']': a key
        {"[video]\n; width = 1\n# width = 2\n=width\n  ;width\n", "video", "width", "(none)"},
        {"[video]\nwidth#3 = 4\n", "video", "width", "#3 = 4"},               // a name ends at '#'
        {"[video]\nwidth\n", "video", "width", ""},
        {bytes("[video]\nwidth = 10\0 24\n"), "video", "width", "10"},   // a NUL ends it
        {"[network]\nnickname = Zo\xc3\xab" "e\n", "network", "nickname", "Zo\xeb" "e"},
        {"[network]\nnickname = Zo\xeb" "e\n", "network", "nickname", "Zo\xeb" "e"},
        {"[network]\nnickname = \xe2\x82\xac\n", "network", "nickname", "\xe2\x82\xac"},
        {"[tileset]\nR\xc9GION = 1\n", "tileset", "r\xe9gion", "1"},         // Latin-1 capitals fold
    };
    set_uformat(U_ASCII);
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
    for (auto &c : cases) {
        EXPECT_EQ(value_of(c.file, c.section, c.key), c.value) << c.file;
        if (*c.value) {   // Allegro reads an empty value as absent
            EXPECT_EQ(allegro_value(c.file, c.section, c.key), c.value) << c.file;
        }
    }
    allegro_exit();
    set_uformat(U_UTF8);
}

// A write changes the one line of its key and nothing else: comments, blanks,
// tabs, unknown keys, line ends and the byte-order mark stay as they were.
TEST(SettingsLines, AWriteChangesOnlyItsKeysLine)
{
    struct { std::string file; std::vector<SETTINGS_WRITE> writes; std::string saved; } cases[] = {
        {"[sound]\ndigi_volume = 100\n", {{"sound", "digi_volume", "5"}},
         "[sound]\ndigi_volume = 5\n"},
        {"\xEF\xBB\xBF; mine\r\n[sound] ; both\r\n\tDigi_Volume\t=\t100  \r\n# end\r\n",
         {{"sound", "digi_volume", "5"}},
         "\xEF\xBB\xBF; mine\r\n[sound] ; both\r\n\tDigi_Volume\t=\t5  \r\n# end\r\n"},
        {"[sound]extra\nx = 1\ndigi_volume = 1\n\n[video]\n", {{"sound", "digi_volume", "2"}},
         "[sound]extra\nx = 1\ndigi_volume = 2\n\n[video]\n"},
        {"[sound]\ndigi_volume\n", {{"sound", "digi_volume", "5"}}, "[sound]\ndigi_volume = 5\n"},
        {"[sound]\ndigi_volume=1", {{"sound", "digi_volume", "25"}}, "[sound]\ndigi_volume=25"},
        {bytes("[sound]\nv = 1 \0 x\n"), {{"sound", "v", "2"}}, bytes("[sound]\nv = 2 \0 x\n")},
        // The same value: not a byte changes.
        {"[sound]\n  digi_volume   =100 \n", {{"sound", "digi_volume", "100"}},
         "[sound]\n  digi_volume   =100 \n"},
        // The first of two is the one read and changed; an empty value
        // takes out every line of the key.
        {"[a]\nk = 1\n[b]\n[a]\nk = 2\n", {{"a", "k", "3"}}, "[a]\nk = 3\n[b]\n[a]\nk = 2\n"},
        {"[a]\nk = 1\n[b]\nk = 9\n[a]\nK = 2\n", {{"a", "k", ""}}, "[a]\n[b]\nk = 9\n[a]\n"},
        {"[a]\nk = 1", {{"a", "k", ""}, {"a", "x", ""}}, "[a]\n"},
        // Line ends of both kinds: no written line joins the ends around it,
        // which would lose an empty line (where the key's line cannot go,
        // its value does).
        {"[a]\nk = 1\r\r[b]\n", {{"a", "k", ""}}, "[a]\nk = \r\r[b]\n"},
        {"[a]\n\rk = 1\r\r[b]\n", {{"a", "k", ""}}, "[a]\n\r\r[b]\n"},
        {"x\n[a]\r\r# y\n", {{"a", "n", "3"}}, "x\n[a]\rn = 3\r\r# y\n"},
        // A new key goes after its section's last key line, in the first
        // part of the section, with the file's line end.
        {"[a]\r\nk = 1\r\n; about b\r\n[b]\r\n[a]\r\nj = 2\r\n", {{"a", "n", "3"}},
         "[a]\r\nk = 1\r\nn = 3\r\n; about b\r\n[b]\r\n[a]\r\nj = 2\r\n"},
        {"[a]\n\n[b]\n", {{"a", "n", "3"}, {"a", "m", "4"}}, "[a]\nn = 3\nm = 4\n\n[b]\n"},
        {"[a]\nk = 1", {{"a", "n", "3"}}, "[a]\nk = 1\nn = 3\n"},
        {"# top\n[a]\n", {{"", "g", "1"}}, "g = 1\n# top\n[a]\n"},
        {"\xEF\xBB\xBFh = 0\n[a]\n", {{"", "g", "1"}}, "\xEF\xBB\xBFh = 0\ng = 1\n[a]\n"},
        // A new section goes at the end.
        {"[a]\nk = 1", {{"b", "n", "3"}, {"c", "x", "1"}, {"b", "m", "4"}},
         "[a]\nk = 1\n[b]\nn = 3\nm = 4\n[c]\nx = 1\n"},
        {"", {{"game", "autoendturn", "0"}}, "[game]\nautoendturn = 0\n"},
        {"\xEF\xBB\xBF", {{"game", "autoendturn", "0"}}, "\xEF\xBB\xBF[game]\nautoendturn = 0\n"},
        {"", {{"game", "theme", ""}}, ""},
    };
    for (auto &c : cases)
        EXPECT_EQ(written(c.file, c.writes), c.saved) << c.file;
}

// Text the game writes takes the encoding of the file's other text, and
// every byte of it reads back.
TEST(SettingsLines, WrittenTextTakesTheFilesEncodingAndReadsBack)
{
    const std::string zoe = "Zo\xeb" "e";
    struct { std::string file, value, saved_value; } cases[] = {
        {"[n]\nx = J\xfcrgen\n", zoe, zoe},                        // Latin-1
        {"[n]\nx = J\xc3\xbcrgen\n", zoe, "Zo\xc3\xab" "e"},        // UTF-8
        {"\xEF\xBB\xBF[n]\nx = 1\n", zoe, "Zo\xc3\xab" "e"},        // its mark says so
        {"[n]\nx = 1\n", zoe, "Zo\xc3\xab" "e"},                    // no sign either way
        {"[n]\nx = \xe2\x82\xac\n", "\xe2\x82\xac" "1", "\xe2\x82\xac" "1"},   // kept whole
        {"[n]\nx = \xff\n", "\xc3\xab", "\xc3\x83\xc2\xab"},        // raw, it would read as one
    };
    for (auto &c : cases) {
        std::string saved = written(c.file, {{"n", "x", c.value}});
        EXPECT_NE(saved.find("x = " + c.saved_value + "\n"), std::string::npos) << c.file;
        EXPECT_EQ(value_of(saved, "n", "x"), c.value) << c.file;
    }
    // Every byte a value can hold, and pairs that read as one byte.
    std::string every = "\xc3\xab\xc2\x80\xe2\x82\xac\xc5\x81";
    for (int b = 1; b < 256; b++)
        if (b != '\r' && b != '\n')
            every += (char)b;
    for (const char *file : {"[n]\nx = \xff\n", "[n]\n"}) {
        std::string saved = written(file, {{"n", "x", every}, {"n", "new", every}});
        EXPECT_EQ(value_of(saved, "n", "x"), every) << file;
        EXPECT_EQ(value_of(saved, "n", "new"), every) << file;
    }
}

// A value is written as the reader reads it back: blanks at its ends and an
// '=' before it are not kept, so a value written again and again, each time
// into the file the last write made, changes the file once and never grows
// it.
TEST(SettingsLines, AValueIsWrittenAsItReadsBack)
{
    struct { const char *value, *read; } cases[] = {
        {"Ann ", "Ann"}, {" Ann", "Ann"}, {"\tAnn \f\v", "Ann"}, {"= Ann", "Ann"},
        {"Ann  Lee ", "Ann  Lee"}, {"Ann = 1", "Ann = 1"}, {"  ", "(none)"},
    };
    for (auto &c : cases)
        for (const char *file : {"[network]\nnickname = Ann\t\n# end\n", "[network]\n"}) {
            std::string saved = written(file, {{"network", "nickname", c.value}});
            for (int i = 0; i < 10; i++)
                EXPECT_EQ(written(saved, {{"network", "nickname", c.value}}), saved)
                    << c.value << " in " << file;
            EXPECT_EQ(value_of(saved, "network", "nickname"), c.read) << c.value << " in " << file;
            std::string as_read = std::string(c.read) == "(none)" ? "" : c.read;
            EXPECT_EQ(settings_value_as_read(c.value), as_read) << c.value;
        }
}

// Writes to the same key fold into the last, as Allegro names keys.
TEST(SettingsLines, ALaterWriteOfAKeyReplacesTheEarlier)
{
    std::vector<SETTINGS_WRITE> writes;
    add_settings_write(writes, {"sound", "digi_volume", "1"});
    add_settings_write(writes, {"network", "type", "2"});
    add_settings_write(writes, {"[Sound]", "DIGI_volume", "3"});
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].value, "3");
    EXPECT_EQ(written("[sound]\ndigi_volume = 0\n", writes),
              "[sound]\ndigi_volume = 3\n[network]\ntype = 2\n");
}
