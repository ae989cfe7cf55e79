#include "audio/music.h"
#include "audio/sound.h"
#include "audio/sound_lists.h"
#include "base/settings.h"
#include "audio/fixtures.h"
#include "ui/temp_dir.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

// Each game track lasts two beats of 125 ms; the long one five seconds.
class MusicTimer : public ::testing::Test {
protected:
    static inline std::string dir;

    static void SetUpTestSuite()
    {
        dir = temp_dir::make("music_timer_test");
        fixtures::write_text(dir + "music_timer.ini", "[sound]\ndigi_card = 0\nmidi_card = 0\n");
        std::string gme = "[music]\n";
        for (int i = 0; i < 5; i++) {
            std::string mid = dir + "track" + std::to_string(i) + ".mid";
            fixtures::write_midi(mid, 2);
            gme += std::to_string(i) + " " + mid + "\n";
        }
        fixtures::write_midi(dir + "long.mid", 40);
        gme += "5 " + dir + "long.mid\n";
        fixtures::write_text(dir + "music_timer.gme", gme);

        ASSERT_EQ(allegro_init(), 0) << allegro_error;
        set_config_file((dir + "music_timer.ini").c_str());
        ASSERT_EQ(install_timer(), 0);
        load_music_list((dir + "music_timer.gme").c_str());
        ASSERT_EQ(init_sound(), 1);
    }

    static void TearDownTestSuite() { temp_dir::remove("music_timer_test", dir); }

    void TearDown() override
    {
        set_playlist(nullptr);
        stop_music();
    }

    // Waits up to ms for music_playing to become want; by default as long as
    // only a hang takes.
    static bool wait_playing(int want, int ms = 30000)
    {
        for (int t = 0; t < ms; t += 5) {
            if (music_playing() == want)
                return true;
            rest(5);
        }
        return music_playing() == want;
    }
};

TEST_F(MusicTimer, MenuTrackRestartsWhenItEnds)
{
    set_playlist(menu_playlist);
    play_next_music();
    ASSERT_TRUE(wait_playing(1));
    ASSERT_TRUE(wait_playing(0));
    play_next_music();
    EXPECT_TRUE(wait_playing(1));
}

TEST_F(MusicTimer, GameTracksAdvanceWithoutRepeating)
{
    set_playlist(game_playlist);
    int last = 0;
    for (int round = 0; round < 6; round++) {
        play_next_music();
        int track = music_last_track();
        EXPECT_NE(track, last) << round;
        ASSERT_TRUE(wait_playing(1)) << round;
        play_next_music();   // still playing: no new pick
        EXPECT_EQ(music_last_track(), track);
        ASSERT_TRUE(wait_playing(0)) << round;
        last = track;
    }
}

// The long track is the second of the playlist: resume takes the track
// picked last, at the beat where it stopped.
TEST_F(MusicTimer, PauseAndResumeContinueTheTrack)
{
    static const int short_then_long[] = {2, 0, 5};
    set_playlist(short_then_long);
    do {   // the first pick is random; the other track comes after it
        ASSERT_TRUE(wait_playing(0));
        play_next_music();
    } while (music_last_track() != 2);
    while (midi_pos < 20) {   // half way, however slow the machine
        ASSERT_EQ(music_playing(), 1);
        rest(5);
    }
    long paused = midi_pos;
    pause_music();
    EXPECT_EQ(music_playing(), 0);
    resume_music();
    // At once (Allegro seeks to the beat in progress): from the start of the
    // track, or in the two-beat one, the music could not be there.
    EXPECT_GE(midi_pos, paused - 1);
    EXPECT_EQ(music_playing(), 1);
}

TEST_F(MusicTimer, StopAndUnloadableTracksEndTheMusic)
{
    play_music(5, 0);
    ASSERT_TRUE(wait_playing(1));
    stop_music();
    EXPECT_TRUE(wait_playing(0, 100));
    play_music(5, 1);
    ASSERT_TRUE(wait_playing(1));
    play_music(6, 0);   // no such entry
    EXPECT_TRUE(wait_playing(0, 100));
}

TEST_F(MusicTimer, GeneratedTunesPlay)
{
    std::string game = TESSERA_GAME_DIR;
    if (!exists((game + "/tessera.gme").c_str()))
        GTEST_SKIP() << "no generated tessera.gme";
    char start[1024];
    ASSERT_NE(getcwd(start, sizeof start), nullptr);
    ASSERT_EQ(chdir(game.c_str()), 0);
    load_music_list("tessera.gme");
    for (int position = 0; position < music_count(); position++) {
        play_music(position, 0);
        EXPECT_TRUE(wait_playing(1)) << music_file(position);
    }
    stop_music();
    ASSERT_EQ(chdir(start), 0);
    load_music_list((dir + "music_timer.gme").c_str());
}

} // namespace
