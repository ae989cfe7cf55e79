/*
 * Composes the game's tunes and encodes them as MIDI. tunes() lists each tune's tempo, tonic,
 * mode, chord bars, instruments and seed. compose() lays out eight phrases, each a seeded melody
 * from phrase() over the fixed arpeggio, bass and drum pattern from accompany(). midi_file() turns
 * the notes into one time-sorted event track. Times are ticks at 96 per quarter note, so a 4/4 bar
 * is 384 ticks and an eighth is 48. The melody works in scale degrees, which pitch() turns into
 * MIDI keys through the tune's mode, so the same seed always gives the same tune.
 */
#include "music.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr int kDivision = 96;  // ticks per quarter note
constexpr int kBar = 4 * kDivision;
constexpr int kEighth = kDivision / 2;

// Each mode is seven semitone offsets from the tonic, indexed by scale degree 0-6.
const int kDorian[7] = {0, 2, 3, 5, 7, 9, 10};
const int kMixolydian[7] = {0, 2, 4, 5, 7, 9, 10};
const int kAeolian[7] = {0, 2, 3, 5, 7, 8, 10};
const int kIonian[7] = {0, 2, 4, 5, 7, 9, 11};

// Rhythms of one bar in eighths.
const std::vector<std::vector<int>> kRhythms = {
    {2, 2, 2, 2}, {2, 1, 1, 2, 2}, {3, 1, 2, 2}, {1, 1, 2, 1, 1, 2}, {2, 2, 1, 1, 2}, {4, 2, 2},
};

struct Rng {
  uint32_t s;
  // Linear congruential step; the comma operator stores the new state and returns it shifted right
  // by 8, dropping the weakest low bits.
  uint32_t next() { return s = s * 1103515245u + 12345u, s >> 8; }
  int below(int n) { return int(next() % uint32_t(n)); }
};

int pitch(const Tune& t, int degree) {
  // Floor division for negative degrees: degree -1 gives octave -(7/7) = -1 and index -1 + 7 = 6,
  // so the mode index always stays in 0-6.
  int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  return t.root + 12 * octave + t.mode[degree - 7 * octave];
}

// Root, third or fifth of the triad on the chord's degree.
bool chord_tone(int degree, int chord) {
  // Double modulo keeps the step in 0-6 for negative differences; for example, degree 9 over chord
  // 0 gives step 2, the third.
  int step = ((degree - chord) % 7 + 7) % 7;
  return step == 0 || step == 2 || step == 4;
}

// A phrase of melody over the chord bars: chord tones on strong eighths,
// steps between them, a long tonic at the end.
std::vector<Note> phrase(const Tune& t, uint32_t seed, int start) {
  Rng rng{seed};
  std::vector<Note> out;
  // Starts on degree 7, the tonic an octave above the root, so steps either way stay in the 4-13
  // clamp.
  int degree = 7;
  for (size_t bar = 0; bar < t.chords.size(); bar++) {
    int chord = t.chords[bar];
    bool last = bar + 1 == t.chords.size();
    // Ordinary bars pick from the first five rhythms only; rhythm 5, {4, 2, 2}, is kept for the
    // closing bar.
    const std::vector<int>& rhythm = last ? kRhythms[5] : kRhythms[size_t(rng.below(5))];
    int pos = 0;
    for (size_t i = 0; i < rhythm.size(); i++) {
      // In the closing bar the first note lands on degree 7 or 9 and the others on the tonic.
      if (last && i == 0) degree = 7 + (rng.below(2) ? 0 : 2);
      else if (last) degree = 7;
      else if (pos % 2 == 0) {
        // On strong eighths the first chord tone within three steps replaces the current degree,
        // and each later one wins with chance 1/3, so the choice is not always the lowest.
        int best = degree;
        for (int d = degree - 3; d <= degree + 3; d++)
          if (chord_tone(d, chord) && (best == degree || rng.below(3) == 0)) best = d;
        degree = best;
      } else {
        // Weak eighths move one scale step up or down, giving the passing tones between chord
        // tones.
        degree += rng.below(2) ? 1 : -1;
      }
      degree = std::clamp(degree, 4, 13);
      // The final note is held two extra eighths: {4, 2, 2} becomes 4, 2 and 4 eighths, running 2
      // eighths past the bar.
      int len = (last && i + 1 == rhythm.size() ? rhythm[i] + 2 : rhythm[i]) * kEighth;
      // The melody sits an octave up on channel 0, each note is cut 6 ticks short so repeated keys
      // re-strike, and the velocity is 86-101.
      out.push_back({start + int(bar) * kBar + pos * kEighth, len - 6, 0, pitch(t, degree) + 12, 86 + rng.below(16)});
      pos += rhythm[i];
    }
  }
  return out;
}

