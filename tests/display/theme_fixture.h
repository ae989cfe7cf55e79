// Small theme datafiles written by the tests themselves, in Allegro's
// uncompressed datafile format, with cell graphics that depict their pattern.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

// Plain 8-bit channels, compared exactly.
struct Colour {
    int r, g, b;
    bool operator==(const Colour &o) const { return r == o.r && g == o.g && b == o.b; }
};

// Exact in 15, 16, 24 and 32 bits.
constexpr Colour MASK{255, 0, 255};
constexpr Colour FIELD{32, 128, 32};
constexpr Colour CITY{200, 160, 96};
constexpr Colour ROAD{128, 128, 128};

// Distinct for k below 31 * 63, and unlike the mask and the cell colours.
inline Colour overlay_colour(int k) { return {8 * (1 + k % 31), 4 * (1 + (k / 31) % 63), 40}; }

// Packs four characters big-endian, with the first character in the top byte.
constexpr uint32_t id(const char (&s)[5])
{
    return (uint32_t(s[0]) << 24) | (uint32_t(s[1]) << 16) | (uint32_t(s[2]) << 8) | uint32_t(s[3]);
}

// A datafile object in memory. put_object writes data for every type but FILE, and for FILE it
// writes the children instead.
struct Obj {
    uint32_t type;
    std::vector<std::pair<uint32_t, std::string>> props;
    std::vector<uint8_t> data;  // everything but FILE
    std::vector<Obj> children;  // FILE

    // Returns the first NAME property, or an empty string when there is none.
    std::string name() const
    {
        for (const auto &p : props)
            if (p.first == id("NAME"))
                return p.second;
        return "";
    }
};

