// The structural check of datafiles: every kind of damage that makes
// Allegro's loader read past an object, short of it, or into memory it did
// not ask for is refused, and every file the game is given is accepted as
// it is (packed ones unpacked).
#include "display/datafile_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "display/theme_fixture.h"
#include "ui/datafile_writer.h"

namespace {

using fixture::Obj;
using fixture::id;

// A named object of the given four-letter type carrying raw data bytes.
Obj object(const char (&type)[5], const std::string &name, std::vector<uint8_t> data)
{
    Obj o = fixture::named(id(type), name);
    o.data = std::move(data);
    return o;
}

// An unpacked datafile: the slh. and ALL. words, then the object list, so the count word sits at
// byte 8, where type_at starts.
std::string encode(const std::vector<Obj> &objs)
{
    std::vector<uint8_t> out;
    fixture::put32(out, id("slh."));
    fixture::put32(out, id("ALL."));
    fixture::put_objects(out, objs);
    return std::string(out.begin(), out.end());
}

// An 8- or 16-bit sprite: its rows as stored, which fill its memory.
Obj sprite(const std::string &name, int bits, int w, int h, std::vector<uint8_t> rows)
{
    // The data opens with a 10-byte header, with bits, width and height as 16-bit words and the
    // row byte count as a 32-bit word, so rows start at data offset 10, which the damage cases
    // rely on.
    std::vector<uint8_t> d;
    fixture::put16(d, uint32_t(bits));
    fixture::put16(d, uint32_t(w));
    fixture::put16(d, uint32_t(h));
    fixture::put32(d, uint32_t(rows.size()));
    d.insert(d.end(), rows.begin(), rows.end());
    return object("RLE ", name, d);
}

Obj midi()
{
    std::vector<uint8_t> d;
    // One track of three bytes, the MIDI end-of-track event, then 31 empty tracks, 32 length words
    // in all.
    fixture::put16(d, 96);
    fixture::put32(d, 3);
    d.insert(d.end(), {0xFF, 0x2F, 0x00});
    for (int t = 1; t < 32; t++)
        fixture::put32(d, 0);
    return object("MIDI", "TUNE", d);
}

Obj from_writer(const datafile::Object &o, const std::string &name)
{
    Obj r = fixture::named(datafile::id(o.type), name);
    r.data = o.data;
    return r;
}

// One object of each kind the loader reads, a nested folder in a folder.
std::vector<Obj> small_objects()
{
    // The order must match the enum below, whose names index this list in the offset helpers.
    return {
        fixture::solid("PIC", 3, 2, fixture::FIELD),
        fixture::sprite("MAN", 4, 3, fixture::ROAD),
        fixture::folder("Tiles", {fixture::solid("A", 2, 2, fixture::CITY),
                                  fixture::folder("Odd", {fixture::solid("", 1, 1, fixture::CITY)})}),
        from_writer(datafile::font(5, 7, false), "MONO"),
        from_writer(datafile::font(4, 6, true), "COLOUR"),
        from_writer(datafile::sample(), "CLICK"),
        from_writer(datafile::palette(), "PAL"),
        midi(),
        // 3 x 2: a skip of one and two pixels, then three pixels.
        sprite("EIGHT", 8, 3, 2, {0xFF, 2, 7, 7, 0, 3, 9, 9, 9, 0}),
        // 2 x 1: one pixel, a skip of one, the end mark 0xF81F.
        sprite("SIXTEEN", 16, 2, 1, {1, 0, 0x34, 0x12, 0xFF, 0xFF, 0x1F, 0xF8}),
        object("DATA", "", {1, 2, 3}),
    };
}

enum { PIC, MAN, TILES, MONO, COLOUR, CLICK, PAL, TUNE, EIGHT, SIXTEEN, DATA };

size_t encoded_size(const Obj &o)
{
    std::vector<uint8_t> out;
    fixture::put_object(out, o);
    return out.size();
}

// Where the type word of the object at path (positions, outermost first)
// is, for a list whose count word is at at.
size_t type_at(const std::vector<Obj> &objs, std::vector<size_t> path, size_t at = 8)
{
    // Skips the count word, the encoded sizes of all earlier siblings, and the object's properties
    // at 12 bytes plus their text each; a deeper path also skips this object's type and two size
    // words to reach the nested count word. For {PIC} this gives 8 + 4 + PIC's property bytes.
    at += 4;
    size_t k = path.front();
    for (size_t i = 0; i < k; i++)
        at += encoded_size(objs[i]);
    for (const auto &p : objs[k].props)
        at += 12 + p.second.size();
    if (path.size() == 1)
        return at;
    path.erase(path.begin());
    return type_at(objs[k].children, path, at + 12);
}

// Data starts 12 bytes past the type word, after two size words: data_at - 8 is the stored size
// and data_at - 4 the unpacked size, which is negative for a packed chunk.
size_t data_at(std::vector<size_t> path) { return type_at(small_objects(), path) + 12; }

// Adds delta to the n-byte big-endian value at at, wrapping within 64 bits: adding -1 to 00 00 00
// 05 gives 00 00 00 04.
void add(std::string &b, size_t at, int n, int64_t delta)
{
    uint64_t v = 0;
    for (int i = 0; i < n; i++)
        v = v << 8 | uint8_t(b[at + i]);
    v += uint64_t(delta);
    for (int i = n - 1; i >= 0; i--, v >>= 8)
        b[at + i] = char(v);
}

// Writes the low n bytes of v big-endian at at.
void set(std::string &b, size_t at, int n, uint32_t v)
{
    for (int i = n - 1; i >= 0; i--, v >>= 8)
        b[at + i] = char(v);
}

bool accepted(const std::string &bytes)
{
    std::string loadable;
    return check_datafile(bytes, loadable);
}

TEST(DatafileCheck, TheSmallFileIsAcceptedAsItIs)
{
    std::string bytes = encode(small_objects()), loadable;
    ASSERT_TRUE(check_datafile(bytes, loadable));
    // An unpacked file is handed on byte for byte.
    EXPECT_EQ(loadable, bytes);
}

TEST(DatafileCheck, DamageToTheSmallFileIsRefused)
{
    // The mono font's glyphs: 5 x 7, one byte a row, from character 32.
    const size_t glyph_e = data_at({MONO}) + 4 + 9 + size_t('e' - 32) * (4 + 7);
    // The colour font's 4 x 6 glyphs take one byte a pixel, 24 bytes after their 4.
    const size_t colour_glyph = data_at({COLOUR}) + 4 + 9 + size_t('Q' - 32) * (4 + 4 * 6);
    // The size word of PIC's name property, just before its three bytes of text; the word before
    // it is the property's type.
    const size_t name_size = type_at(small_objects(), {PIC}) - 4 - 3;
    // Each case damages one field of a good copy; the count word is at byte 8, the two header
    // words are at bytes 0 and 4, and a bitmap's data opens with 16-bit depth, width and height at
    // +0, +2 and +4.
    const struct {
        const char *what;
        std::function<void(std::string &)> damage;
    } cases[] = {
        {"file count one more", [](std::string &b) { add(b, 8, 4, 1); }},
        {"file count one less", [](std::string &b) { add(b, 8, 4, -1); }},
        {"not a datafile", [](std::string &b) { b[0] = 'x'; }},
        {"not objects", [](std::string &b) { b[4] = 'x'; }},
        {"bitmap's stored size", [](std::string &b) { add(b, data_at({PIC}) - 8, 4, 1); }},
        {"bitmap's sizes one short",
         [](std::string &b) {
             // Both size words moved together still agree with each other, yet no longer fit the
             // bitmap the header describes.
             add(b, data_at({PIC}) - 8, 4, -1);
             add(b, data_at({PIC}) - 4, 4, -1);
         }},
        {"bitmap's sizes one long",
         [](std::string &b) {
             add(b, data_at({PIC}) - 8, 4, 1);
             add(b, data_at({PIC}) - 4, 4, 1);
         }},
        {"bitmap's width", [](std::string &b) { add(b, data_at({PIC}) + 2, 2, 1); }},
        {"bitmap's height", [](std::string &b) { add(b, data_at({PIC}) + 4, 2, -1); }},
        {"bitmap's depth 12", [](std::string &b) { set(b, data_at({PIC}), 2, 12); }},
        {"bitmap's depth -24", [](std::string &b) { set(b, data_at({PIC}), 2, 0xFFE8); }},
        {"sprite's size word", [](std::string &b) { add(b, data_at({MAN}) + 6, 4, 4); }},
        {"sprite's size word 0", [](std::string &b) { set(b, data_at({MAN}) + 6, 4, 0); }},
        {"sprite's height", [](std::string &b) { add(b, data_at({MAN}) + 4, 2, 1); }},
        {"sprite's run past the width",
         [](std::string &b) { b[data_at({EIGHT}) + 10] = char(0xFE); }},
        {"sprite's row without its end", [](std::string &b) { b[data_at({EIGHT}) + 14] = 1; }},
        {"16-bit sprite's run", [](std::string &b) { b[data_at({SIXTEEN}) + 10] = 3; }},
        {"32-bit sprite's run", [](std::string &b) { b[data_at({MAN}) + 10] = 5; }},
        {"nested count one more", [](std::string &b) { add(b, data_at({TILES}), 4, 1); }},
        {"nested count one less", [](std::string &b) { add(b, data_at({TILES}), 4, -1); }},
        {"nested file's sizes",
         [](std::string &b) {
             // Both size words of a nested datafile changed alike must still be refused, at the
             // outer level and at the inner one.
             add(b, data_at({TILES}) - 8, 4, 1);
             add(b, data_at({TILES}) - 4, 4, 1);
         }},
        {"file in a file's sizes",
         [](std::string &b) {
             add(b, data_at({TILES, 1}) - 8, 4, -1);
             add(b, data_at({TILES, 1}) - 4, 4, -1);
         }},
        {"glyph's width", [glyph_e](std::string &b) { add(b, glyph_e, 2, 4); }},
        {"glyph's height", [glyph_e](std::string &b) { add(b, glyph_e + 2, 2, 1); }},
        {"glyph's four bytes", [glyph_e](std::string &b) { set(b, glyph_e, 4, 0x4142FFFF); }},
        {"colour glyph's width", [colour_glyph](std::string &b) { add(b, colour_glyph, 2, 1); }},
        {"font's last character", [](std::string &b) { add(b, data_at({MONO}) + 9, 4, 1); }},
        {"font's first after its last",
         [](std::string &b) { set(b, data_at({MONO}) + 5, 4, 127); }},
        {"font without ranges", [](std::string &b) { set(b, data_at({MONO}) + 2, 2, 0); }},
        {"font range's depth", [](std::string &b) { b[data_at({COLOUR}) + 4] = 12; }},
        {"property's size",
         [name_size](std::string &b) { add(b, name_size, 4, 1); }},
        {"property's size vast",
         [name_size](std::string &b) { set(b, name_size, 4, 0x7FFFFFFF); }},
        {"property's type the end mark",
         [name_size](std::string &b) { set(b, name_size - 4, 4, 0xFFFFFFFF); }},
        {"object's type the end mark",
         [](std::string &b) { set(b, data_at({CLICK}) - 12, 4, 0xFFFFFFFF); }},
        {"sample's length", [](std::string &b) { add(b, data_at({CLICK}) + 4, 4, 1); }},
        {"sample's bits", [](std::string &b) { set(b, data_at({CLICK}), 2, 12); }},
        {"MIDI track's length", [](std::string &b) { set(b, data_at({TUNE}) + 2, 4, 0xFFFFFFFF); }},
        {"a byte after the last object", [](std::string &b) { b.push_back('\0'); }},
        {"packed chunk of the wrong size",
         [](std::string &b) { set(b, data_at({DATA}) - 4, 4, 0xFFFFFFFC); }},
    };
    const std::string good = encode(small_objects());
    for (const auto &c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        // Guards against a case whose damage changes nothing and so passes unseen.
        ASSERT_NE(bytes, good) << c.what;
        EXPECT_FALSE(accepted(bytes)) << c.what;
    }
    // Every prefix of the good file, from empty to one byte short, must be refused.
    for (size_t n = 0; n < good.size(); n++)
        ASSERT_FALSE(accepted(good.substr(0, n))) << "cut to " << n << " bytes";
}

// Objects whose sizes agree with their bytes, but which the loader or the
// drawing takes wrongly, or which ask too much of it.
TEST(DatafileCheck, ObjectsTheLoaderTakesWronglyAreRefused)
{
    // Wraps a body writer into a FONT object; the bodies here start with a 16-bit 0 and the range
    // count.
    auto font_with = [](std::function<void(std::vector<uint8_t> &)> body) {
        std::vector<uint8_t> d;
        body(d);
        return object("FONT", "", d);
    };
    // Writes depth, first and last, then one glyph per character with width, height and bytes
    // filled with 1: (w + 7) / 8 * h for depth 1 and w * h otherwise, so an 8 x 8 mono glyph is 8
    // bytes. c is 64-bit, so a last of 0x7FFFFFFF still ends the loop.
    auto range = [](std::vector<uint8_t> &d, int depth, int first, int last, int w, int h) {
        d.push_back(uint8_t(depth));
        fixture::put32(d, uint32_t(first));
        fixture::put32(d, uint32_t(last));
        for (int64_t c = first; c <= last; c++) {
            fixture::put16(d, uint32_t(w));
            fixture::put16(d, uint32_t(h));
            d.insert(d.end(), depth == 1 ? size_t((w + 7) / 8 * h) : size_t(w * h), 1);
        }
    };
    // Wraps a 1 x 1 bitmap in levels nested folders.
    auto deep = [](int levels) {
        Obj o = fixture::solid("", 1, 1, fixture::CITY);
        for (int i = 0; i < levels; i++)
            o = fixture::folder("", {o});
        return o;
    };
    Obj many_properties = fixture::solid("", 1, 1, fixture::CITY);
    // One property over the limit, as the loop runs to the limit inclusive.
    for (int i = 0; i <= DATAFILE_PROPERTY_LIMIT; i++)
        many_properties.props.push_back({id("XPOS"), "1"});
    Obj alpha_less = fixture::solid("", 2, 2, fixture::CITY);
    // The depth word becomes 0xFFF8, that is -8, and the data is cut to its 6 header bytes and 4
    // one-byte pixels, so the sizes agree with an 8-bit 2 x 2 image.
    alpha_less.data[1] = uint8_t(-8);
    alpha_less.data[0] = 0xFF;
    alpha_less.data.resize(6 + 4);
    const struct {
        const char *what;
        Obj obj;
    } cases[] = {
        {"mono and colour ranges", font_with([&](auto &d) {
             fixture::put16(d, 0);
             fixture::put16(d, 2);
             range(d, 1, 32, 40, 8, 8);
             range(d, 8, 41, 50, 8, 8);
         })},
        {"a glyph too wide", font_with([&](auto &d) {
             fixture::put16(d, 0);
             fixture::put16(d, 1);
             range(d, 1, 32, 33, DATAFILE_GLYPH_LIMIT + 1, 2);
         })},
        {"a font of the old kind", font_with([&](auto &d) {
             // A first word other than 0, followed by 224 glyphs of 8 bytes.
             fixture::put16(d, 8);
             d.insert(d.end(), 224 * 8, 0);
         })},
        {"a range up to the largest character", font_with([&](auto &d) {
             fixture::put16(d, 0);
             fixture::put16(d, 1);
             // A single 1 x 1 glyph at character 0x7FFFFFFF.
             range(d, 1, 0x7FFFFFFF, 0x7FFFFFFF, 1, 1);
         })},
        {"a range ending two before its start", font_with([&](auto &d) {
             fixture::put16(d, 0);
             fixture::put16(d, 1);
             // The last character is two below the first, so range writes no glyphs at all.
             range(d, 1, 32, 30, 0, 0);
         })},
        {"too many glyphs", font_with([&](auto &d) {
             fixture::put16(d, 0);
             fixture::put16(d, 1);
             // 0 to the limit inclusive is one glyph over the limit, each glyph of zero size.
             range(d, 1, 0, DATAFILE_FONT_GLYPH_LIMIT, 0, 0);
         })},
        {"8 bits with alpha", alpha_less},
        {"datafiles nested too deep", deep(DATAFILE_DEPTH_LIMIT + 1)},
        {"too many properties", many_properties},
    };
    // Each bad object follows a good 1 x 1 bitmap, so the refusal must come from the second
    // object.
    for (const auto &c : cases)
        EXPECT_FALSE(accepted(encode({fixture::solid("PIC", 1, 1, fixture::CITY), c.obj})))
            << c.what;
    // A nesting exactly at the depth limit is still accepted.
    EXPECT_TRUE(accepted(encode({deep(DATAFILE_DEPTH_LIMIT)})));
}

std::string read(const std::string &path)
{
    // A file that can't be opened reads as empty, which the test refuses with ASSERT_FALSE.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DatafileCheck, EveryFileTheGameIsGivenIsAcceptedAsItIs)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const char *name : {"deftheme.dat", "intrface.dat", "fonts.dat"})
        files.push_back({name, read(std::string(TESSERA_GAME_DIR) + "/" + name)});
    fixture::ThemeOptions six;
    six.colours = 6;
    // Six colours and up to two variants a pattern.
    six.variants = [](uint32_t p) { return int(p % 3); };
    files.push_back({"fixture theme", encode(fixture::theme())});
    files.push_back({"fixture theme of six colours", encode(fixture::theme(six))});
    for (const auto &f : files) {
        std::string loadable;
        ASSERT_FALSE(f.second.empty()) << f.first;
        EXPECT_TRUE(check_datafile(f.second, loadable)) << f.first;
        EXPECT_EQ(loadable, f.second) << f.first;
    }
}

// LZSS of nothing but literals: a flag byte of set bits before every eight.
std::string literals(const std::string &bytes)
{
    // Each group of eight bytes gets a flag byte of all set bits, marking eight literals; a short
    // last group keeps its 0xFF.
    std::string out;
    for (size_t i = 0; i < bytes.size(); i++) {
        if (i % 8 == 0)
            out.push_back(char(0xFF));
        out.push_back(bytes[i]);
    }
    return out;
}

TEST(DatafileCheck, PackedFilesAndChunksAreGivenUnpacked)
{
    const std::string plain = encode(small_objects());
    std::string loadable;
    // A packed file: slh!, then everything of the plain file from ALL. on as literals; the result
    // must carry the plain slh. header.
    ASSERT_TRUE(check_datafile("slh!" + literals(plain.substr(4)), loadable));
    EXPECT_EQ(loadable, plain);

    // A 4 x 1 bitmap whose last three pixels repeat the first: nine
    // literals, then nine bytes from 6 past the ring's start (4078).
    const std::string pixels = {0, 32, 0, 4, 0, 1, 'r', 'g', 'b'};
    // A flag byte 0xFF with eight literals, then flag 0x01: one literal 'b' and a reference F4 F6,
    // with offset 0xF4 | 0xF0 << 4 = 4084 and length 6 + 3 = 9, copying rgb three times over its
    // own output.
    std::string chunk = std::string(1, char(0xFF)) + pixels.substr(0, 8) + char(0x01) + 'b' +
                        char(0xF4) + char(0xF6);
    std::vector<Obj> objs = {object("BMP ", "PIC", {})};
    std::string packed = encode(objs);
    // The empty object ends in its two zero size words; they are cut and replaced by the chunk's
    // size and -18, an unpacked size that marks the chunk as packed and holding 18 bytes.
    size_t sizes = packed.size() - 8;
    packed.resize(sizes);
    std::vector<uint8_t> words;
    fixture::put32(words, uint32_t(chunk.size()));
    fixture::put32(words, uint32_t(-18));
    packed += std::string(words.begin(), words.end()) + chunk;
    ASSERT_TRUE(check_datafile(packed, loadable));
    objs[0].data.assign(pixels.begin(), pixels.end());
    // The expected 18 bytes: the 9 literals, then rgb three more times.
    for (int i = 0; i < 3; i++)
        objs[0].data.insert(objs[0].data.end(), {'r', 'g', 'b'});
    EXPECT_EQ(loadable, encode(objs));

    // Unpacked to one byte more or less than the chunk says.
    for (uint32_t size : {uint32_t(-17), uint32_t(-19)}) {
        std::string wrong = packed;
        set(wrong, sizes + 4, 4, size);
        EXPECT_FALSE(accepted(wrong)) << int32_t(size);
    }
}

TEST(DatafileCheck, ANestedDatafileIsFoundByItsPath)
{
    const std::vector<Obj> objs = small_objects();
    const std::string file = encode(objs);
    std::string found;
    // Paths match without regard to case, and the found datafile comes encoded with its own slh.
    // and ALL. header.
    ASSERT_TRUE(datafile_object(file, "Tiles", found));
    EXPECT_EQ(found, encode(objs[TILES].children));
    ASSERT_TRUE(datafile_object(file, "tiles/ODD", found));
    EXPECT_EQ(found, encode(objs[TILES].children[1].children));
    // Refused: a bitmap, a partial name, a folder not at the top, a bitmap inside a folder, a
    // trailing slash and an empty path.
    for (const char *path : {"PIC", "Tile", "Odd", "Tiles/A", "Tiles/Odd/", ""})
        EXPECT_FALSE(datafile_object(file, path, found)) << path;
}

}  // namespace
