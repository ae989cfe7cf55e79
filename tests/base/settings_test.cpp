#include "base/settings.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Each test gets Allegro without a display and a fresh directory holding the
// settings file (absent unless the test writes one).
class Settings : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        dir = ::testing::TempDir() + "tessera-settings-XXXXXX";
        ASSERT_TRUE(mkdtemp(dir.data()));
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
        reset_settings();
    }
    void TearDown() override
    {
        allegro_exit();
        std::system(("rm -rf " + dir).c_str());
    }
    void write_file(const std::string &text)
    {
        std::ofstream(dir + "/tessera.ini") << text;
    }
    std::string read_file()
    {
        std::ifstream in(dir + "/tessera.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

} // namespace

TEST_F(Settings, FreshFileGivesBuiltInValues)
{
    open_settings_file(dir.c_str());
    EXPECT_EQ(settings_file_path(), dir + "/tessera.ini");
    read_video_settings();
    EXPECT_EQ(video_width, 800);
    EXPECT_EQ(video_height, 600);
    EXPECT_EQ(video_depth, 16);
    EXPECT_EQ(config_flags, 0xb008 | SHADING_FLAT);
    EXPECT_EQ(settings_digi_volume(255), 255);
    EXPECT_EQ(settings_midi_card(), -1);
    EXPECT_EQ(settings_theme(), "deftheme.dat");
    EXPECT_EQ(settings_game_dir("/start/"), "/start/");
    EXPECT_EQ(settings_autoendturn(), 1);
    EXPECT_EQ(settings_network_type(), 2);
    int pawns[PAWN_KINDS] = {7, 1, 1, 1};
    read_pawn_settings(pawns);
    EXPECT_EQ(pawns[0], 7);
    int scores[SCORE_VALUES] = {3, 4, 3, 0, 2, 0, 10};
    read_score_settings(scores);
    EXPECT_EQ(scores[6], 10);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(settings_highscore_name(i), "---");
        EXPECT_EQ(settings_highscore_score(i), 0);
    }
    char server[255] = "127.0.0.1", nick[64] = "";
    read_network_server(server, sizeof server);
    read_network_nickname(nick, sizeof nick);
    EXPECT_STREQ(server, "127.0.0.1");
    EXPECT_STREQ(nick, "");
}

TEST_F(Settings, HandEditedFileIsReadByKeyName)
{
    write_file("[video]\nwidth = 1024\nheight = 768\ndepth = 32\ngouraud_shading = 1\n"
               "windowed = 0\n[sound]\ndigi_volume = 100\nmidi_volume = 50\n"
               "[game]\ngame_dir = /opt/tessera\ntheme = night.dat\nautoendturn = 0\n"
               "[network]\nserver = example.org\nnickname = Ann\ntype = 1\n"
               "[pawns]\npeasants = 5\npigs = 0\n"
               "[score]\nfarm_bonus = 6\ntradegoods = 12\n"
               "[tileset]\nBig_River = 1\n[highscore]\nname3 = Bo\nscore3 = 77\n");
    open_settings_file(dir.c_str());
    read_video_settings();
    EXPECT_EQ(video_width, 1024);
    EXPECT_EQ(video_height, 768);
    EXPECT_EQ(video_depth, 32);
    EXPECT_EQ(config_flags & SHADING_MASK, SHADING_GOURAUD);
    EXPECT_EQ(config_flags & WINDOWED, 0);
    EXPECT_EQ(settings_digi_volume(255), 100);
    EXPECT_EQ(settings_midi_volume(255), 50);
    EXPECT_EQ(settings_game_dir("/start/"), "/opt/tessera");
    EXPECT_EQ(settings_theme(), "night.dat");
    EXPECT_EQ(settings_autoendturn(), 0);
    EXPECT_EQ(settings_network_type(), 1);
    int pawns[PAWN_KINDS] = {7, 1, 1, 1};
    read_pawn_settings(pawns);
    EXPECT_EQ(pawns[0], 5);
    EXPECT_EQ(pawns[1], 1);   // absent key: the current value stays
    EXPECT_EQ(pawns[3], 0);
    int scores[SCORE_VALUES] = {3, 4, 3, 0, 2, 0, 10};
    read_score_settings(scores);
    EXPECT_EQ(scores[1], 6);
    EXPECT_EQ(scores[6], 12);
    EXPECT_EQ(scores[0], 3);
    EXPECT_EQ(settings_tileset_chosen("Big River"), 1);
    EXPECT_EQ(settings_tileset_chosen("Other"), 0);
    EXPECT_EQ(settings_highscore_name(3), "Bo");
    EXPECT_EQ(settings_highscore_score(3), 77);
    char server[255] = "127.0.0.1", nick[64] = "";
    read_network_server(server, sizeof server);
    read_network_nickname(nick, sizeof nick);
    EXPECT_STREQ(server, "example.org");
    EXPECT_STREQ(nick, "Ann");
}

