// The command line and the desktop fit, on the settings word and the wanted
// video values.
#include "base/settings.h"
#include "app/startup.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The four values a command line or a desktop fit may change, compared as one in the tests below.
struct WANTED {
    int width, height, depth, flags;
};

WANTED wanted()
{
    return WANTED{video_width, video_height, video_depth, config_flags};
}

// Calls a command-line walker as main would call it: the words become a writable argv whose
// pointers stay valid while `words` lives, that is, until the walker returns.
int run(int (*walk)(int, char **), std::vector<std::string> words)
{
    // argv[0] holds a program name, so the options start at index 1, as on a real command line.
    words.insert(words.begin(), "tessera");
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(&w[0]);
    // argv[argc] is null, as main's argv has it.
    argv.push_back(nullptr);
    return walk(static_cast<int>(words.size()), argv.data());
}

int apply(const std::vector<std::string> &words)
{
    return run(apply_command_line, words);
}

// The check alone must give the same answer and change nothing.
int check(const std::vector<std::string> &words)
{
    // The four values are read before and after and compared as tuples, so a failure prints all of
    // them at once.
    WANTED before = wanted();
    int r = run(check_command_line, words);
    WANTED after = wanted();
    EXPECT_EQ(std::make_tuple(after.width, after.height, after.depth, after.flags),
              std::make_tuple(before.width, before.height, before.depth, before.flags));
    return r;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { reset_settings(); }
};

// The flags after reset_settings; the masks below clear the update-method or music bits, so each
// case names only what its option changes.
const int DEF = CONFIG_FLAGS_DEFAULT;
const int NO_METHOD = DEF & ~UPDATE_METHOD_MASK;
const int NO_MUSIC = DEF & ~(MUSIC_MIDI | MUSIC_CD);

TEST_F(CommandLine, EachOptionSetsItsValues)
{
    struct {
        std::vector<std::string> words;
        WANTED after;
    } cases[] = {
        {{}, {800, 600, 16, DEF}},
        {{"-15bpp"}, {800, 600, 15, DEF}},
        {{"-16bpp", "-32bpp"}, {800, 600, 32, DEF}},
        {{"-24bpp"}, {800, 600, 24, DEF}},
        {{"-tribuffer"}, {800, 600, 16, NO_METHOD | UPDATE_TRIPLE_BUFFER}},
        {{"-pageflip"}, {800, 600, 16, NO_METHOD | UPDATE_PAGE_FLIP}},
        {{"-immediate"}, {800, 600, 16, NO_METHOD | UPDATE_IMMEDIATE}},
        {{"-drect"}, {800, 600, 16, NO_METHOD | UPDATE_DIRTY_RECTANGLES}},
        {{"-drect", "-dblbuffer"}, {800, 600, 16, DEF}},
        {{"-ultrares"}, {1024, 768, 16, DEF}},
        {{"-ultrares", "-hires"}, {800, 600, 16, DEF}},
        {{"-cd"}, {800, 600, 16, NO_MUSIC | MUSIC_CD}},
        {{"-cd", "-midi"}, {800, 600, 16, DEF}},
        {{"-nomusic"}, {800, 600, 16, NO_MUSIC}},
        {{"-nosound"}, {800, 600, 16, NO_MUSIC & ~SOUND_ON}},
        {{"-nosound", "-midi"}, {800, 600, 16, (DEF & ~SOUND_ON)}},
        {{"-fullscrn"}, {800, 600, 16, DEF & ~WINDOWED}},
        {{"-fullscrn", "-window"}, {800, 600, 16, DEF}},
        {{"-w", "640", "-h", "480"}, {640, 480, 16, DEF}},
        {{"-w", "100"}, {320, 600, 16, DEF}},
        {{"-h", "150"}, {800, 200, 16, DEF}},
        {{"-w", "wide"}, {800, 600, 16, DEF}},
        {{"-w", "100", "-w", "wide"}, {320, 600, 16, DEF}},
        {{"-w", "99999", "-h", "99999"}, {MAX_VIDEO_WIDTH, MAX_VIDEO_HEIGHT, 16, DEF}},
    };
    // Settings are reset for each case, so no case sees another's values. Later words win: "-16bpp
    // -32bpp" ends at 32, and "-cd -midi" ends at the default flags. A width of 100 is raised to
    // 320 and a height of 150 to 200, and a non-number after -w leaves the earlier width as it
    // was.
    for (auto &c : cases) {
        reset_settings();
        std::string seen;
        for (auto &w : c.words)
            seen += w + " ";
        EXPECT_EQ(check(c.words), 0) << seen;
        EXPECT_EQ(apply(c.words), 0) << seen;
        WANTED w = wanted();
        EXPECT_EQ(w.width, c.after.width) << seen;
        EXPECT_EQ(w.height, c.after.height) << seen;
        EXPECT_EQ(w.depth, c.after.depth) << seen;
        EXPECT_EQ(w.flags, c.after.flags) << std::hex << seen;
    }
}

