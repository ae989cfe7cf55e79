// Drawing helpers over 32-bit Allegro memory bitmaps: colours, deterministic
// noise, outlines and sprites written as character art.
#pragma once
#include <allegro.h>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct BitmapDeleter {
  void operator()(BITMAP* b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

// Filled with the mask colour.
Bitmap new_bitmap(int w, int h);
// Packs a colour, nudging anything that 15/16-bit modes would take for the
// mask colour away from it.
int pack(Rgb c);
Rgb unpack(int c);
void put(BITMAP* bmp, int x, int y, Rgb c);
Rgb get(BITMAP* bmp, int x, int y);
bool opaque(BITMAP* bmp, int x, int y);

Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb c, double f);

uint32_t hash(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);
// In [-1, 1), from the hash.
double jitter(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);

// Smooth noise in [0, 1]: a hashed lattice, bilinearly interpolated.
double value_noise(double x, double y, uint32_t seed);

// A ball lit from the upper left (tree tops, grapes, knobs).
void ball(BITMAP* bmp, double cx, double cy, double r, Rgb base);

// Every mask pixel next to an opaque one (4-neighbourhood) takes the colour.
void outline(BITMAP* bmp, Rgb c);
// Materials of the interface: wood grain and parchment.
Rgb wood(int x, int y, uint32_t seed);
Rgb parchment(int x, int y);

// Character art: each character maps to a colour; ' ' and '.' stay mask.
using ArtColours = std::map<char, Rgb>;
Bitmap from_art(const std::vector<std::string>& rows, const ArtColours& colours);
