#include "base/settings.h"
#include "base/settings_file.h"

#include "hang_limit.h"
#include "ui/watchdog.h"

#include <allegro.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test gets Allegro without a display, in the game's ASCII text mode,
// and a fresh directory holding the settings file (absent unless the test
// writes one).
class Settings : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        dir = ::testing::TempDir() + "tessera-settings-XXXXXX";
        ASSERT_TRUE(mkdtemp(dir.data()));
        set_uformat(U_ASCII);
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
        reset_settings();
    }
    void TearDown() override
    {
        allegro_exit();
        set_uformat(U_UTF8);
        std::system(("rm -rf " + dir).c_str());
    }
    void write_file(const std::string &text)
    {
        std::ofstream(dir + "/tessera.ini", std::ios::binary) << text;
    }
    std::string read_file(const std::string &name = "tessera.ini")
    {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The end of a run: the game saves, then Allegro shuts down.
    void end_run()
    {
        EXPECT_EQ(save_settings_file(), 0);
        allegro_exit();
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
    }
    // A run in a process of its own (another user's, a killed one): the
    // status waitpid gives.
    static int in_child(const std::function<int()> &run)
    {
        pid_t pid = fork();
        if (pid == 0)
            _exit(run());
        int status = -1;
        waitpid(pid, &status, 0);
        return status;
    }
    std::vector<std::string> folder() const
    {
        std::vector<std::string> names;
        for (auto &entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Waits until the process sleeps in an open, as a FIFO's open waits for its
// other end; false when it ended first.
bool blocked_in_open(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string open_call = std::to_string(SYS_openat) + " ";
    for (;;) {
        std::ifstream stat_file(proc + "/stat"), syscall_file(proc + "/syscall");
        std::string stat_line, call;
        if (!std::getline(stat_file, stat_line) || !std::getline(syscall_file, call))
            return false;
        size_t state = stat_line.rfind(')') + 2;
        if (stat_line.compare(state, 1, "Z") == 0)
            return false;
        if (stat_line.compare(state, 1, "S") == 0 && call.compare(0, open_call.size(), open_call) == 0)
            return true;
        usleep(1000);
    }
}

double thread_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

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

// The game runs Allegro in ASCII mode, one byte a character: every byte of a
// name reaches the game, whether the file holds it raw (as an editor in
// Latin-1 writes it) or in UTF-8, and a run that writes nothing leaves the
// file as it was.
TEST_F(Settings, EveryByteOfANameReachesTheGameAndTheFileStays)
{
    struct { std::string stored, read; } cases[] = {
        {"Zo\xeb" "e", "Zo\xeb" "e"},                 // Latin-1
        {"Zo\xc3\xab" "e", "Zo\xeb" "e"},             // UTF-8
        {"\xe2\x82\xac 5", "\xe2\x82\xac 5"},         // more than a byte wide: kept byte by byte
        {"a\x80" "b", "a\x80" "b"},                   // Allegro's own reader ends the file here
        {"\xfd\xbf\xbf\xbf\xbf\xbf", "\xfd\xbf\xbf\xbf\xbf\xbf"},
        {"\xc0\x80" "x", "\xc0\x80" "x"},             // Allegro reads a NUL
        {std::string(245, 'x') + "\xc3\xab\xeb", std::string(245, 'x') + "\xeb\xeb"},
        {"a b \t\f\v  ", "a b"},                      // trailing blanks go, as in Allegro
        {std::string("ab\0cd", 5), "ab"},             // a NUL ends the line's text
    };
    for (auto &c : cases) {
        std::string file = "[network]\nnickname = " + c.stored + "\nserver = after\n"
                           "[highscore]\nname0 = " + c.stored + "\nscore0 = 5\n";
        write_file(file);
        open_settings_file(dir.c_str());
        char nickname[64] = "", server[64] = "";
        read_network_nickname(nickname, sizeof nickname);
        read_network_server(server, sizeof server);
        EXPECT_EQ(std::string(nickname), c.read.substr(0, NETWORK_NICKNAME_MAX)) << c.stored;
        EXPECT_STREQ(server, "after") << c.stored;
        EXPECT_EQ(settings_highscore_name(0), c.read) << c.stored;
        end_run();
        EXPECT_EQ(read_file(), file) << c.stored;
    }
}

// A save changes the lines of the keys the game wrote and no other byte: a
// value written as it stood leaves its line, a new key goes after the last
// key of its section, a new section at the end, and Latin-1 names stay
// Latin-1. The next runs read what was written, and save the same bytes.
TEST_F(Settings, ASaveKeepsEveryLineItDidNotWrite)
{
    const std::string before =
        "[network] ; names\nnickname = Zo\xeb" "e\n# note   \n   \n[highscore]\n"
        "name0 = J\xfcrgen\nscore0 = 5\nname1 = a\x80" "b\nscore1 = 4\n[tileset]\n";
    const std::string after =
        "[network] ; names\nnickname = Zo\xeb" "e\nserver = host\ntype = 2\n# note   \n   \n"
        "[highscore]\nname0 = J\xfcrgen\nscore0 = 5\nname1 = a\x80" "b\nscore1 = 4\n"
        "[tileset]\nBig_River = 1\n[game]\nautoendturn = 0\n";
    write_file(before);
    for (int run = 0; run < 3; run++) {
        open_settings_file(dir.c_str());
        EXPECT_EQ(settings_highscore_name(0), "J\xfcrgen") << run;
        EXPECT_EQ(settings_highscore_name(1), "a\x80" "b") << run;
        char nickname[64] = "", server[64] = "none";
        read_network_nickname(nickname, sizeof nickname);
        read_network_server(server, sizeof server);
        EXPECT_STREQ(nickname, "Zo\xeb" "e") << run;
        EXPECT_STREQ(server, run ? "host" : "none") << run;
        EXPECT_EQ(settings_tileset_chosen("Big River"), run ? 1 : 0) << run;
        write_network_settings("host", nickname, 2);
        write_autoendturn(0);
        write_tileset_chosen("Big River", 1);
        write_highscore_entry(0, "J\xfcrgen", 5);
        end_run();
        EXPECT_EQ(read_file(), after) << run;
    }
}

// Allegro strips trailing blanks one at a time, each from the start of the
// line: the largest file the game reads, nearly all blanks after one value,
// would keep a start busy for half a minute. The game's reader takes it
// like a file of the same size without them.
TEST_F(Settings, TrailingBlanksOfAValueAreNoBurden)
{
    WATCHDOG watch(HANG_SECONDS, "reading a value's trailing blanks did not return");
    const std::string filler(SETTINGS_FILE_MAX - 40, ' ');
    double seconds[2];
    for (int blanks = 0; blanks < 2; blanks++) {
        write_file(blanks ? "[network]\nnickname = Ann" + filler + "\nserver = s\t\n"
                          : "[network]\n#" + filler + "\nnickname = Ann\nserver = s\t\n");
        double start = thread_seconds();
        open_settings_file(dir.c_str());
        char nickname[64] = "", server[64] = "";
        read_network_nickname(nickname, sizeof nickname);
        read_network_server(server, sizeof server);
        seconds[blanks] = thread_seconds() - start;
        EXPECT_STREQ(nickname, "Ann");
        EXPECT_STREQ(server, "s");
    }
    EXPECT_LT(seconds[1], 10 * seconds[0] + 1) << "the blanks took " << seconds[1]
                                                << " s, the comment " << seconds[0] << " s";
}

// A file too large to read is renamed aside whole, never over an earlier
// one; the run starts from the defaults and saves into a new file.
TEST_F(Settings, TooLargeFileIsSetAsideAndTheDefaultsUsed)
{
    const std::string path = dir + "/tessera.ini";
    write_file("[video]\nwidth = 1024\n" + std::string(SETTINGS_FILE_MAX - 21, '#'));
    open_settings_file(dir.c_str());   // exactly the limit: read
    read_video_settings();
    EXPECT_EQ(video_width, 1024);

    struct { off_t size; const char *aside; } cases[] = {
        {SETTINGS_FILE_MAX + 1, ".large"}, {300L << 20, ".large2"}};
    for (auto &c : cases) {
        end_run();
        write_file("[video]\nwidth = 1024\n");
        ASSERT_EQ(truncate(path.c_str(), c.size), 0);   // sparse: no disk is used
        reset_settings();
        testing::internal::CaptureStdout();
        open_settings_file(dir.c_str());
        std::string message = testing::internal::GetCapturedStdout();
        EXPECT_NE(message.find("kept as " + path + c.aside), std::string::npos) << message;
        read_video_settings();
        EXPECT_EQ(video_width, 800);
        EXPECT_EQ(access(path.c_str(), F_OK), -1);
        struct stat st;
        ASSERT_EQ(stat((path + c.aside).c_str(), &st), 0);
        EXPECT_EQ(st.st_size, c.size);
    }
    write_autoendturn(0);
    end_run();
    EXPECT_EQ(read_file(), "[game]\nautoendturn = 0\n");
    std::ifstream aside(path + ".large");
    std::string head(21, '\0');
    aside.read(&head[0], 21);
    EXPECT_EQ(head, "[video]\nwidth = 1024\n");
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
    end_run();

    std::string text = read_file();
    EXPECT_NE(text.find("Big_River = 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n[video]"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nwidth"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n[game]\n[game]"), std::string::npos) << text;
    open_settings_file(dir.c_str());
    EXPECT_EQ(settings_highscore_name(0), "Eve [video] width = 1");
    EXPECT_EQ(settings_highscore_score(0), 50);
    EXPECT_EQ(settings_theme(), "a.dat  [game]");
    EXPECT_EQ(get_config_int("video", "width", -7), -7);
}

TEST_F(Settings, ChangesAreSeenInTheRunAndSavedAtItsEnd)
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
    end_run();
    ASSERT_EQ(chdir("/"), 0);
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

// A file as editors leave it: a byte-order mark, CRLF line ends, both kinds
// of comments, tabs, a Latin-1 and a UTF-8 name, text after a section's
// name. A volume change alters the two volume lines and nothing else, and
// every key reads as it did.
TEST_F(Settings, AVolumeChangeAltersOnlyTheVolumeLines)
{
    const std::string head = "\xEF\xBB\xBF; Tesseravale\r\n[video] # mine\r\n\twidth\t= 1024\r\n"
                             "height = 768\r\n\r\n[sound]extra\r\n# levels\r\n";
    const std::string tail = "[network]\r\nnickname = Zo\xeb" "e\r\n[highscore]\r\n"
                             "name0 = J\xc3\xbcrgen\r\nscore0 = 50\r\n; the end";
    const char *keys[][2] = {{"video", "width"}, {"video", "height"}, {"network", "nickname"},
                             {"highscore", "name0"}, {"highscore", "score0"}};
    write_file(head + "digi_volume = 200\r\nmidi_volume\t=\t100\r\n" + tail);
    open_settings_file(dir.c_str());
    std::vector<std::string> values;
    for (auto &k : keys)
        values.push_back(get_config_string(k[0], k[1], "(none)"));
    EXPECT_EQ(values[0], "1024");
    EXPECT_EQ(settings_digi_volume(0), 200);
    write_sound_volumes(10, 20);
    end_run();
    EXPECT_EQ(read_file(), head + "digi_volume = 10\r\nmidi_volume\t=\t20\r\n" + tail);
    open_settings_file(dir.c_str());
    for (size_t i = 0; i < values.size(); i++)
        EXPECT_EQ(get_config_string(keys[i][0], keys[i][1], "(none)"), values[i]) << keys[i][1];
    EXPECT_EQ(settings_highscore_name(0), "J\xfcrgen");
    EXPECT_EQ(settings_midi_volume(0), 20);
}

// A save writes a temporary file beside the settings file and renames it
// over it: the mode stays, a symlink stays a link to the file it names, and
// nothing else is left behind. A save that changes nothing writes nothing.
TEST_F(Settings, ASaveReplacesTheFileWholeInItsOwnFolder)
{
    const std::string real = dir + "/real/mine.ini";
    std::filesystem::create_directory(dir + "/real");
    std::ofstream(real) << "[sound]\ndigi_volume = 1\n";
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink("real/mine.ini", (dir + "/tessera.ini").c_str()), 0);
    open_settings_file(dir.c_str());
    EXPECT_EQ(settings_digi_volume(255), 1);
    write_sound_volumes(1, 2);
    end_run();
    EXPECT_EQ(read_file("real/mine.ini"), "[sound]\ndigi_volume = 1\nmidi_volume = 2\n");
    struct stat link, saved, again;
    ASSERT_EQ(lstat((dir + "/tessera.ini").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(stat(real.c_str(), &saved), 0);
    EXPECT_EQ(saved.st_mode & 07777, 0640u);
    EXPECT_EQ(folder(), (std::vector<std::string>{"real", "tessera.ini"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/real"), {}), 1);

    open_settings_file(dir.c_str());
    write_sound_volumes(1, 2);
    end_run();
    ASSERT_EQ(stat(real.c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, saved.st_ino);
}

// A save that cannot be written (here its folder is gone) leaves the file as
// it was and no temporary file, tells the player once, and keeps the keys
// for the next save.
TEST_F(Settings, AFailedSaveKeepsTheFileAndTellsOnce)
{
    write_file("[sound]\r\ndigi_volume = 1\r\n");
    open_settings_file(dir.c_str());
    write_sound_volumes(5, 6);
    const std::string away = dir + ".away";
    ASSERT_EQ(rename(dir.c_str(), away.c_str()), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(save_settings_file(), -1);
    write_autoendturn(0);
    EXPECT_EQ(save_settings_file(), -1);
    std::string told = testing::internal::GetCapturedStdout();
    ASSERT_EQ(rename(away.c_str(), dir.c_str()), 0);
    EXPECT_EQ(read_file(), "[sound]\r\ndigi_volume = 1\r\n");
    EXPECT_EQ(folder(), std::vector<std::string>{"tessera.ini"});
    size_t first = told.find("could not be saved");
    EXPECT_NE(first, std::string::npos) << told;
    EXPECT_EQ(told.find("could not be saved", first + 1), std::string::npos) << told;

    EXPECT_EQ(save_settings_file(), 0);
    EXPECT_EQ(read_file(), "[sound]\r\ndigi_volume = 5\r\nmidi_volume = 6\r\n"
                           "[game]\r\nautoendturn = 0\r\n");
}

// A save that would make the file larger than the game reads is refused:
// the next start would set the file aside and lose every setting in it.
TEST_F(Settings, ASaveNeverWritesWhatTheNextStartWouldSetAside)
{
    const std::string kept = "[game]\nautoendturn = 1\n; " +
                             std::string(SETTINGS_FILE_MAX - 40, 'x') + "\n";
    write_file(kept);
    open_settings_file(dir.c_str());
    testing::internal::CaptureStdout();
    for (int i = 0; i < 100; i++)
        write_tileset_chosen(("Set " + std::to_string(i)).c_str(), 1);
    EXPECT_EQ(save_settings_file(), -1);
    std::string told = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(read_file() == kept) << "the file changed";
    EXPECT_EQ(folder(), std::vector<std::string>{"tessera.ini"});
    EXPECT_NE(told.find("could not be saved"), std::string::npos) << told;
}

// Something other than a regular file the game can read is never opened for
// writing nor replaced: the run starts from the defaults, says so once, and
// saves nothing. A FIFO is not even opened, which would wait for a writer.
TEST_F(Settings, WhatCannotBeReadIsNeverWritten)
{
    WATCHDOG watch(HANG_SECONDS, "a start on a settings file that is no regular file did not return");
    const std::string path = dir + "/tessera.ini";
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    ASSERT_EQ(chdir(dir.c_str()), 0);   // a socket's name is short
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "tessera.ini");
    struct { const char *kind; mode_t type; } cases[] = {
        {"fifo", S_IFIFO}, {"folder", S_IFDIR}, {"socket", S_IFSOCK}, {"dangling link", S_IFLNK}};
    for (auto &c : cases) {
        int made = c.type == S_IFIFO   ? mkfifo(path.c_str(), 0600)
                   : c.type == S_IFDIR ? mkdir(path.c_str(), 0700)
                   : c.type == S_IFSOCK ? bind(sock, (sockaddr *)&address, sizeof address)
                                        : symlink("nowhere", path.c_str());
        ASSERT_EQ(made, 0) << c.kind;
        reset_settings();
        testing::internal::CaptureStdout();
        open_settings_file(dir.c_str());
        read_video_settings();
        write_video_settings(1024, 768, 32);
        write_autoendturn(0);
        EXPECT_EQ(save_settings_file(), 0) << c.kind;
        std::string told = testing::internal::GetCapturedStdout();
        EXPECT_NE(told.find(path + " cannot be read"), std::string::npos) << c.kind << told;
        EXPECT_EQ(video_width, 800) << c.kind;
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0) << c.kind;
        EXPECT_EQ(st.st_mode & S_IFMT, c.type) << c.kind;
        EXPECT_EQ(folder(), std::vector<std::string>{"tessera.ini"}) << c.kind;
        std::filesystem::remove(path);
    }
    close(sock);
    ASSERT_EQ(chdir(here), 0);
}

// A FIFO in the file's place is never opened, not even to be refused: a
// process waiting on its other end, to write or to read, still waits after
// a run that read the settings and saved. Any open of the FIFO would have
// ended its wait (the kernel lets the waiting open through once the other
// end was opened, even if it is closed again), so the signal that the test
// sends afterwards ends the open only where nothing opened it.
TEST_F(Settings, AFifoIsNeverOpenedNorIsItsWaitingPartnerLetThrough)
{
    WATCHDOG watch(HANG_SECONDS, "a run with a FIFO for its settings file did not return");
    const std::string path = dir + "/tessera.ini";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    struct { const char *partner; int flags; } cases[] = {{"writer", O_WRONLY},
                                                         {"reader", O_RDONLY}};
    for (auto &c : cases) {
        pid_t partner = fork();
        if (partner == 0) {
            struct sigaction wake{};
            wake.sa_handler = [](int) {};
            sigaction(SIGUSR1, &wake, nullptr);   // no SA_RESTART: the open ends
            _exit(open(path.c_str(), c.flags) < 0 && errno == EINTR ? 0 : 1);
        }
        if (!blocked_in_open(partner)) {
            kill(partner, SIGKILL);
            waitpid(partner, nullptr, 0);
            FAIL() << "the " << c.partner << " never waited on the FIFO";
        }
        testing::internal::CaptureStdout();
        open_settings_file(dir.c_str());
        read_video_settings();
        write_sound_volumes(5, 6);
        EXPECT_EQ(save_settings_file(), 0) << c.partner;
        testing::internal::GetCapturedStdout();
        kill(partner, SIGUSR1);
        int status = -1;
        waitpid(partner, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the waiting " << c.partner << " was let through";
    }
}

// A save by another member of the file's group keeps its group and mode, so
// that the owner's next save is not refused; a saver outside the group gives
// the file its own group, as a new file would. Users and groups by number,
// in processes of their own.
TEST_F(Settings, ASaveKeepsTheFilesGroupWhereTheSaverBelongsToItAndRootKeepsItsOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as other users";
    const gid_t shared = 61000;
    const std::string path = dir + "/tessera.ini";
    write_file("[sound]\ndigi_volume = 1\n");
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(chown(path.c_str(), 61001, shared), 0);
    struct {
        uid_t user;
        gid_t group;
        bool in_shared;
        mode_t mode;
        uid_t saved_user;
        gid_t saved_group;
    } cases[] = {
        {61002, 61002, true, 0664, 61002, shared},   // another member
        {61001, 61001, true, 0664, 61001, shared},   // the owner, after it
        {61003, 61003, false, 0666, 61003, 61003},   // not a member
        {0, 0, false, 0644, 61003, 61003},           // root, as with sudo
    };
    int volume = 10;
    for (auto &c : cases) {
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        volume++;
        int status = in_child([&] {
            if (setgroups(c.in_shared ? 1 : 0, &shared) != 0 ||
                setresgid(c.group, c.group, c.group) != 0 || setresuid(c.user, c.user, c.user) != 0)
                return 2;
            open_settings_file(dir.c_str());
            write_sound_volumes(volume, 1);
            return save_settings_file() == 0 ? 0 : 1;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "user " << c.user;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.saved_user) << "user " << c.user;
        EXPECT_EQ(st.st_gid, c.saved_group) << "user " << c.user;
        EXPECT_EQ(st.st_mode & 07777, c.mode) << "user " << c.user;
        EXPECT_EQ(read_file(), "[sound]\ndigi_volume = " + std::to_string(volume) +
                                   "\nmidi_volume = 1\n") << "user " << c.user;
    }
}

// A save killed between its temporary file and the rename (here by the file
// size limit, as it writes) leaves that file; the next start removes it and
// no file of a player's, whatever its name looks like, nor the temporary
// file of a save that still runs (it holds its file locked).
TEST_F(Settings, TheNextStartRemovesWhatAKilledSaveLeft)
{
    const std::string kept = "[sound]\ndigi_volume = 1\n";
    write_file(kept);
    int status = in_child([&] {
        open_settings_file(dir.c_str());
        write_sound_volumes(5, 6);
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        setrlimit(RLIMIT_FSIZE, &none);
        save_settings_file();
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    std::vector<std::string> left = folder();
    ASSERT_EQ(left.size(), 2u) << "the killed save left no file";

    const char *players[] = {"tessera.ini.bak", "tessera.ini.Ab12Cd", "tessera.ini.tessera-save-",
                             "tessera.ini.tessera-save-Ab12C", "tessera.ini.tessera-save-Ab12Cde",
                             "tessera.ini.tessera-save-Ab12C.", "other.ini.tessera-save-Ab12Cd"};
    for (const char *name : players)
        std::ofstream(dir + "/" + name) << "mine";
    std::filesystem::create_directory(dir + "/tessera.ini.tessera-save-Folder");
    ASSERT_EQ(symlink("tessera.ini.bak", (dir + "/tessera.ini.tessera-save-Linked").c_str()), 0);
    const std::string running = dir + "/tessera.ini.tessera-save-Runnin";
    int held = open(running.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    std::vector<std::string> expected(std::begin(players), std::end(players));
    for (const char *name : {"tessera.ini", "tessera.ini.tessera-save-Folder",
                             "tessera.ini.tessera-save-Linked", "tessera.ini.tessera-save-Runnin"})
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    open_settings_file(dir.c_str());
    EXPECT_EQ(folder(), expected);
    EXPECT_EQ(read_file(), kept);
    close(held);
}

// A text is saved and read as the next start reads it: the blanks at its
// ends go, the run reads it so too, and saving it again and again does not
// change the file.
TEST_F(Settings, ATextWithBlanksReadsTheSameInTheRunAndAfterIt)
{
    std::string saved;
    for (int run = 0; run < 10; run++) {
        open_settings_file(dir.c_str());
        write_network_settings(" host", "Ann ", 2);
        char nickname[64] = "", server[64] = "";
        read_network_nickname(nickname, sizeof nickname);
        read_network_server(server, sizeof server);
        EXPECT_STREQ(nickname, "Ann") << run;
        EXPECT_STREQ(server, "host") << run;
        end_run();
        if (run == 0)
            saved = read_file();
        EXPECT_EQ(read_file(), saved) << run;
    }
    EXPECT_EQ(saved, "[network]\nserver = host\nnickname = Ann\ntype = 2\n");
}

// An exit on a fatal error, while Allegro is up, saves what the run wrote.
TEST_F(Settings, AFatalExitSavesWhatTheRunWrote)
{
    write_file("[sound]\ndigi_volume = 1\n");
    EXPECT_EXIT(
        {
            open_settings_file(dir.c_str());
            save_settings_at_exit();
            write_sound_volumes(5, 1);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(read_file(), "[sound]\ndigi_volume = 5\nmidi_volume = 1\n");
}

// With no file, a run that writes nothing makes none; one that writes makes
// the file with its keys alone, with the mode the umask gives a new file.
TEST_F(Settings, ANewFileHoldsTheWrittenKeysAlone)
{
    open_settings_file(dir.c_str());
    read_video_settings();
    write_theme("");   // no key to take out
    end_run();
    EXPECT_EQ(folder(), std::vector<std::string>{});
    mode_t mask = umask(027);
    open_settings_file(dir.c_str());
    write_sound_volumes(10, 20);
    end_run();
    umask(mask);
    EXPECT_EQ(read_file(), "[sound]\ndigi_volume = 10\nmidi_volume = 20\n");
    struct stat st;
    ASSERT_EQ(stat((dir + "/tessera.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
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
