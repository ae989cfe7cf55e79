// Small sound files written by the tests themselves: a game description
// file, 8-bit WAV effects and one-note MIDI tracks.
#ifndef TESTS_AUDIO_FIXTURES_H
#define TESTS_AUDIO_FIXTURES_H

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace fixtures {

inline void put(std::vector<uint8_t> &out, uint32_t v, int bytes, bool big)
{
    for (int i = 0; i < bytes; i++)
        out.push_back(uint8_t(v >> (8 * (big ? bytes - 1 - i : i))));
}

inline void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

inline void write_text(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Mono 8-bit PCM at 22050 Hz.
inline void write_wav(const std::string &path, int frames)
{
    std::vector<uint8_t> b;
    auto tag = [&](const char *t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    put(b, 36 + frames, 4, false);
    tag("WAVE");
    tag("fmt ");
    put(b, 16, 4, false);
    put(b, 1, 2, false);        // PCM
    put(b, 1, 2, false);        // mono
    put(b, 22050, 4, false);
    put(b, 22050, 4, false);
    put(b, 1, 2, false);
    put(b, 8, 2, false);
    tag("data");
    put(b, frames, 4, false);
    for (int i = 0; i < frames; i++)
        b.push_back(uint8_t(i % 32 < 16 ? 96 : 160));
    write_bytes(path, b);
}

// Format 0, one quarter note a beat at 480 beats a minute.
inline void write_midi(const std::string &path, int beats)
{
    std::vector<uint8_t> t = {0x00, 0xFF, 0x51, 0x03, 0x01, 0xE8, 0x48};   // 125 ms a beat
    for (int i = 0; i < beats; i++)
        t.insert(t.end(), {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0});        // 96 ticks each
    t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd'};
    put(b, 6, 4, true);
    put(b, 0, 2, true);
    put(b, 1, 2, true);
    put(b, 96, 2, true);
    b.insert(b.end(), {'M', 'T', 'r', 'k'});
    put(b, uint32_t(t.size()), 4, true);
    b.insert(b.end(), t.begin(), t.end());
    write_bytes(path, b);
}

} // namespace fixtures

#endif
