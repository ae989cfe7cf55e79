// The menu tune and four game tunes, composed from seeded phrases in old
// modes, written as Standard MIDI Files (format 0).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Note {
  int tick, length, channel, key, velocity;
};

struct Tune {
  const char* file;  // under music/, in the game description's order
  int bpm;
  int root;               // MIDI key of the tonic
  const int* mode;        // seven semitone offsets
  std::vector<int> chords;  // scale degree of each bar of a phrase
  int programs[3];        // melody, accompaniment, bass
  uint32_t seed;
};

const std::vector<Tune>& tunes();
std::vector<Note> compose(const Tune& tune);
std::vector<uint8_t> midi_file(const Tune& tune, const std::vector<Note>& notes);
