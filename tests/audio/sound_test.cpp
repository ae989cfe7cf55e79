/*
 * Tests sound setup, the ring of loaded effects, and the volume and music-mode controls, with
 * Allegro installed without a display and the silent drivers chosen by the settings file. SetUp
 * writes nine 8-bit WAV effects of 200 to 208 frames, so the length of a slot's sample tells which
 * effect it holds. play_sound loads an effect into the ring's next slot and moves the ring on; the
 * tests watch this through sample_ring_next_slot and sample_ring_slot. FreshProcess tests run
 * their bodies in a death-test child so that init_sound runs there before any earlier install.
 */
#include "audio/sound.h"
#include "audio/sound_lists.h"
#include "base/settings.h"
#include "fixtures.h"
#include "ui/temp_dir.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

// Allegro without a display, its silent drivers chosen by the settings file.
class Sound : public ::testing::Test {
protected:
    std::string dir = temp_dir::make("sound_test");

    void SetUp() override
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0);
        fixtures::write_text(dir + "sound_test.ini", "[sound]\ndigi_card = 0\nmidi_card = 0\n");
        set_config_file((dir + "sound_test.ini").c_str());
        std::string gme = "[sample]\n";
        for (int i = 0; i < 9; i++) {
            std::string wav = dir + "effect" + std::to_string(i) + ".wav";
            fixtures::write_wav(wav, 200 + i);
            gme += std::to_string(i) + " " + wav + "\n";
        }
        // Entry 9 names a file that is never written and entry 10 has no file, for the tests of
        // effects that cannot load.
        gme += "9 " + dir + "missing.wav\n10\n";
        fixtures::write_text(dir + "sound_test.gme", gme);
        load_sample_list((dir + "sound_test.gme").c_str());
        reset_settings();
    }

    void TearDown() override
    {
        reset_settings();
        temp_dir::remove("sound_test", dir);
    }
};

TEST_F(Sound, InstallsTheSilentDriversWithTheRing)
{
    EXPECT_EQ(init_sound(), 1);
    EXPECT_EQ(sound_is_installed(), 1);
    int caps = get_sound_caps();
    EXPECT_TRUE(caps & CAPS_DIGI);
    EXPECT_TRUE(caps & CAPS_MIDI);
    EXPECT_FALSE(caps & CAPS_CD);
    // The silent MIDI driver sets MIDI as the music mode and leaves CD off.
    EXPECT_EQ(caps & (MODE_MIDI | MODE_CD), MODE_MIDI);
    EXPECT_EQ(sample_ring_exists(), 1);
    // A fresh ring holds no sample in any of its SAMPLE_RING_SIZE slots.
    for (int i = 0; i < SAMPLE_RING_SIZE; i++)
        EXPECT_EQ(sample_ring_slot(i), nullptr);
}

TEST_F(Sound, NinthEffectTakesTheFirstSlotAgain)
{
    ASSERT_EQ(init_sound(), 1);
    // A second init_sound keeps the next-slot position, so the ring may start at any slot; slots
    // are counted from start and wrap with the modulo.
    int start = sample_ring_next_slot();
    for (int i = 0; i < 8; i++) {
        play_sound(i, 0);
        SAMPLE *s = sample_ring_slot((start + i) % SAMPLE_RING_SIZE);
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->len, unsigned(200 + i));
    }
    // Eight effects bring the next slot back round to start.
    EXPECT_EQ(sample_ring_next_slot(), start);
    play_sound(8, 0);
    SAMPLE *ninth = sample_ring_slot(start);
    ASSERT_NE(ninth, nullptr);
    // Effect 8, of 208 frames, takes over the slot that effect 0 held.
    EXPECT_EQ(ninth->len, 208u);   // the first sample is destroyed (the sanitizer build checks)
    EXPECT_EQ(sample_ring_next_slot(), (start + 1) % SAMPLE_RING_SIZE);
}

TEST_F(Sound, EffectsThatCannotLoadStillUseASlot)
{
    ASSERT_EQ(init_sound(), 1);
    // A missing file, an entry without a file, a position past the list.
    for (int position : {9, 10, 12}) {
        int slot = sample_ring_next_slot();
        play_sound(0, 0);
        ASSERT_NE(sample_ring_slot(slot), nullptr);
        play_sound(position, 0);
        // A load that fails still moves the ring on by one and leaves its slot empty, so each
        // round moves the next slot on by two.
        EXPECT_EQ(sample_ring_slot((slot + 1) % SAMPLE_RING_SIZE), nullptr) << position;
        EXPECT_EQ(sample_ring_next_slot(), (slot + 2) % SAMPLE_RING_SIZE) << position;
    }
}

