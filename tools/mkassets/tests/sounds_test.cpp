/*
 * Reads the game description tessera.gme as plain text and checks its two sections. [music] must
 * list five MIDI tunes numbered 0..4, each in format 0 and longer than a jingle. [sample] must
 * list five named 16-bit mono WAV effects, each shorter than a second. section() returns the
 * number and file name of each entry under one header.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "game_files.h"

namespace {

struct Entry {
  int number;
  std::string file;
};

// The game description read the way the sound module reads it.
std::vector<Entry> section(const std::string& header) {
  std::istringstream in(read_text(game_path("tessera.gme")));
  std::string line;
  bool inside = false;
  std::vector<Entry> out;
  while (std::getline(in, line)) {
    // Everything from ';' on is a comment; lines left empty are skipped.
    line = line.substr(0, line.find(';'));
    if (line.empty()) continue;
    if (line[0] == '[') {
      // Only a header equal to the wanted one turns collection on; any other header turns it off.
      inside = line == header;
      continue;
    }
    if (!inside) continue;
    size_t blank = line.find(' ');
    EXPECT_NE(blank, std::string::npos) << line;
    // The number is the leading integer, and the file name is everything after the first run of
    // blanks, trailing blanks included. For example, "1 sound/tile.wav" gives 1 and
    // "sound/tile.wav".
    out.push_back({std::stoi(line), line.substr(line.find_first_not_of(' ', blank))});
  }
  return out;
}

}  // namespace

TEST(GameDescription, IsPlainTextWithBothSections) {
  std::string text = read_text(game_path("tessera.gme"));
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find(" \n"), std::string::npos) << "trailing blanks stay in file names";
  EXPECT_NE(text.find("\n[music]\n"), std::string::npos);
  EXPECT_NE(text.find("\n[sample]\n"), std::string::npos);
}

TEST(GameDescription, ListsTheMenuAndFourGameTunes) {
  use_depth(32, COLORCONV_NONE);
  std::vector<Entry> music = section("[music]");
  ASSERT_EQ(music.size(), 5u);
  for (size_t i = 0; i < music.size(); i++) {
    SCOPED_TRACE(music[i].file);
    EXPECT_EQ(music[i].number, int(i));
    std::string bytes = read_text(game_path(music[i].file));
    ASSERT_GT(bytes.size(), 14u);
    EXPECT_EQ(bytes.substr(0, 4), "MThd");
    // Byte 9 is the low byte of the big-endian format field that follows "MThd" and the four-byte
    // header length.
    EXPECT_EQ(bytes[9], 0) << "format 0";
    MIDI* m = load_midi(game_path(music[i].file).c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_GT(m->track[0].len, 2000) << "a tune, not a jingle";
    destroy_midi(m);
  }
}

TEST(GameDescription, ListsFiveShortMonoEffects) {
  use_depth(32, COLORCONV_NONE);
  std::vector<Entry> samples = section("[sample]");
  ASSERT_EQ(samples.size(), 5u);
  const char* names[] = {"sound/nothing.wav", "sound/tile.wav", "sound/pawn.wav", "sound/refuse.wav", "sound/score.wav"};
  for (size_t i = 0; i < samples.size(); i++) {
    SCOPED_TRACE(samples[i].file);
    EXPECT_EQ(samples[i].file, names[i]);
    SAMPLE* s = load_sample(game_path(samples[i].file).c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->stereo, 0);
    EXPECT_EQ(s->bits, 16);
    EXPECT_GT(s->len, 0u);
    // Frames divided by frequency gives the duration in seconds.
    EXPECT_LT(1.0 * s->len / s->freq, 1.0);
    destroy_sample(s);
  }
}
