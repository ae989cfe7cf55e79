// Writes small Allegro datafiles for the tests: objects in order, each with
// optional properties, in the uncompressed format the loader reads.
#ifndef TESTS_UI_DATAFILE_WRITER_H
#define TESTS_UI_DATAFILE_WRITER_H

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace datafile {

using Bytes = std::vector<uint8_t>;

inline void put(Bytes &b, uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; i--)
        b.push_back(uint8_t(v >> (8 * i)));
}

inline uint32_t id(const char *t)
{
    return uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | uint32_t(t[3]);
}

struct Object {
    const char *type;
    Bytes data;
    std::map<std::string, std::string> props;
};

// A w x h bitmap at 32 bits (stored as R, G, B) of one colour.
inline Object bitmap(int w, int h, uint8_t r = 200, uint8_t g = 100, uint8_t b = 50)
{
    Bytes d;
    put(d, 32, 2);
    put(d, w, 2);
    put(d, h, 2);
    for (int i = 0; i < w * h; i++)
        d.insert(d.end(), {r, g, b});
    return {"BMP ", d, {}};
}

inline Object cursor(int w, int h, const char *hotx, const char *hoty)
{
    Object o = bitmap(w, h);
    if (hotx)
        o.props["HOTX"] = hotx;
    if (hoty)
        o.props["HOTY"] = hoty;
    return o;
}

// 256 entries of 6-bit values; entry i is (i/4, i/4, 63 - i/4), entry 0 not black.
inline Object palette()
{
    Bytes d;
    for (int i = 0; i < 256; i++)
        d.insert(d.end(), {uint8_t(i == 0 ? 40 : i / 4), uint8_t(i / 4), uint8_t(63 - i / 4), 0});
    return {"PAL ", d, {}};
}

inline Object sample()
{
    Bytes d;
    put(d, 8, 2);
    put(d, 22050, 2);
    put(d, 100, 4);
    d.insert(d.end(), 100, 128);
    return {"SAMP", d, {}};
}

// Characters 32 to last (none for 31), each glyph w x h; mono glyphs are
// solid, colour glyphs use palette index 128.
inline Object font(int w, int h, bool colour, int last = 126)
{
    Bytes d;
    put(d, 0, 2);
    put(d, 1, 2);
    d.push_back(colour ? 8 : 1);
    put(d, 32, 4);
    put(d, uint32_t(last), 4);
    for (int c = 32; c <= last; c++) {
        put(d, w, 2);
        put(d, h, 2);
        if (colour)
            d.insert(d.end(), size_t(w * h), 128);
        else
            d.insert(d.end(), size_t((w + 7) / 8 * h), 0xFF);
    }
    return {"FONT", d, {}};
}

inline void write(const std::string &path, const std::vector<Object> &objects)
{
    Bytes b;
    put(b, id("slh."), 4);
    put(b, id("ALL."), 4);
    put(b, uint32_t(objects.size()), 4);
    for (const Object &o : objects) {
        for (const auto &p : o.props) {
            put(b, id("prop"), 4);
            put(b, id(p.first.c_str()), 4);
            put(b, uint32_t(p.second.size()), 4);
            b.insert(b.end(), p.second.begin(), p.second.end());
        }
        put(b, id(o.type), 4);
        put(b, uint32_t(o.data.size()), 4);
        put(b, uint32_t(o.data.size()), 4);
        b.insert(b.end(), o.data.begin(), o.data.end());
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(b.data()),
                                                std::streamsize(b.size()));
}

} // namespace datafile

#endif
