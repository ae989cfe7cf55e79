// glyph_offset FILE OBJECT CHARACTER: prints where, in an uncompressed
// datafile such as the build's fonts.dat, the glyph of CHARACTER in the font
// at position OBJECT begins (its width word), so that a test can damage it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string bytes;

uint32_t word(size_t at, int n)
{
    if (at + size_t(n) > bytes.size()) {
        std::fprintf(stderr, "glyph_offset: the file ends at %zu\n", at);
        std::exit(1);
    }
    uint32_t v = 0;
    for (int i = 0; i < n; i++)
        v = v << 8 | uint8_t(bytes[at + size_t(i)]);
    return v;
}

// The first object after at: past its properties to its type word.
size_t skip_properties(size_t at)
{
    while (word(at, 4) == 0x70726F70)   // "prop"
        at += 12 + word(at + 8, 4);
    return at;
}

size_t glyph(size_t font, uint32_t character)
{
    size_t at = font + 4;
    for (uint32_t ranges = word(font + 2, 2); ranges > 0; ranges--) {
        int depth = int(word(at, 1));
        uint32_t first = word(at + 1, 4), last = word(at + 5, 4);
        at += 9;
        for (uint32_t c = first; c <= last; c++) {
            if (c == character)
                return at;
            uint32_t w = word(at, 2), h = word(at + 2, 2);
            at += 4 + (depth == 1 || depth == 255 ? (w + 7) / 8 * h : w * h);
        }
    }
    std::fprintf(stderr, "glyph_offset: no glyph %u\n", character);
    std::exit(1);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: glyph_offset FILE OBJECT CHARACTER\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    size_t at = 12;
    for (int i = std::atoi(argv[2]); i > 0; i--) {
        at = skip_properties(at);
        at += 12 + word(at + 8, 4);
    }
    at = skip_properties(at);
    if (word(at, 4) != 0x464F4E54) {   // "FONT"
        std::fprintf(stderr, "glyph_offset: object %s is no font\n", argv[2]);
        return 1;
    }
    std::printf("%zu\n", glyph(at + 12, uint8_t(argv[3][0])));
    return 0;
}
