/*
 * Serialises trees of DatObject into Allegro's uncompressed datafile layout. Each dat_* builder
 * packs one asset into big-endian payload bytes and wraps it with make, which adds a NAME property
 * when a name is given. dat_nested yields a FILE object whose payload is built from its children
 * only at encode time, by payload and encode_objects calling each other. encode_datafile writes
 * the two magic words and the root count before the objects, and write_file stores the bytes or
 * throws.
 */
#include "datafile_writer.h"

#include <cstdio>
#include <stdexcept>

namespace {

// Reads exactly the first four characters, so ids must be four long; "BMP " and "PAL " fill the
// fourth place with a space.
uint32_t id_of(const std::string& four) {
  return AL_ID(four[0], four[1], four[2], four[3]);
}

struct Bytes {
  std::vector<uint8_t> v;
  void u8(int x) { v.push_back(uint8_t(x)); }
  // Big-endian: 0x1234 gives bytes 12 34, and u8 keeps only the low byte of each part.
  void be16(int x) { u8(x >> 8); u8(x); }
  void be32(uint32_t x) { be16(int(x >> 16)); be16(int(x & 0xffff)); }
  // Little-endian, used only inside RLE rows and sample data: 0x1234 gives 34 12.
  void le16(int x) { u8(x); u8(x >> 8); }
  void le32(uint32_t x) { le16(int(x & 0xffff)); le16(int(x >> 16)); }
  void rgb(int c) { u8(getr32(c)); u8(getg32(c)); u8(getb32(c)); }
  void append(const std::vector<uint8_t>& o) { v.insert(v.end(), o.begin(), o.end()); }
};

DatObject make(const std::string& type, const std::string& name, std::vector<uint8_t> data) {
  DatObject o;
  o.type = id_of(type);
  if (!name.empty()) o.props.emplace_back("NAME", name);
  o.data = std::move(data);
  return o;
}

void encode_objects(Bytes& out, const std::vector<DatObject>& objs);

std::vector<uint8_t> payload(const DatObject& o) {
  // The data field of a FILE object is ignored; its bytes are the child count followed by the
  // children, encoded recursively.
  if (o.type != DAT_FILE) return o.data;
  Bytes b;
  b.be32(uint32_t(o.children.size()));
  encode_objects(b, o.children);
  return b.v;
}

// Properties come before their object, each as the property magic, the id, the value length and
// the raw bytes with no terminator.
void encode_objects(Bytes& out, const std::vector<DatObject>& objs) {
  for (const DatObject& o : objs) {
    for (const auto& [id, value] : o.props) {
      out.be32(DAT_PROPERTY);
      out.be32(id_of(id));
      out.be32(uint32_t(value.size()));
      out.v.insert(out.v.end(), value.begin(), value.end());
    }
    std::vector<uint8_t> data = payload(o);
    out.be32(o.type);
    out.be32(uint32_t(data.size()));
    // The format stores the packed size and then the unpacked size; with no packing both equal the
    // payload length.
    out.be32(uint32_t(data.size()));
    out.append(data);
  }
}

bool is_mask(int c) { return (c & 0xffffff) == MASK_COLOR_32; }

}  // namespace

DatObject dat_nested(const std::string& name, std::vector<DatObject> children) {
  DatObject o = make("FILE", name, {});
  o.children = std::move(children);
  return o;
}

DatObject dat_bitmap(const BITMAP* bmp, const std::string& name) {
  Bytes b;
  // Header of depth 32, width and height, then three bytes per pixel, row by row from the top
  // left.
  b.be16(32);
  b.be16(bmp->w);
  b.be16(bmp->h);
  for (int y = 0; y < bmp->h; y++)
    for (int x = 0; x < bmp->w; x++) b.rgb(_getpixel32(const_cast<BITMAP*>(bmp), x, y));
  return make("BMP ", name, b.v);
}

