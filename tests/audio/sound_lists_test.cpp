/*
 * Tests the parser for the game description file, whose [music] and [sample] sections hold lines
 * made of a number and an optional file name. Each test writes a text and loads both lists from
 * that one file. It then reads them back by position with music_count, music_entry, music_file,
 * sample_count and sample_file. A missing file is handled differently by the two loaders.
 */
#include "audio/sound_lists.h"
#include "fixtures.h"
#include "ui/temp_dir.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

class SoundLists : public ::testing::Test {
protected:
    std::string dir = temp_dir::make("sound_lists_test");
    std::string path = dir + "tessera.gme";

    void SetUp() override { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, nullptr), 0); }
    void TearDown() override { temp_dir::remove("sound_lists_test", dir); }

    // Both lists are read from the same file, so one text can test both sections.
    void load(const std::string &text)
    {
        fixtures::write_text(path, text);
        load_music_list(path.c_str());
        load_sample_list(path.c_str());
    }
};

// Turns the null that music_file returns for an entry without a file into a string that
// EXPECT_STREQ can compare.
const char *or_none(const char *s)
{
    return s ? s : "(none)";
}

TEST_F(SoundLists, EntriesGoByPositionWhateverTheirNumber)
{
    // The number is kept in each entry, but lookups go by order in the file, so position 0 holds
    // entry 5.
    load("[music]\n5 five.mid\n3 three.mid\n9 nine.mid\n"
         "[sample]\n7 click.wav\n2 tile.wav\n");
    ASSERT_EQ(music_count(), 3);
    struct { int number; const char *file; } music[] = {
        {5, "five.mid"}, {3, "three.mid"}, {9, "nine.mid"}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(music_entry(i)->number, music[i].number);
        EXPECT_STREQ(music_file(i), music[i].file);
    }
    ASSERT_EQ(sample_count(), 2);
    EXPECT_STREQ(sample_file(0), "click.wav");
    EXPECT_STREQ(sample_file(1), "tile.wav");
    // Past either end of a list, the lookups return null.
    EXPECT_EQ(music_entry(3), nullptr);
    EXPECT_EQ(music_file(-1), nullptr);
    EXPECT_EQ(sample_file(2), nullptr);
}

TEST_F(SoundLists, LinesAreCutTrimmedAndSkipped)
{
    load("; game description\n"
         "\n"
         "[music]\n"
         "0   spaced.mid  \n"          // leading blanks go, trailing stay
         "1 name.mid ; a comment\n"
         ";only a comment\n"
         "2\n"                         // no blank: no file
         "3 \t tabbed.mid\n"
         "4 dos.mid\r\n");
    // Blanks and tabs after the number are dropped. Text from ';' on is cut, but the blank before
    // it stays. A carriage return before the line end is dropped. A number with nothing after it
    // gives an entry without a file.
    struct { const char *file; } want[] = {
        {"spaced.mid  "}, {"name.mid "}, {"(none)"}, {"tabbed.mid"}, {"dos.mid"}};
    ASSERT_EQ(music_count(), 5);
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(or_none(music_file(i)), want[i].file) << i;
    // Comment lines and blank lines make no entry, so the bare "2" still lands at position 2.
    EXPECT_EQ(music_entry(2)->number, 2);
}

TEST_F(SoundLists, OnlyTheExactHeaderOpensASection)
{
    load("[music] \n0 blank_after.mid\n"
         "[Music]\n1 capital.mid\n"
         "[music]\n2 kept.mid\n"
         "[sample]\n0 effect.wav\n"
         "[other]\n9 neither.mid\n"
         "[music]\n3 again.mid\n");
    // A header with a trailing blank and "[Music]" open no section, so their lines are dropped, as
    // are those under [other]. A second [music] header adds to the list instead of starting it
    // again.
    ASSERT_EQ(music_count(), 2);
    EXPECT_STREQ(music_file(0), "kept.mid");
    EXPECT_STREQ(music_file(1), "again.mid");
    ASSERT_EQ(sample_count(), 1);
    EXPECT_STREQ(sample_file(0), "effect.wav");
}

TEST_F(SoundLists, EntriesPastSixteenAreDropped)
{
    std::string text = "[music]\n";
    for (int i = 0; i < 20; i++)
        text += std::to_string(i) + " m" + std::to_string(i) + ".mid\n";
    text += "[sample]\n";
    for (int i = 0; i < 20; i++)
        text += std::to_string(i) + " s" + std::to_string(i) + ".wav\n";
    load(text);
    // Of twenty lines in each section, only the first SOUND_LIST_MAX are kept, and the sixteenth
    // is at position 15.
    EXPECT_EQ(music_count(), SOUND_LIST_MAX);
    EXPECT_EQ(sample_count(), SOUND_LIST_MAX);
    EXPECT_STREQ(music_file(15), "m15.mid");
    EXPECT_STREQ(sample_file(15), "s15.wav");
    EXPECT_EQ(music_file(16), nullptr);
}

TEST_F(SoundLists, LoadingAgainReplacesTheLists)
{
    load("[music]\n0 a.mid\n1 b.mid\n[sample]\n0 a.wav\n");
    // The second text has no [sample] section, so the sample list is emptied instead of keeping
    // a.wav.
    load("[music]\n0 c.mid\n");
    EXPECT_EQ(music_count(), 1);
    EXPECT_STREQ(music_file(0), "c.mid");
    EXPECT_EQ(sample_count(), 0);
}

TEST_F(SoundLists, MissingFileEndsTheProgramOnlyForTheMusicList)
{
    std::string missing = dir + "no_such_dir/tessera.gme";
    load("[music]\n0 a.mid\n[sample]\n0 a.wav\n");
    // A missing file empties the sample list without ending the program, while load_music_list
    // ends the process with code 1, so that call runs inside a death test.
    load_sample_list(missing.c_str());
    EXPECT_EQ(sample_count(), 0);
    EXPECT_EXIT(load_music_list(missing.c_str()), ::testing::ExitedWithCode(1), "");
}

} // namespace