TEST_F(CommandLine, AnythingElseIsRefusedAndStopsThere)
{
    std::vector<std::vector<std::string>> refused = {
        {"-W", "640"}, {"-windowed"}, {"-window2"}, {"-setup"}, {"window"}, {""},
        {"-32bpp", "-x", "-15bpp"}, {"-w"}, {"-16bpp", "-h"},
    };
    for (auto &words : refused) {
        reset_settings();
        EXPECT_EQ(check(words), -1) << words[0];
        EXPECT_EQ(apply(words), -1) << words[0];
        // The depth starts at 16, and only the case "-32bpp -x -15bpp" could reach 15: the walk
        // must stop at "-x" before it gets to "-15bpp".
        EXPECT_NE(video_depth, 15) << "a word after the bad one was applied";
    }
}

// The list and the option table agree both ways, and what it marks as the
// default is the built-in setting.
TEST_F(CommandLine, HelpTextListsTheOptions)
{
    std::istringstream help(help_text);
    std::string line, first;
    std::getline(help, first);
    EXPECT_EQ(first, "Valid command-line options are:");
    std::string listed;
    while (std::getline(help, line)) {
        // Skips the line's first character and takes the word up to the next blank or tab, which
        // is the option as the list shows it.
        std::string word = line.substr(1, line.find_first_of(" \t", 1) - 1);
        std::vector<std::vector<std::string>> uses = {{word}};
        if (word == "-xbpp")
            uses = {{"-15bpp"}, {"-16bpp"}, {"-24bpp"}, {"-32bpp"}};
        else if (word == "-w" || word == "-h")
            uses = {{word, "640"}};
        for (const auto &words : uses) {
            reset_settings();
            EXPECT_EQ(check(words), 0) << "listed but no option: " << line;
            apply(words);
            // A line marked "(default)" must leave the flags and size as reset_settings left them;
            // unmarked lines may change anything.
            bool unchanged = config_flags == DEF && video_width == 800 && video_height == 600;
            bool marked = line.find("(default)") != std::string::npos;
            EXPECT_TRUE(unchanged || !marked) << "not the built-in setting: " << line;
            listed += " " + words[0];
        }
    }
    // Each name is looked up between blanks, so "-w" cannot be found inside "-window".
    for (const char *o : {"-15bpp", "-16bpp", "-24bpp", "-32bpp", "-dblbuffer", "-tribuffer",
                          "-pageflip", "-immediate", "-drect", "-hires", "-ultrares", "-window",
                          "-fullscrn", "-w", "-h", "-midi", "-cd", "-nomusic", "-nosound"})
        EXPECT_NE((listed + " ").find(std::string(" ") + o + " "), std::string::npos)
            << "not listed: " << o;
    // The help text must end with a newline.
    EXPECT_EQ(std::string(help_text).back(), '\n');
}

TEST_F(CommandLine, DesktopFitShrinksOnlyWhereTheDesktopIsNotLarger)
{
    struct {
        int want_w, want_h, desk_w, desk_h, w, h;
    } cases[] = {
        {800, 600, 800, 600, 704, 504},
        {800, 600, 1024, 768, 800, 600},
        {1024, 768, 1024, 600, 928, 504},
        {1024, 768, 800, 1200, 704, 768},
    };
    // Where the desktop is not larger than the wanted size, the value becomes the desktop's minus
    // 96; otherwise it is kept. For example, a wanted 1024 x 768 on an 800 x 1200 desktop gives
    // 704 (800 - 96) by 768.
    for (auto c : cases) {
        set_video_size(c.want_w, c.want_h);
        fit_to_desktop(c.desk_w, c.desk_h);
        EXPECT_EQ(video_width, c.w);
        EXPECT_EQ(video_height, c.h);
    }
}

} // namespace
