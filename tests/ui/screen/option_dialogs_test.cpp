// What the option dialogs tell the player: a display choice that waits for
// the next start, the theme chooser's check and the fallback of a stored
// theme that does not load (on the generated data); a refused file leaves
// the stored choice, and a message says why.
#include "dialog_screen.h"
#include "temp_dir.h"
#include "typed_once_shown.h"

#include "base/settings.h"
#include "display/theme.h"
#include "ui/dialog_procs.h"
#include "ui/dialogs.h"
#include "ui/option_dialogs.h"

#include <string>

namespace {

std::string shown;   // the first line of the last message box

// Stands in for the message box's yield row: notes the line, closes the box.
int note_message(int msg, DIALOG *, int)
{
    if (msg != MSG_IDLE)
        return D_O_K;
    shown = static_cast<const char *>(dlg_message[1].dp);
    return D_CLOSE;
}

class OptionDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog_screen::open();
        dir = temp_dir::make("option_dialogs");
        open_settings_file(dir.c_str());
        write_theme(DEFAULT_THEME);
        dlg_message[7].proc = note_message;
        shown.clear();
    }
    void TearDown() override
    {
        dlg_message[7].proc = d_tick_yield_proc;
        temp_dir::remove("option_dialogs", dir);
    }
    std::string dir;
};

const std::string game = TESSERA_GAME_DIR;

TEST_F(OptionDialogs, OnlyAFileThatLoadsAsAThemeIsStored)
{
    for (std::string refused : {"fonts.dat", "intrface.dat", "standard.tts", "missing.dat"}) {
        shown.clear();
        EXPECT_EQ(choose_theme((game + "/" + refused).c_str()), -1) << refused;
        EXPECT_EQ(settings_theme(), DEFAULT_THEME) << refused;
        EXPECT_EQ(shown, refused + " is no theme.") << refused;
    }
    std::string theme = game + "/deftheme.dat";
    shown.clear();
    EXPECT_EQ(choose_theme(theme.c_str()), 0);
    EXPECT_EQ(settings_theme(), theme);
    EXPECT_EQ(shown, "") << "no message for a theme";
    EXPECT_FALSE(is_theme_loaded()) << "the check leaves nothing loaded";
}

TEST_F(OptionDialogs, AStoredThemeThatDoesNotLoadGivesWayToTheDefaultAtStartUp)
{
    std::string theme = game + "/deftheme.dat";
    write_theme(theme.c_str());
    check_stored_theme();
    EXPECT_EQ(game_theme(), theme);
    EXPECT_EQ(shown, "");
    write_theme("fonts.dat");
    check_stored_theme();
    EXPECT_EQ(game_theme(), DEFAULT_THEME);
    EXPECT_EQ(shown, "fonts.dat does not load:");
    EXPECT_EQ(settings_theme(), "fonts.dat") << "the player's choice is kept";
    EXPECT_EQ(choose_theme(theme.c_str()), 0);
    EXPECT_EQ(game_theme(), theme) << "a theme chosen is played from the next game";
}

TEST_F(OptionDialogs, DisplayChoicesForTheNextStartSaySo)
{
    // The window runs windowed at 800 x 600 and 32 bits.
    for (int depth : {32, 16}) {
        set_video_size(800, 600);
        set_video_depth(depth);
        shown.clear();
        TYPED_ONCE_SHOWN ok(dlg_display, {KEY_O << 8 | 'o'});
        display_options_dialog();
        EXPECT_EQ(get_config_int("video", "depth", 0), depth);
        EXPECT_EQ(shown, depth == 32 ? "" : "Display changes take effect") << depth;
    }
    reset_settings();
}

} // namespace
