// mkassets OUTDIR FONTDIR: writes every data file of the game into OUTDIR.
#include <allegro.h>
#include <sys/stat.h>

#include <cstdio>
#include <exception>

#include "datafile_writer.h"
#include "theme.h"
#include "tilesets.h"

namespace {

void write_text(const std::string& path, const std::string& text) {
  write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void generate(const std::string& out) {
  for (const TileSet& set : shipped_tilesets()) write_text(out + "/" + set.file, tileset_text(set));
  write_file(out + "/deftheme.dat", encode_datafile(theme_datafile()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkassets OUTDIR FONTDIR\n");
    return 2;
  }
  if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) {
    std::fprintf(stderr, "mkassets: cannot start Allegro\n");
    return 1;
  }
  try {
    mkdir(argv[1], 0755);
    generate(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkassets: %s\n", e.what());
    return 1;
  }
  return 0;
}
END_OF_MAIN()