TEST_F(Settings, BadVideoValuesAreHeldToSaneBounds)
{
    struct { const char *w, *h, *d; int width, height, depth; } cases[] = {
        {"0", "-5", "7", MIN_VIDEO_WIDTH, MIN_VIDEO_HEIGHT, 16},
        {"999999", "999999", "64", MAX_VIDEO_WIDTH, MAX_VIDEO_HEIGHT, 16},
        {"wide", "tall", "deep", MIN_VIDEO_WIDTH, MIN_VIDEO_HEIGHT, 16},
        {"640", "480", "15", 640, 480, 15},
        {"800", "600", "8", 800, 600, 8},
    };
    for (auto &c : cases) {
        write_file(std::string("[video]\nwidth = ") + c.w + "\nheight = " + c.h +
                   "\ndepth = " + c.d + "\n");
        open_settings_file(dir.c_str());
        read_video_settings();
        EXPECT_EQ(video_width, c.width) << c.w;
        EXPECT_EQ(video_height, c.height) << c.h;
        EXPECT_EQ(video_depth, c.depth) << c.d;
    }
}

// Six bytes that made Allegro's parser loop for ever: the file is mended in
// place before Allegro reads it; well-formed UTF-8 stays as it was.
TEST_F(Settings, BytesAllegroCannotDecodeAreReplacedFirst)
{
    write_file("\xfd\xbf\xbf\xbf\xbf\xbf\n[network]\nnickname = J\xc3\xb6rg\xfe\n");
    open_settings_file(dir.c_str());
    char nickname[64] = "";
    read_network_nickname(nickname, sizeof nickname);
    EXPECT_STREQ(nickname, "J\xc3\xb6rg?");
    EXPECT_EQ(read_file(), "??????\n[network]\nnickname = J\xc3\xb6rg?\n");

    // A character across byte 256 of a line overran Allegro's line buffer.
    std::string server = std::string(245, 'x') + "\xe2\x82\xac";
    write_file("[network]\nserver = " + server + "\n");
    open_settings_file(dir.c_str());
    char text[256] = "";
    read_network_server(text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(245, 'x') + "???");
}

TEST_F(Settings, WindowedKeyOnlyActsOnZeroOrOne)
{
    struct { const char *value; int windowed; } cases[] = {{"5", WINDOWED}, {"0", 0}, {"1", WINDOWED}};
    for (auto [value, windowed] : cases) {
        reset_settings();
        write_file(std::string("[video]\nwindowed = ") + value + "\n");
        open_settings_file(dir.c_str());
        read_video_settings();
        EXPECT_EQ(config_flags & WINDOWED, windowed) << value;
    }
}

TEST_F(Settings, NetworkTextsAreCutToTheirLimits)
{
    write_file("[network]\nserver = " + std::string(300, 's') + "\nnickname = " +
               std::string(100, 'n') + "\n");
    open_settings_file(dir.c_str());
    char server[300] = "", nick[100] = "", small[8] = "";
    read_network_server(server, sizeof server);
    read_network_nickname(nick, sizeof nick);
    read_network_nickname(small, sizeof small);
    EXPECT_EQ(std::string(server), std::string(NETWORK_SERVER_MAX, 's'));
    EXPECT_EQ(std::string(nick), std::string(NETWORK_NICKNAME_MAX, 'n'));
    EXPECT_EQ(std::string(small), std::string(7, 'n'));
}

