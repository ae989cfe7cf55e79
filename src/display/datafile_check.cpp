#include "display/datafile_check.h"

#include <cstdint>

namespace {

constexpr uint32_t id(const char (&t)[5])
{
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
           uint32_t(uint8_t(t[2])) << 8 | uint32_t(uint8_t(t[3]));
}

const uint32_t NOPACK_MAGIC = id("slh."), PACK_MAGIC = id("slh!"), DAT_MAGIC = id("ALL.");
const uint32_t PROPERTY = id("prop"), NAME = id("NAME"), END = 0xFFFFFFFF;
const uint32_t FILE_OBJECT = id("FILE"), BITMAP = id("BMP "), RLE_SPRITE = id("RLE "),
               COMPILED_SPRITE = id("CMP "), XCOMPILED_SPRITE = id("XCMP"), FONT = id("FONT"),
               SAMPLE = id("SAMP"), MIDI = id("MIDI");
const int MIDI_TRACKS = 32;

// The bytes [at, end) of a buffer; a read past end fails it for good.
struct READER {
    const unsigned char *bytes;
    size_t at, end;
    bool ok;

    bool take(size_t n)
    {
        ok = ok && end - at >= n;
        if (ok)
            at += n;
        return ok;
    }
    uint32_t big(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n && take(1); i++)
            v = v << 8 | bytes[at - 1];
        return ok ? v : 0;
    }
    uint32_t little(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n && take(1); i++)
            v |= uint32_t(bytes[at - 1]) << (8 * i);
        return ok ? v : 0;
    }
    bool done() const { return ok && at == end; }
    // The next n bytes as a reader of their own, taken from this one.
    READER part(size_t n)
    {
        READER p{bytes, at, at, false};
        p.ok = take(n);
        p.end = at;
        return p;
    }
};

READER reader(const std::string &s)
{
    return {reinterpret_cast<const unsigned char *>(s.data()), 0, s.size(), true};
}

void put32(std::string &out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out[at + i] = char(v >> (24 - 8 * i));
}

void put32(std::string &out, uint32_t v)
{
    out.append(4, '\0');
    put32(out, out.size() - 4, v);
}

// Allegro's LZSS: a flag byte for every eight items, a set bit for a literal
// byte, a clear one for 3 to 18 bytes from a 4096-byte ring, by a 12-bit
// position and a 4-bit length. Stops where the bytes end, as the loader
// does; false once more than limit bytes come out.
bool unpack(READER in, size_t limit, std::string &out)
{
    unsigned char ring[4096] = {};
    unsigned r = 4096 - 18, flags = 0;
    auto emit = [&](unsigned char c) {
        ring[r] = c;
        r = (r + 1) & 4095;
        out.push_back(char(c));
    };
    while (out.size() <= limit) {
        if (((flags >>= 1) & 256) == 0) {
            flags = in.big(1) | 0xFF00;
            if (!in.ok)
                break;
        }
        if (flags & 1) {
            unsigned char c = in.big(1);
            if (!in.ok)
                break;
            emit(c);
            continue;
        }
        unsigned i = in.big(1), j = in.big(1);
        if (!in.ok)
            break;
        i |= (j & 0xF0) << 4;
        for (unsigned k = 0; k <= (j & 0x0F) + 2; k++)
            emit(ring[(i + k) & 4095]);
    }
    return out.size() <= limit;
}

// Bytes per pixel of an image whose depth word is bits, or 0 for a depth
// the loader cannot convert (its load fails, and frees twice): 32 bits are
// stored as red, green, blue, with alpha when the depth is negative.
size_t pixel_bytes(int bits)
{
    switch (bits) {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
    case 32:
        return 3;
    case -32:
        return 4;
    }
    return 0;
}

bool check_bitmap(READER &r)
{
    size_t pixel = pixel_bytes(int16_t(r.big(2)));
    size_t w = r.big(2), h = r.big(2);
    return pixel && r.take(w * h * pixel) && r.done();
}

