// Synthesised sound effects (16-bit mono PCM) and their WAV files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kSampleRate = 22050;

struct Effect {
  const char* file;  // under sound/, in the game description's order
  std::vector<int16_t> (*make)();
};

const std::vector<Effect>& game_effects();
std::vector<int16_t> button_click();
std::vector<uint8_t> wav_file(const std::vector<int16_t>& frames);
