// Allegro's datafile loader trusts every count and size in the file: one
// too large makes it write past what it allocated, ask for gigabytes or read
// the next object from the wrong place, and a load that fails half-way frees
// its own array twice. So the bytes are first read here, object by object,
// exactly as the loader will read them: every count, every declared size
// against the bytes that follow, every property, and the contents of each
// kind of object the loader knows (bitmaps, RLE sprites row by row, fonts
// glyph by glyph, samples, MIDI, nested datafiles), the rest as plain data.
// Plain byte parsing: nothing here needs Allegro.
#pragma once

#include <cstddef>
#include <string>

// Beyond these a file counts as damaged: the whole file (packed or not, and
// once unpacked), the depth of nested datafiles (the loader recurses on
// them), the properties of one object (it copies the whole list for each
// one it adds), and a font's ranges and glyphs, each glyph at most
// DATAFILE_GLYPH_LIMIT pixels wide and high.
const size_t DATAFILE_BYTE_LIMIT = size_t(64) << 20;
const int DATAFILE_DEPTH_LIMIT = 16;
const int DATAFILE_PROPERTY_LIMIT = 256;
const int DATAFILE_FONT_RANGE_LIMIT = 4096;
const int DATAFILE_FONT_GLYPH_LIMIT = 65536;
const int DATAFILE_GLYPH_LIMIT = 256;

// True when the loader can read all of bytes, and reads no more and no less
// than each object holds. loadable then holds the same datafile unpacked,
// as an uncompressed file: what the loader is given in place of bytes, so
// that it reads what was checked and not the output of its own decoder.
bool check_datafile(const std::string &bytes, std::string &loadable);

// The nested datafile at path ("Tiles" or "Tiles/Odd", each part the NAME of
// an object, in any case) inside a checked loadable file, as a loadable file
// of its own; false when there is none.
bool datafile_object(const std::string &loadable, const std::string &path, std::string &object);