// The loader copies the runs of each row, up to its end mark, into a block
// of the size word's bytes, and the drawing walks them against the width: a
// row's runs cover the width exactly and the rows fill the block exactly.
// Runs are signed words of one byte (8 bits, end mark 0), two (15 and 16
// bits) or four (24 and 32 bits): a negative one skips pixels, a positive
// one has that many pixels follow, stored as in a bitmap.
bool check_rle_sprite(READER &r)
{
    int bits = int16_t(r.big(2));
    size_t file_pixel = pixel_bytes(bits);
    int64_t w = r.big(2), h = r.big(2);
    uint64_t size = r.big(4), written = 0;
    if (!file_pixel || size > INT32_MAX)
        return false;
    int word = bits == 8 ? 1 : bits <= 16 && bits > 0 ? 2 : 4;
    uint32_t eol = word == 1 ? 0 : word == 2 ? 0xF81F : 0xFF00FF;
    for (int64_t y = 0; y < h && r.ok; y++) {
        int64_t covered = 0;
        for (uint32_t c; (c = r.little(word)) != eol && r.ok && covered <= w;) {
            int64_t run = word == 1 ? int8_t(c) : word == 2 ? int16_t(c) : int32_t(c);
            // A 15-bit sprite ends its rows in memory with 0x7C1F: a run of
            // that length would read as the end of the row when drawn.
            if (bits == 15 && c == 0x7C1F)
                return false;
            written += word;
            if (run > 0) {
                r.take(size_t(run) * file_pixel);
                written += uint64_t(run) * word;
            }
            covered += run < 0 ? -run : run;
        }
        written += word;
        if (covered != w)
            return false;
    }
    return r.done() && written == size;
}

// Only the current form (a zero word, then ranges), and every range of one
// kind: the loader keeps one set of font functions for all of them. A range
// may hold no glyphs (its last character the one before its first), as an
// image grabbed as a font without any is written; one ending further back
// has the loader ask for a negative count of them.
bool check_font(READER &r)
{
    uint32_t ranges = r.big(2) == 0 ? r.big(2) : 0;
    if (ranges == 0 || ranges > uint32_t(DATAFILE_FONT_RANGE_LIMIT))
        return false;
    int64_t glyphs = 0;
    bool first_mono = false;
    for (uint32_t i = 0; i < ranges && r.ok; i++) {
        int depth = r.big(1);
        bool mono = depth == 1 || depth == 255;
        size_t pixel = mono ? 0 : pixel_bytes(depth == 0 ? 8 : depth);
        if (i == 0)
            first_mono = mono;
        int64_t begin = int32_t(r.big(4)), last = int32_t(r.big(4));
        glyphs += last - begin + 1;
        if ((!mono && !pixel) || mono != first_mono || begin < 0 || last < begin - 1 ||
            last == INT32_MAX || glyphs > DATAFILE_FONT_GLYPH_LIMIT)
            return false;
        for (int64_t c = begin; c <= last && r.ok; c++) {
            size_t w = r.big(2), h = r.big(2);
            if (w > size_t(DATAFILE_GLYPH_LIMIT) || h > size_t(DATAFILE_GLYPH_LIMIT))
                return false;
            r.take(mono ? (w + 7) / 8 * h : w * h * pixel);
        }
    }
    return r.done();
}

// 8 or 16 bits, stereo when the word is negative, a frequency, the length.
bool check_sample(READER &r)
{
    int bits = int16_t(r.big(2));
    size_t channels = bits < 0 ? 2 : 1;
    bits = bits < 0 ? -bits : bits;
    r.big(2);
    size_t length = r.big(4);
    return (bits == 8 || bits == 16) && r.take(length * channels * size_t(bits / 8)) && r.done();
}

bool check_midi(READER &r)
{
    r.big(2);
    for (int t = 0; t < MIDI_TRACKS && r.ok; t++) {
        int32_t length = int32_t(r.big(4));
        if (length < 0)
            return false;
        r.take(size_t(length));
    }
    return r.done();
}

bool check_contents(uint32_t type, READER &r)
{
    if (type == BITMAP || type == COMPILED_SPRITE || type == XCOMPILED_SPRITE)
        return check_bitmap(r);
    if (type == RLE_SPRITE)
        return check_rle_sprite(r);
    if (type == FONT)
        return check_font(r);
    if (type == SAMPLE)
        return check_sample(r);
    if (type == MIDI)
        return check_midi(r);
    // Palettes too: the loader reads them as plain data.
    return r.take(r.end - r.at);
}

// The loadable file as it grows, and the bytes unpacked for it so far.
struct CHECK {
    std::string out;
    size_t unpacked;
};

bool check_objects(READER &r, uint32_t count, int depth, CHECK &c);

// The object's chunk: its bytes, or its bytes unpacked into unpacked.
bool chunk(READER &r, READER &data, std::string &unpacked, CHECK &c)
{
    uint32_t stored = r.big(4), size = r.big(4);
    if (int32_t(size) >= 0) {
        data = r.part(size);
        return data.ok && stored == size;
    }
    size = uint32_t(-int64_t(int32_t(size)));
    READER packed = r.part(stored);
    if (!packed.ok || size > DATAFILE_BYTE_LIMIT - c.unpacked || !unpack(packed, size, unpacked) ||
        unpacked.size() != size)
        return false;
    c.unpacked += size;
    data = reader(unpacked);
    return true;
}