TEST_F(Settings, WrittenTextsCannotAddLinesOrSections)
{
    open_settings_file(dir.c_str());
    write_highscore_entry(0, "Eve\n[video]\nwidth = 1", 50);
    write_theme("a.dat\r\n[game]");
    write_tileset_chosen("Big River", 1);
    write_tileset_chosen("x = 1\n[video]#;", 1);
    EXPECT_EQ(tileset_key("Big River"), "Big_River");
    EXPECT_EQ(tileset_key("x = 1\n[video]#;"), "x___1__video___");
    EXPECT_EQ(tileset_key("Plain-Set_2"), "Plain-Set_2");
    allegro_exit();   // writes the file back

    std::string text = read_file();
    EXPECT_NE(text.find("Big_River = 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n[video]"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nwidth"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n[game]\n[game]"), std::string::npos) << text;
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
    open_settings_file(dir.c_str());
    EXPECT_EQ(settings_highscore_name(0), "Eve [video] width = 1");
    EXPECT_EQ(settings_highscore_score(0), 50);
    EXPECT_EQ(settings_theme(), "a.dat  [game]");
    EXPECT_EQ(get_config_int("video", "width", -7), -7);
}

TEST_F(Settings, ChangesAreSeenInTheRunAndWrittenBackAtExit)
{
    open_settings_file(dir.c_str());
    set_config_bits(WINDOWED, 0);
    set_shading(SHADING_GOURAUD);
    set_config_bits(OPTION_RLE, 1);
    write_video_settings(1024, 768, 24);
    write_sound_volumes(10, 20);
    write_midi_card(MIDI_DIGMID);
    write_autoendturn(0);
    write_network_settings("host", "Zed", -1);
    const int pawns[PAWN_KINDS] = {9, 2, 0, 3};
    write_pawn_settings(pawns);
    const int scores[SCORE_VALUES] = {1, 2, 3, 4, 5, 6, 7};
    write_score_settings(scores);
    EXPECT_EQ(settings_autoendturn(), 0);   // read afresh, not cached
    EXPECT_EQ(settings_windowed(), 0);

    // The next run, from another working directory, finds the same file.
    allegro_exit();
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
    reset_settings();
    open_settings_file(dir.c_str());
    read_video_settings();
    EXPECT_EQ(video_width, 1024);
    EXPECT_EQ(video_depth, 24);
    EXPECT_EQ(config_flags & (WINDOWED | SHADING_MASK), SHADING_GOURAUD);
    EXPECT_EQ(get_config_int("video", "rle", -1), 1);
    EXPECT_EQ(get_config_int("video", "bmp", -1), 0);
    EXPECT_EQ(settings_midi_volume(255), 20);
    EXPECT_EQ(settings_midi_card(), MIDI_DIGMID);
    EXPECT_EQ(settings_network_type(), -1);
    int p[PAWN_KINDS] = {}, s[SCORE_VALUES] = {};
    read_pawn_settings(p);
    read_score_settings(s);
    EXPECT_EQ(p[3], 3);
    EXPECT_EQ(s[3], 4);
    std::string text = read_file();
    for (const char *key : {"farm_bonus = 2", "cathedral_final = 4", "inn_final = 6",
                            "tradegoods = 7", "peasants = 9", "bigmen = 2", "digi_volume = 10"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
}

TEST(SettingsWord, MethodAndMusicBitsStayExclusive)
{
    reset_settings();
    set_update_method(UPDATE_DIRTY_RECTANGLES);
    set_update_method(UPDATE_PAGE_FLIP);
    EXPECT_EQ(config_flags & UPDATE_METHOD_MASK, UPDATE_PAGE_FLIP);
    set_music_choice(MUSIC_CD);
    EXPECT_EQ(config_flags & (MUSIC_CD | MUSIC_MIDI), MUSIC_CD);
    set_music_choice(0);
    EXPECT_EQ(config_flags & (MUSIC_CD | MUSIC_MIDI), 0);
    EXPECT_EQ(config_flags & (SOUND_ON | WINDOWED), SOUND_ON | WINDOWED);
}