// Rows of runs: negative LE32 = transparent skip, positive = that many
// RGB pixels follow; each row ends with the 32-bit mask colour.
DatObject dat_rle(const BITMAP* bmp, const std::string& name) {
  Bytes rows;
  uint32_t entries = 0;
  BITMAP* src = const_cast<BITMAP*>(bmp);
  for (int y = 0; y < bmp->h; y++) {
    for (int x = 0; x < bmp->w;) {
      // A run is the longest stretch of pixels that are all mask or all not mask: a row of 2
      // magenta then 3 coloured pixels gives -2, then 3 followed by three RGB triples, then the
      // row end.
      bool mask = is_mask(_getpixel32(src, x, y));
      int run = 0;
      while (x + run < bmp->w && is_mask(_getpixel32(src, x + run, y)) == mask) run++;
      rows.le32(uint32_t(mask ? -run : run));
      entries++;
      for (int i = 0; !mask && i < run; i++, entries++) rows.rgb(_getpixel32(src, x + i, y));
      x += run;
    }
    rows.le32(MASK_COLOR_32);
    entries++;
  }
  Bytes b;
  b.be16(32);
  b.be16(bmp->w);
  b.be16(bmp->h);
  b.be32(entries * 4);
  b.append(rows.v);
  return make("RLE ", name, b.v);
}

DatObject dat_palette(const Palette& pal, const std::string& name) {
  Bytes b;
  for (const Rgb6& c : pal) {
    b.u8(c.r);
    b.u8(c.g);
    b.u8(c.b);
    b.u8(0);
  }
  return make("PAL ", name, b.v);
}

DatObject dat_font(const std::vector<FontRange>& ranges, const std::string& name) {
  Bytes b;
  b.be16(0);
  b.be16(int(ranges.size()));
  for (const FontRange& r : ranges) {
    // Depth 8 means one byte per pixel for colour ranges; 1 means packed bits for mono.
    b.u8(r.colour ? 8 : 1);
    b.be32(uint32_t(r.first));
    b.be32(uint32_t(r.first + int(r.glyphs.size()) - 1));
    for (const Glyph& g : r.glyphs) {
      b.be16(g.w);
      b.be16(g.h);
      if (r.colour) {
        b.v.insert(b.v.end(), g.pixels.begin(), g.pixels.end());
        continue;
      }
      // Mono rows pad to whole bytes with the leftmost pixel in the high bit: w 10 gives 2 bytes
      // per row, and pixel 9 sets 0x40 in the second.
      int stride = (g.w + 7) / 8;
      for (int y = 0; y < g.h; y++)
        for (int byte = 0; byte < stride; byte++) {
          int bits = 0;
          for (int i = 0; i < 8; i++) {
            int x = byte * 8 + i;
            if (x < g.w && g.pixels[size_t(y * g.w + x)]) bits |= 0x80 >> i;
          }
          b.u8(bits);
        }
    }
  }
  return make("FONT", name, b.v);
}

DatObject dat_sample(const std::vector<int16_t>& frames, int freq, const std::string& name) {
  Bytes b;
  b.be16(16);
  b.be16(freq);
  b.be32(uint32_t(frames.size()));
  // Shifts signed samples to unsigned: -32768 becomes 0, 0 becomes 0x8000 and 32767 becomes
  // 0xffff.
  for (int16_t s : frames) b.le16((s + 0x8000) & 0xffff);
  return make("SAMP", name, b.v);
}

DatObject with_prop(DatObject obj, const std::string& id, const std::string& value) {
  obj.props.emplace_back(id, value);
  return obj;
}

std::vector<uint8_t> encode_datafile(const std::vector<DatObject>& root) {
  Bytes b;
  b.be32(uint32_t(F_NOPACK_MAGIC));
  b.be32(DAT_MAGIC);
  b.be32(uint32_t(root.size()));
  encode_objects(b, root);
  return b.v;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs even after a short write, and either failure throws.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) throw std::runtime_error("cannot write " + path);
}