TEST_F(Sound, PositionsOutsideTheListRangeDoNothing)
{
    ASSERT_EQ(init_sound(), 1);
    int slot = sample_ring_next_slot();
    // Positions below 0 or at SOUND_LIST_MAX and above leave the ring where it was, unlike 12,
    // which lies inside the range but past the list.
    for (int position : {-1, int(SOUND_LIST_MAX), 1000}) {
        play_sound(position, 0);
        EXPECT_EQ(sample_ring_next_slot(), slot) << position;
    }
}

TEST_F(Sound, InitAgainAndShutdownEmptyTheRing)
{
    ASSERT_EQ(init_sound(), 1);
    play_sound(0, 0);
    play_sound(1, 0);
    int next = sample_ring_next_slot();
    // Calling init_sound again empties every slot but keeps the next-slot position.
    ASSERT_EQ(init_sound(), 1);
    EXPECT_EQ(sample_ring_next_slot(), next);
    for (int i = 0; i < SAMPLE_RING_SIZE; i++)
        EXPECT_EQ(sample_ring_slot(i), nullptr);
    play_sound(2, 0);
    // free_samples empties the slots. Calling shutdown_sound twice in a row must cause no harm,
    // and the ring still exists afterwards.
    free_samples();
    EXPECT_EQ(sample_ring_slot(next), nullptr);
    play_sound(3, 0);
    shutdown_sound();
    shutdown_sound();
    for (int i = 0; i < SAMPLE_RING_SIZE; i++)
        EXPECT_EQ(sample_ring_slot(i), nullptr);
    EXPECT_EQ(sample_ring_exists(), 1);
}

TEST_F(Sound, VolumesAreKeptAndFollowTheMusicMode)
{
    ASSERT_EQ(init_sound(), 1);
    // The sound volume and the digital volume are one value. The music volume reads and writes the
    // MIDI volume in MIDI mode and the CD volume in mode 0.
    set_sound_volume(100);
    EXPECT_EQ(get_digi_volume(), 100);
    EXPECT_EQ(get_sound_volume(), 100);
    set_digi_volume(90);
    EXPECT_EQ(get_sound_volume(), 90);
    set_midi_volume(80);
    set_cd_volume(70);
    EXPECT_EQ(get_music_volume(), 80);
    set_music_volume(60);
    EXPECT_EQ(get_midi_volume(), 60);
    EXPECT_EQ(get_cd_volume(), 70);
    set_music_mode(0);
    EXPECT_EQ(get_music_volume(), 70);
    set_music_volume(50);
    EXPECT_EQ(get_cd_volume(), 50);
    EXPECT_EQ(get_midi_volume(), 60);
    // get_volume reports the digital and MIDI volumes whatever the music mode.
    int digi = 0, midi = 0;
    get_volume(&digi, &midi);
    EXPECT_EQ(digi, 90);
    EXPECT_EQ(midi, 60);
}

TEST_F(Sound, MusicModeNeedsItsDriver)
{
    ASSERT_EQ(init_sound(), 1);
    // Each case starts from the mode the case before it left. A request for CD keeps the current
    // mode, since there is no CD driver. A value with both bits set keeps only MIDI.
    struct { int mode, expect; } cases[] = {
        {MODE_CD, MODE_MIDI},   // no CD audio: unchanged
        {0, 0},
        {MODE_CD, 0},
        {MODE_MIDI, MODE_MIDI},
        {0x20, MODE_MIDI},      // not a mode
        {MODE_MIDI | MODE_CD, MODE_MIDI},
    };
    for (auto c : cases) {
        set_music_mode(c.mode);
        EXPECT_EQ(get_sound_caps() & (MODE_MIDI | MODE_CD), c.expect) << c.mode;
    }
}

