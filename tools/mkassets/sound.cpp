/*
 * Synthesises the game's sound effects as sums of exponentially decaying sine voices and
 * low-passed noise bursts. Each generator mixes into a silent buffer of doubles. finish() then
 * scales it to a fixed 16-bit peak with a short fade-in. game_effects() pairs file names with the
 * generators, and wav_file() wraps the samples in a mono 16-bit PCM WAV header at kSampleRate.
 */
#include "sound.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Voice {
  double freq, amp, decay;  // decay: amplitude time constant in seconds
};

// Deterministic noise in [-1, 1).
struct Noise {
  // Each add_noise call makes a new Noise, so every burst replays the same sequence and the
  // effects are reproducible.
  uint32_t state = 0x1234567u;
  double next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / double(1 << 23) - 1.0;
  }
};

std::vector<double> silence(double seconds) { return std::vector<double>(size_t(seconds * kSampleRate), 0.0); }

void add_voices(std::vector<double>& out, double start, const std::vector<Voice>& voices) {
  // Voices start at start seconds and ring until the end of the buffer; their decay keeps the
  // tails short.
  for (size_t i = size_t(start * kSampleRate); i < out.size(); i++) {
    double t = double(i) / kSampleRate - start;
    for (const Voice& v : voices) out[i] += v.amp * std::exp(-t / v.decay) * std::sin(2 * kPi * v.freq * t);
  }
}

void add_noise(std::vector<double>& out, double start, double amp, double decay, double smooth) {
  Noise n;
  double low = 0;
  for (size_t i = size_t(start * kSampleRate); i < out.size(); i++) {
    double t = double(i) / kSampleRate - start;
    // A one-pole low-pass filter: smooth 1 passes raw noise, while smaller values give a duller
    // thud.
    low += (n.next() - low) * smooth;
    out[i] += amp * std::exp(-t / decay) * low;
  }
}

// A soft attack avoids clicks at the start of each effect.
std::vector<int16_t> finish(std::vector<double> s) {
  // A tiny floor on the peak avoids dividing by zero on an all-silent buffer.
  double peak = 1e-9;
  for (double v : s) peak = std::max(peak, std::fabs(v));
  std::vector<int16_t> out;
  for (size_t i = 0; i < s.size(); i++) {
    double attack = std::min(1.0, double(i) / 40);
    // Normalising to the peak puts the loudest sample at 26000, under the int16 limit; the attack
    // ramps over the first 40 samples.
    out.push_back(int16_t(std::lround(s[i] / peak * attack * 26000)));
  }
  return out;
}

std::vector<int16_t> nothing() {
  auto s = silence(0.06);
  add_voices(s, 0, {{620, 1, 0.012}, {1240, 0.3, 0.008}});
  return finish(s);
}

std::vector<int16_t> tile_down() {
  auto s = silence(0.22);
  add_voices(s, 0, {{150, 1, 0.05}, {330, 0.6, 0.03}, {710, 0.3, 0.015}});
  add_noise(s, 0, 0.8, 0.012, 0.3);
  return finish(s);
}

std::vector<int16_t> pawn_down() {
  auto s = silence(0.14);
  add_voices(s, 0, {{520, 1, 0.025}, {1180, 0.5, 0.015}, {1900, 0.2, 0.008}});
  add_noise(s, 0, 0.4, 0.006, 0.5);
  return finish(s);
}

std::vector<int16_t> refuse() {
  auto s = silence(0.32);
  for (int k = 0; k < 2; k++)
    add_voices(s, k * 0.15, {{k ? 196.0 : 247.0, 1, 0.06}, {k ? 392.0 : 494.0, 0.5, 0.05}, {k ? 588.0 : 741.0, 0.35, 0.04}});
  return finish(s);
}

std::vector<int16_t> score() {
  auto s = silence(0.62);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  // A rising C major arpeggio, C5 E5 G5 C6, one note each 80 ms, with slightly sharp second
  // partials.
  for (int k = 0; k < 4; k++) add_voices(s, k * 0.08, {{notes[k], 1, 0.18}, {notes[k] * 2.01, 0.25, 0.08}, {notes[k] * 3.0, 0.1, 0.05}});
  return finish(s);
}

void le(std::vector<uint8_t>& v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; i++) v.push_back(uint8_t(x >> (8 * i)));
}

void tag(std::vector<uint8_t>& v, const char* t) { v.insert(v.end(), t, t + 4); }

}  // namespace

const std::vector<Effect>& game_effects() {
  static const std::vector<Effect> e = {
      {"nothing.wav", nothing}, {"tile.wav", tile_down}, {"pawn.wav", pawn_down}, {"refuse.wav", refuse}, {"score.wav", score},
  };
  return e;
}

std::vector<int16_t> button_click() {
  auto s = silence(0.03);
  // A very short high click with fast decays and bright noise; it is not in game_effects and is
  // exported on its own.
  add_voices(s, 0, {{2100, 1, 0.004}, {900, 0.5, 0.006}});
  add_noise(s, 0, 0.5, 0.003, 0.7);
  return finish(s);
}

std::vector<uint8_t> wav_file(const std::vector<int16_t>& frames) {
  std::vector<uint8_t> v;
  uint32_t data = uint32_t(frames.size() * 2);
  tag(v, "RIFF");
  // RIFF size is the 36 header bytes after this field plus the data; for example, 100 frames give
  // 200 data bytes and 236.
  le(v, 36 + data, 4);
  tag(v, "WAVE");
  tag(v, "fmt ");
  le(v, 16, 4);
  le(v, 1, 2);  // PCM
  le(v, 1, 2);  // mono
  le(v, kSampleRate, 4);
  // Byte rate and block align follow from one 2-byte sample per frame.
  le(v, kSampleRate * 2, 4);
  le(v, 2, 2);
  le(v, 16, 2);
  tag(v, "data");
  le(v, data, 4);
  for (int16_t f : frames) le(v, uint16_t(f), 2);
  return v;
}