// Big-endian, e.g. 0x01020304 is written as 01 02 03 04. put32le writes 04 03 02 01 and is used
// only for a sprite's per-row words.
inline void put32(std::vector<uint8_t> &v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}
inline void put16(std::vector<uint8_t> &v, uint32_t x)
{
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
inline void put32le(std::vector<uint8_t> &v, uint32_t x)
{
    for (int s = 0; s <= 24; s += 8)
        v.push_back(uint8_t(x >> s));
}

using Painter = std::function<Colour(int x, int y)>;

// An empty name adds no NAME property, so name() returns "" for the object.
inline Obj named(uint32_t type, const std::string &name)
{
    Obj o{type, {}, {}, {}};
    if (!name.empty())
        o.props.push_back({id("NAME"), name});
    return o;
}

// The body is three 16-bit values (32, width, height) followed by three bytes of RGB per pixel,
// row by row.
inline Obj bitmap(const std::string &name, int w, int h, const Painter &paint)
{
    Obj o = named(id("BMP "), name);
    put16(o.data, 32);
    put16(o.data, w);
    put16(o.data, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Colour c = paint(x, y);
            o.data.insert(o.data.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
        }
    return o;
}

inline Obj solid(const std::string &name, int w, int h, Colour c)
{
    return bitmap(name, w, h, [c](int, int) { return c; });
}

// An RLE sprite: one solid run per row.
inline Obj sprite(const std::string &name, int w, int h, Colour c)
{
    Obj o = named(id("RLE "), name);
    put16(o.data, 32);
    put16(o.data, w);
    put16(o.data, h);
    // For a 12 x 18 sprite this writes 4 * 18 * 14 = 1008.
    put32(o.data, uint32_t(4 * h * (w + 2)));
    for (int y = 0; y < h; y++) {
        put32le(o.data, uint32_t(w));
        for (int x = 0; x < w; x++)
            o.data.insert(o.data.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
        put32le(o.data, 0x00FF00FF);
    }
    return o;
}

// Only the children are set here. The body is built from them when the object is written.
inline Obj folder(const std::string &name, std::vector<Obj> children)
{
    Obj o = named(id("FILE"), name);
    o.children = std::move(children);
    return o;
}

// Returns the first object with the name, or null. The pointer is invalidated if the vector is
// later resized.
inline Obj *find(std::vector<Obj> &objs, const std::string &name)
{
    for (auto &o : objs)
        if (o.name() == name)
            return &o;
    return nullptr;
}

// Declared ahead because put_object and put_objects call each other for nested folders.
inline void put_objects(std::vector<uint8_t> &out, const std::vector<Obj> &objs);

// Each property is written as the "prop" tag, its id, its length and its bytes. The type and the
// body's size written twice follow, then the body.
inline void put_object(std::vector<uint8_t> &out, const Obj &o)
{
    for (const auto &p : o.props) {
        put32(out, id("prop"));
        put32(out, p.first);
        put32(out, uint32_t(p.second.size()));
        out.insert(out.end(), p.second.begin(), p.second.end());
    }
    std::vector<uint8_t> body = o.data;
    if (o.type == id("FILE")) {
        body.clear();
        put_objects(body, o.children);
    }
    put32(out, o.type);
    put32(out, uint32_t(body.size()));
    put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

inline void put_objects(std::vector<uint8_t> &out, const std::vector<Obj> &objs)
{
    put32(out, uint32_t(objs.size()));
    for (const auto &o : objs)
        put_object(out, o);
}

// Two header ids and then the top-level object list. The whole file is built in memory and written
// in one call.
inline void write(const std::string &path, const std::vector<Obj> &objs)
{
    std::vector<uint8_t> out;
    put32(out, id("slh."));
    put32(out, id("ALL."));
    put_objects(out, objs);
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

// What a cell of this layer-0 pattern shows at (x, y), in the cell's frame:
// city quadrants, roads four pixels wide from the centre to each side.
inline Colour depict(uint32_t pattern, int x, int y)
{
    // The low four bits are roads: 0x01 the lower half of the vertical strip, 0x02 the left half
    // of the horizontal strip, 0x04 the upper half and 0x08 the right half. Any road bit also
    // paints the 4 x 4 centre. The high four bits fill quadrants: 0x10 bottom right, 0x20 bottom
    // left, 0x40 top left and 0x80 top right. For pattern 0x11, (7, 12) is ROAD and (12, 12) is
    // CITY.
    bool mid_x = x >= 6 && x <= 9, mid_y = y >= 6 && y <= 9;
    bool road = (pattern & 0x0f) && mid_x && mid_y;
    road |= (pattern & 0x01) && mid_x && y >= 8;
    road |= (pattern & 0x02) && mid_y && x < 8;
    road |= (pattern & 0x04) && mid_x && y < 8;
    road |= (pattern & 0x08) && mid_y && x >= 8;
    if (road)
        return ROAD;
    uint32_t corner = x >= 8 ? (y >= 8 ? 0x10 : 0x80) : (y >= 8 ? 0x20 : 0x40);
    return pattern & corner ? CITY : FIELD;
}

inline Obj cell_graphic(uint32_t pattern)
{
    return bitmap("", 16, 16, [pattern](int x, int y) { return depict(pattern, x, y); });
}

// "%X_DAT" turns 0x1A into "1A_DAT", and "%08X" turns 0x10 into "00000010".
inline std::string hex_name(uint32_t value, const char *format)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// All variants are identical copies of the pattern's graphic.
inline Obj pattern_folder(uint32_t pattern, int variants)
{
    std::vector<Obj> bitmaps(variants, cell_graphic(pattern));
    return folder(hex_name(pattern, "%X_DAT"), bitmaps);
}

// Each name carries one leading character, which the tests expect the loader to drop.
const char *const colour_names[8] = {"0Red",   "1Blue", "2Orange", "3Purple",
                                     "4Green", "5Grey", "6Pink",   "7White"};

// Overlays of the Bonus folder and their sizes.
struct Overlay {
    uint32_t flag;
    int w, h;
};
// The order matters: an entry's index picks its colour through overlay_colour, and a test erases
// entry 14 as the bitmap for 0x20.
const Overlay overlays[] = {
    {0x8000, 30, 30},  {0x4000, 28, 28},  {0x10, 16, 16},    {0x1, 16, 16},
    {0x10000, 16, 16}, {0x20000, 16, 16}, {0x30000, 16, 16}, {0x40000, 16, 16},
    {0x80000, 16, 16}, {0x2, 20, 20},     {0x4, 22, 22},     {0x6, 24, 24},
    {0x2000, 16, 16},  {0x1000, 16, 16},  {0x20, 26, 26},
};

// Precondition: flag is one of the entries in overlays.
inline Colour bonus_colour(uint32_t flag)
{
    int i = 0;
    while (overlays[i].flag != flag)
        i++;
    return overlay_colour(i);
}

// The names are the flags as eight hex digits. They are built with solid, so they are bitmaps, not
// RLE sprites.
inline Obj bonus_folder()
{
    std::vector<Obj> sprites;
    for (const auto &o : overlays)
        sprites.push_back(solid(hex_name(o.flag, "%08X"), o.w, o.h, bonus_colour(o.flag)));
    return folder("Bonus", sprites);
}

// Goods: a backdrop and three icons that cover only the cell's middle.
inline Colour goods_colour(int kind) { return overlay_colour(100 + kind); }

// Kind 0 is a full backdrop. The other kinds draw an 8 x 8 centre square on the magenta mask
// colour.
inline Obj goods_bitmap(int kind)
{
    Colour c = goods_colour(kind);
    if (kind == 0)
        return solid("", 16, 16, c);
    return bitmap("", 16, 16, [c](int x, int y) {
        return x >= 4 && x < 12 && y >= 4 && y < 12 ? c : MASK;
    });
}

struct ThemeOptions {
    // The number of Men folders. Names cycle through colour_names modulo 8, so 11 folders repeat
    // names.
    int colours = 8;
    // Which layer-0 patterns "Common" offers, and how many variants each has.
    std::function<int(uint32_t pattern)> variants = [](uint32_t) { return 1; };
};

// Builds the seven top-level folders. The overlay_colour keys used (100+, 200 + 4c + k, 300 to
// 313, 400 to 402) keep every fixture colour distinct.
inline std::vector<Obj> theme(const ThemeOptions &opt = {})
{
    std::vector<Obj> men;
    for (int c = 0; c < opt.colours; c++) {
        std::vector<Obj> kinds;
        for (int k = 0; k < 4; k++)
            kinds.push_back(sprite("", 12, 18, overlay_colour(200 + 4 * c + k)));
        men.push_back(folder(colour_names[c % 8], kinds));
    }
    std::vector<Obj> attributes, shadows, goods, common;
    for (int i = 0; i < 6; i++)
        attributes.push_back(sprite("", 12, 18, overlay_colour(300 + i)));
    for (int k = 0; k < 4; k++) {
        shadows.push_back(sprite("", 12, 18, overlay_colour(310 + k)));
        goods.push_back(goods_bitmap(k));
    }
    // Patterns 0 to 255 cover every mix of the four road bits and the four corner bits. By default
    // each gets one variant, so Common holds 256 folders whose index equals their pattern.
    for (uint32_t p = 0; p < 256; p++)
        if (int n = opt.variants(p))
            common.push_back(pattern_folder(p, n));
    return {
        folder("Flags", {solid("", 16, 24, overlay_colour(400))}),
        folder("Goods", goods),
        folder("MenAttributes", attributes),
        folder("MenShadow", shadows),
        folder("Men", men),
        folder("MapUI", {solid("TILE", 48, 48, overlay_colour(401)),
                         solid("GRID", 48, 48, overlay_colour(402))}),
        folder("Tiles", {folder("Odd", {}), folder("Even", {}), folder("Common", common),
                         bonus_folder()}),
    };
}

}  // namespace fixture