// One object with the properties before it, added to the loadable file as
// the loader is given it.
bool check_object(READER &r, int depth, CHECK &c)
{
    std::string &out = c.out;
    uint32_t type = r.big(4);
    for (int n = 0; type == PROPERTY && r.ok; n++) {
        size_t from = r.at - 4;
        uint32_t property = r.big(4), size = r.big(4);
        if (n == DATAFILE_PROPERTY_LIMIT || property == END || !r.take(size))
            return false;
        out.append(reinterpret_cast<const char *>(r.bytes) + from, r.at - from);
        type = r.big(4);
    }
    READER data{};
    std::string unpacked;
    if (!r.ok || type == END || !chunk(r, data, unpacked, c))
        return false;
    put32(out, type);
    size_t sizes = out.size();
    out.append(8, '\0');
    if (type == FILE_OBJECT) {
        uint32_t count = data.big(4);
        put32(out, count);
        if (!data.ok || !check_objects(data, count, depth + 1, c))
            return false;
    } else {
        size_t from = data.at;
        if (!check_contents(type, data))
            return false;
        out.append(reinterpret_cast<const char *>(data.bytes) + from, data.at - from);
    }
    if (out.size() > DATAFILE_BYTE_LIMIT)
        return false;
    uint32_t length = uint32_t(out.size() - sizes - 8);
    put32(out, sizes, length);
    put32(out, sizes + 4, length);
    return true;
}

// Exactly count objects, and nothing after them.
bool check_objects(READER &r, uint32_t count, int depth, CHECK &c)
{
    if (depth > DATAFILE_DEPTH_LIMIT)
        return false;
    for (uint32_t i = 0; i < count; i++)
        if (!check_object(r, depth, c))
            return false;
    return r.done();
}

bool same_name(const std::string &a, const unsigned char *b, size_t n)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (lower(a[i]) != lower(char(b[i])))
            return false;
    return true;
}

// The contents of the first of count checked objects that has the NAME, if
// it is a nested datafile.
bool find_folder(READER &r, uint32_t count, const std::string &name, READER &folder)
{
    for (uint32_t i = 0; i < count && r.ok; i++) {
        bool named = false;
        uint32_t type;
        while ((type = r.big(4)) == PROPERTY) {
            uint32_t property = r.big(4);
            READER value = r.part(r.big(4));
            named = named || (property == NAME && value.ok &&
                              same_name(name, value.bytes + value.at, value.end - value.at));
        }
        r.take(4);
        READER data = r.part(r.big(4));
        if (named) {
            folder = data;
            return type == FILE_OBJECT && data.ok;
        }
    }
    return false;
}

}  // namespace

bool check_datafile(const std::string &bytes, std::string &loadable)
{
    loadable.clear();
    READER file = reader(bytes);
    uint32_t magic = file.big(4);
    std::string unpacked;
    if (bytes.size() > DATAFILE_BYTE_LIMIT || (magic != PACK_MAGIC && magic != NOPACK_MAGIC))
        return false;
    if (magic == PACK_MAGIC) {
        if (!unpack(file, DATAFILE_BYTE_LIMIT, unpacked))
            return false;
        file = reader(unpacked);
    }
    if (file.big(4) != DAT_MAGIC)
        return false;
    uint32_t count = file.big(4);
    CHECK c{{}, unpacked.size()};
    c.out.reserve(bytes.size() + unpacked.size());
    put32(c.out, NOPACK_MAGIC);
    put32(c.out, DAT_MAGIC);
    put32(c.out, count);
    if (!file.ok || !check_objects(file, count, 0, c))
        return false;
    loadable = std::move(c.out);
    return true;
}

bool datafile_object(const std::string &loadable, const std::string &path, std::string &object)
{
    READER r = reader(loadable);
    r.take(8);
    for (size_t from = 0;;) {
        size_t slash = path.find('/', from);
        READER folder{};
        uint32_t count = r.big(4);
        if (!find_folder(r, count, path.substr(from, slash - from), folder))
            return false;
        if (slash == std::string::npos) {
            object = loadable.substr(0, 8);
            object.append(reinterpret_cast<const char *>(folder.bytes) + folder.at,
                          folder.end - folder.at);
            return true;
        }
        r = folder;
        from = slash + 1;
    }
}