void accompany(const Tune& t, int start, std::vector<Note>& out) {
  for (size_t bar = 0; bar < t.chords.size(); bar++) {
    int c = t.chords[bar], at = start + int(bar) * kBar;
    // Chord degrees root, fifth, third, fifth, octave, fifth, third, fifth, one per eighth.
    const int arpeggio[8] = {0, 4, 2, 4, 7, 4, 2, 4};
    // Each arpeggio note rings two eighths and overlaps the next; eighths 0 and 4 are accented at
    // 62 against 50.
    for (int i = 0; i < 8; i++) out.push_back({at + i * kEighth, kEighth * 2, 1, pitch(t, c + arpeggio[i]), i % 4 ? 50 : 62});
    // Bass on channel 2: the root an octave down for beats 1-2, then the fifth for beats 3-4.
    out.push_back({at, 2 * kDivision - 8, 2, pitch(t, c) - 12, 78});
    out.push_back({at + 2 * kDivision, 2 * kDivision - 8, 2, pitch(t, c + 4) - 12, 70});
    // Channel 9 is the General MIDI percussion channel; keys 60 and 61 alternate, with the
    // downbeat at 64.
    for (int beat = 0; beat < 4; beat++) out.push_back({at + beat * kDivision, kEighth, 9, beat % 2 ? 61 : 60, beat ? 44 : 64});
  }
}

// MIDI variable-length number: 7 bits per byte, most significant first, with the high bit set on
// all but the last; for example, 200 becomes 0x81 0x48.
void vlq(std::vector<uint8_t>& v, uint32_t x) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = x & 0x7f;
  while (x >>= 7) buf[n++] = uint8_t(0x80 | (x & 0x7f));
  while (n) v.push_back(buf[--n]);
}

void be(std::vector<uint8_t>& v, uint32_t x, int bytes) {
  for (int i = bytes - 1; i >= 0; i--) v.push_back(uint8_t(x >> (8 * i)));
}

}  // namespace

const std::vector<Tune>& tunes() {
  static const std::vector<Tune> t = {
      {"menu.mid", 84, 62, kDorian, {0, 6, 0, 4, 2, 3, 6, 0}, {73, 46, 42}, 11},
      {"game1.mid", 104, 67, kMixolydian, {0, 3, 6, 0, 0, 3, 4, 0}, {74, 24, 32}, 23},
      {"game2.mid", 96, 57, kAeolian, {0, 5, 6, 0, 3, 4, 6, 0}, {71, 46, 42}, 37},
      {"game3.mid", 112, 60, kIonian, {0, 4, 5, 3, 0, 3, 4, 0}, {72, 25, 32}, 41},
      {"game4.mid", 90, 62, kDorian, {0, 3, 0, 6, 5, 3, 4, 0}, {68, 46, 43}, 53},
  };
  return t;
}

// Form A A B A, played twice.
std::vector<Note> compose(const Tune& t) {
  std::vector<Note> out;
  const int phrase_ticks = int(t.chords.size()) * kBar;
  // The B section of A A B A reuses the tune's seed in a derived form, so the three A phrases are
  // identical.
  const uint32_t sections[4] = {t.seed, t.seed, t.seed * 7 + 1, t.seed};
  for (int i = 0; i < 8; i++) {
    int start = i * phrase_ticks;
    std::vector<Note> m = phrase(t, sections[i % 4], start);
    out.insert(out.end(), m.begin(), m.end());
    accompany(t, start, out);
  }
  return out;
}

std::vector<uint8_t> midi_file(const Tune& t, const std::vector<Note>& notes) {
  // (tick, off before on, bytes)
  std::vector<std::tuple<int, int, std::vector<uint8_t>>> events;
  for (const Note& n : notes) {
    // The middle field sorts note-offs (0) before note-ons (1) at the same tick, so a key ending
    // as another begins is not silenced.
    events.push_back({n.tick, 1, {uint8_t(0x90 | n.channel), uint8_t(n.key), uint8_t(n.velocity)}});
    events.push_back({n.tick + n.length, 0, {uint8_t(0x80 | n.channel), uint8_t(n.key), 0}});
  }
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });
  std::vector<uint8_t> track;
  // The tempo meta event wants microseconds per quarter note; at 84 bpm that is 714285.
  uint32_t tempo = uint32_t(60000000 / t.bpm);
  track.insert(track.end(), {0x00, 0xff, 0x51, 0x03});
  be(track, tempo, 3);
  // Program changes set instruments for channels 0-2 only; percussion channel 9 needs none.
  for (int ch = 0; ch < 3; ch++) track.insert(track.end(), {0x00, uint8_t(0xc0 | ch), uint8_t(t.programs[ch])});
  int now = 0;
  for (const auto& [tick, order, bytes] : events) {
    (void)order;
    // Events are sorted, so each delta time is zero or positive.
    vlq(track, uint32_t(tick - now));
    now = tick;
    track.insert(track.end(), bytes.begin(), bytes.end());
  }
  track.insert(track.end(), {0x00, 0xff, 0x2f, 0x00});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  // The header is 6 bytes long: format 0, one track, and 96 ticks per quarter note as the
  // division.
  be(file, 6, 4);
  be(file, 0, 2);
  be(file, 1, 2);
  be(file, kDivision, 2);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  be(file, uint32_t(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}
