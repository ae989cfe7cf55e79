/*
 * Tests how the music module picks tracks from a playlist, with Allegro installed without a system
 * driver and the silent sound drivers chosen by a settings file written in SetUp. The game
 * description lists five music entries: entries 0 and 1 name files that are never written, and
 * entries 2 to 4 have no file. Each test sets a playlist, calls play_next_music and reads
 * music_last_track. TearDown clears the playlist so that no test leaves one set for the next.
 */
#include "audio/music.h"
#include "audio/sound.h"
#include "audio/sound_lists.h"
#include "base/settings.h"
#include "rules/random.h"
#include "fixtures.h"
#include "ui/temp_dir.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Without a timer no track can play, so the tracks here name no loadable
// file: every pick stops the music and the next call picks again.
class Music : public ::testing::Test {
protected:
    std::string dir = temp_dir::make("music_test");

    void SetUp() override
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
        fixtures::write_text(dir + "music_test.ini", "[sound]\ndigi_card = 0\nmidi_card = 0\n");
        set_config_file((dir + "music_test.ini").c_str());
        // Position 1 names a file that does not exist and positions 2 to 4 name none, so no pick
        // of the game playlist can start a track.
        fixtures::write_text(dir + "music_test.gme",
                             "[music]\n0 " + dir + "none0.mid\n1 " + dir + "none1.mid\n2\n3\n4\n");
        load_music_list((dir + "music_test.gme").c_str());
        reset_settings();
        ASSERT_EQ(init_sound(), 1);
        // Seeding last fixes the random stream the picks draw from, so
        // PicksFollowTheSharedRandomStream can replay it from the start.
        seed_random(1);
    }

    void TearDown() override
    {
        set_playlist(nullptr);
        temp_dir::remove("music_test", dir);
    }
};

TEST_F(Music, GamePlaylistNeverRepeatsAnIndexTwiceInARow)
{
    set_playlist(game_playlist);
    int seen[5] = {};
    int last = music_last_track();
    for (int i = 0; i < 200; i++) {
        play_next_music();
        int track = music_last_track();
        ASSERT_GE(track, 1);
        ASSERT_LE(track, 4);
        // The first pick is compared with whatever music_last_track reported before any pick.
        EXPECT_NE(track, last) << "pick " << i;
        seen[track]++;
        last = track;
    }
    for (int t = 1; t <= 4; t++)
        EXPECT_GT(seen[t], 20) << t;
    EXPECT_EQ(music_playing(), 0);
}

TEST_F(Music, PicksFollowTheSharedRandomStream)
{
    set_playlist(game_playlist);
    play_next_music();
    int track = music_last_track();
    // Reseeding with 1 replays the stream from its start, and the loop redraws as the pick does,
    // skipping a value equal to the current track; for example, a random_real of 0.6 gives int(0.6
    // * 4 + 1.0) = 3.
    seed_random(1);
    int expect;
    do
        expect = int(random_real() * 4 + 1.0);
    while (expect == track);
    play_next_music();
    EXPECT_EQ(music_last_track(), expect);
}

TEST_F(Music, MenuPlaylistKeepsItsOneTrack)
{
    set_playlist(game_playlist);
    play_next_music();
    int last = music_last_track();
    set_playlist(menu_playlist);
    // Seeding with 7 twice makes first the number the stream gives next, unless the menu picks
    // draw from it.
    seed_random(7);
    uint32_t first = random_uint32();
    seed_random(7);
    for (int i = 0; i < 3; i++)
        play_next_music();
    // Picks from the menu playlist leave music_last_track at the game pick's value.
    EXPECT_EQ(music_last_track(), last);
    EXPECT_EQ(random_uint32(), first);   // the menu draws no number
}

TEST_F(Music, NothingHappensWithoutAPlaylistOrOutsideMidiMode)
{
    set_playlist(nullptr);
    int last = music_last_track();
    play_next_music();
    EXPECT_EQ(music_last_track(), last);

    set_playlist(game_playlist);
    // Mode 0 leaves MIDI music off, so every call below must leave the music stopped, including
    // the out-of-range positions -1 and SOUND_LIST_MAX.
    set_music_mode(0);
    EXPECT_EQ(music_playing(), 0);
    play_music(0, 0);
    play_music(-1, 0);
    play_music(SOUND_LIST_MAX, 0);
    stop_music();
    pause_music();
    resume_music();
    EXPECT_EQ(music_playing(), 0);
}

TEST_F(Music, PlaylistsHoldTheMenuAndGameTracks)
{
    // The first element of each playlist is its length: the menu holds one track, at position 0,
    // and the game holds four, at positions 1 to 4.
    EXPECT_EQ(menu_playlist[0], 1);
    EXPECT_EQ(menu_playlist[1], 0);
    EXPECT_EQ(game_playlist[0], 4);
    for (int i = 1; i <= 4; i++)
        EXPECT_EQ(game_playlist[i], i);
}

} // namespace
