#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game_files.h"

// A second run of the generator writes the same bytes: peers must hold
// identical themes.
TEST(Generator, WritesIdenticalFilesOnEveryRun) {
  std::string dir = MKASSETS_SCRATCH_DIR;
  std::string cmd = "rm -rf '" + dir + "' && '" MKASSETS_BIN "' '" + dir + "' '" MKASSETS_FONT_DIR "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* f : {"deftheme.dat", "intrface.dat", "fonts.dat", "tessera.gme", "standard.tts", "traders.tts",
                        "music/menu.mid", "music/game4.mid", "sound/tile.wav", "sound/score.wav"}) {
    std::string again = read_text(dir + "/" + f);
    EXPECT_FALSE(again.empty()) << f;
    EXPECT_TRUE(again == read_text(game_path(f))) << f;
  }
}