TEST_F(Sound, NoMusicLeavesEffectsOnAndReportsTheCdVolume)
{
    // With both music bits cleared before init, the music mode is 0, so the music volume reports
    // the CD volume while effects still load.
    set_config_bits(MUSIC_MIDI | MUSIC_CD, 0);
    ASSERT_EQ(init_sound(), 1);
    EXPECT_EQ(get_sound_caps() & (MODE_MIDI | MODE_CD), 0);
    EXPECT_EQ(get_music_volume(), get_cd_volume());
    int slot = sample_ring_next_slot();
    play_sound(0, 0);
    EXPECT_NE(sample_ring_slot(slot), nullptr);
}

TEST_F(Sound, CdMusicWantedFindsNoCdAndStaysSilent)
{
    // CD music is wanted and MIDI is not, but no CD device exists, so the music mode ends as 0.
    set_config_bits(MUSIC_MIDI, 0);
    set_config_bits(MUSIC_CD, 1);
    ASSERT_EQ(init_sound(), 1);
    EXPECT_EQ(get_sound_caps() & (MODE_MIDI | MODE_CD), 0);
}

// These need a process that never installed sound.
class FreshProcess : public Sound {
protected:
    void SetUp() override
    {
        // The threadsafe style starts each death-test child by running the test binary again, so
        // the child has never installed sound before its body runs.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        Sound::SetUp();
    }
};

TEST_F(FreshProcess, NoSoundWantedInstallsNothing)
{
    // With sound off as well, init_sound returns 0 and builds no ring. play_sound and two
    // shutdowns must still cause no harm. The digital volume is still stored, and the music volume
    // reads 255.
    EXPECT_EXIT(
        {
            set_config_bits(MUSIC_MIDI | MUSIC_CD | SOUND_ON, 0);
            bool ok = init_sound() == 0 && !sound_is_installed() && !sample_ring_exists();
            play_sound(0, 0);
            set_digi_volume(10);
            ok = ok && get_digi_volume() == 10 && get_music_volume() == 255;
            shutdown_sound();
            shutdown_sound();
            std::exit(ok ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FreshProcess, NoMusicReportsTheBuiltInCdVolume)
{
    // In a process that set nothing before, the CD volume reported as the music volume is 128 and
    // the MIDI volume is 255.
    EXPECT_EXIT(
        {
            set_config_bits(MUSIC_MIDI | MUSIC_CD, 0);
            bool ok = init_sound() == 1 && get_music_volume() == 128 && get_midi_volume() == 255;
            std::exit(ok ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// Said once, on the error stream, and nothing else there.
TEST_F(FreshProcess, SilentDriversSaySoundIsOff)
{
    EXPECT_EXIT(
        {
            bool ok = init_sound() == 1;
            std::exit(ok ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "^Sound is off: no sound device\\.\n$");
}

TEST_F(FreshProcess, FailedInstallIsReportedAndLeavesSoundOff)
{
    EXPECT_EXIT(
        {
            set_config_int("sound", "digi_voices", 1000);
            bool ok = init_sound() == 0 && !sound_is_installed();
            play_sound(0, 0);
            std::exit(ok ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "Error initialising sound: ");
}

} // namespace

// The game description file and effects the build generates.
class GeneratedSound : public Sound {
protected:
    // The working directory is saved when the fixture is built, before SetUp changes it, so that
    // TearDown can go back to it.
    std::string start = std::filesystem::current_path();

    void SetUp() override
    {
        Sound::SetUp();
        if (!std::filesystem::exists(std::string(TESSERA_GAME_DIR) + "/tessera.gme"))
            GTEST_SKIP() << "no generated tessera.gme";
        // The lists are loaded with a relative path, from the game directory.
        std::filesystem::current_path(TESSERA_GAME_DIR);
        load_music_list("tessera.gme");
        load_sample_list("tessera.gme");
    }

    void TearDown() override
    {
        std::filesystem::current_path(start);
        Sound::TearDown();
    }
};

TEST_F(GeneratedSound, EveryEffectOfTheGameLoads)
{
    ASSERT_EQ(init_sound(), 1);
    // The generated game has five music entries and five effects, and each effect must fill the
    // slot it takes.
    EXPECT_EQ(music_count(), 5);
    ASSERT_EQ(sample_count(), 5);
    for (int position = 0; position < 5; position++) {
        int slot = sample_ring_next_slot();
        play_sound(position, 0);
        EXPECT_NE(sample_ring_slot(slot), nullptr) << sample_file(position);
    }
}
