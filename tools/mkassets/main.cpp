// mkassets OUTDIR FONTDIR: writes every data file of the game into OUTDIR.
#include <allegro.h>
#include <sys/stat.h>

#include <cstdio>
#include <exception>

#include "datafile_writer.h"
#include "fonts.h"
#include "interface_art.h"
#include "music.h"
#include "sound.h"
#include "theme.h"
#include "tilesets.h"

namespace {

void write_text(const std::string& path, const std::string& text) {
  write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The game description lists the tunes and effects by position.
void write_sounds(const std::string& out) {
  // Entries are numbered from 0 in vector order, the positions the game looks them up by.
  std::string gme = "; Tesseravale game description: music and sound effects by position\n[music]\n";
  // The result of mkdir is ignored, so existing folders are fine; a real failure shows up when
  // write_file throws.
  mkdir((out + "/music").c_str(), 0755);
  mkdir((out + "/sound").c_str(), 0755);
  int i = 0;
  for (const Tune& t : tunes()) {
    write_file(out + "/music/" + t.file, midi_file(t, compose(t)));
    gme += std::to_string(i++) + " music/" + t.file + "\n";
  }
  gme += "[sample]\n";
  i = 0;
  for (const Effect& e : game_effects()) {
    write_file(out + "/sound/" + e.file, wav_file(e.make()));
    gme += std::to_string(i++) + " sound/" + e.file + "\n";
  }
  write_text(out + "/tessera.gme", gme);
}

void generate(const std::string& out, const std::string& font_dir) {
  for (const TileSet& set : shipped_tilesets()) write_text(out + "/" + set.file, tileset_text(set));
  write_file(out + "/deftheme.dat", encode_datafile(theme_datafile()));
  write_file(out + "/fonts.dat", encode_datafile(fonts_datafile(font_dir)));
  // Comes after deftheme.dat, because the menu picture loads its tiles from that file.
  write_file(out + "/intrface.dat", encode_datafile(interface_datafile(font_dir, out + "/deftheme.dat")));
  write_sounds(out);
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 means bad usage, 1 any failure, and 0 success.
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkassets OUTDIR FONTDIR\n");
    return 2;
  }
  // SYSTEM_NONE starts Allegro with no display or input drivers, which is enough for memory
  // bitmaps.
  if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) {
    std::fprintf(stderr, "mkassets: cannot start Allegro\n");
    return 1;
  }
  try {
    // Any exception ends the run with its message, and files written before it stay on disk.
    mkdir(argv[1], 0755);
    generate(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkassets: %s\n", e.what());
    return 1;
  }
  return 0;
}
END_OF_MAIN()
