/*
 * Generates arp patterns and songs from a seed. `GeneratePattern` first settles a rhythm, drawn or
 * copied from another slot, then walks a melody over the sounding steps and writes both into the
 * slot. `GenerateSong` calls it for spare slots, giving each its own seed from one generator, and
 * arranges the results in a song. Since all choices come from one `Draws` sequence, adding,
 * removing or reordering a draw changes what an existing seed produces.
 */
#include "editor/arp/arp_generator.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "plugin/session/arp_patterns.h"

namespace editor {
namespace {

constexpr uint32_t kGoldenRatio = 2654435769u;

/// The 32-bit xorshift that every draw advances.
class Draws {
 public:
  // Zero is a fixed point of xorshift: a zero state would return zero forever.
  explicit Draws(uint32_t seed) : x_(seed == 0 ? kGoldenRatio : seed) {}
  uint32_t Integer() {
    x_ ^= x_ << 13;
    x_ ^= x_ >> 17;
    x_ ^= x_ << 5;
    return x_;
  }
  // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and stays
  // below 1.
  float Uniform() { return static_cast<float>(Integer() >> 8) * (1.0f / 16777216.0f); }
  uint32_t State() const { return x_; }

 private:
  uint32_t x_;
};

struct Rhythm {
  bool on;
  float level;
  bool accent;
  int ratchet, gate;
};

Rhythm DrawRhythm(Draws& draws, int i) {
  Rhythm r{};
  const bool beat = i % 4 == 0;
  r.on = i == 0 || draws.Uniform() < (beat ? 0.9f : 0.62f);
  r.level = beat ? draws.Uniform() * 0.08f + 0.92f : draws.Uniform() * 0.27f + 0.58f;
  r.accent = r.on && i % 8 == 0 && draws.Uniform() < 0.6f;
  r.ratchet = 1;
  if (!beat && draws.Uniform() < 0.06f) r.ratchet = draws.Uniform() < 0.25f ? 3 : 2;
  const float u = draws.Uniform();
  // 18% of steps get a short gate of 55 to 80, 8% a long one of 130 to 160, and the rest 100.
  r.gate = u < 0.18f   ? 55 + 5 * static_cast<int>(draws.Integer() % 6)
           : u < 0.26f ? 130 + 10 * static_cast<int>(draws.Integer() % 4)
                       : 100;
  return r;
}

// Folds a value back at the bound it crossed, so the walk turns round instead of sticking there:
// with 0..7, 9 becomes 5 and -2 becomes 2.
int Reflect(int v, int lo, int hi) {
  if (v > hi) v = 2 * hi - v;
  if (v < lo) v = 2 * lo - v;
  return std::clamp(v, lo, hi);
}

}  // namespace

// `count` gives the used entries of `degrees`; the rest are zero filler. Settings store an index
// into this table, so reordering it changes their scale.
const std::array<ArpScale, kArpScaleCount>& ArpScales() {
  static const std::array<ArpScale, kArpScaleCount> scales{{
      {"Major", {0, 2, 4, 5, 7, 9, 11}, 7},
      {"Minor", {0, 2, 3, 5, 7, 8, 10}, 7},
      {"Dorian", {0, 2, 3, 5, 7, 9, 10}, 7},
      {"Phrygian", {0, 1, 3, 5, 7, 8, 10}, 7},
      {"Lydian", {0, 2, 4, 6, 7, 9, 11}, 7},
      {"Mixolydian", {0, 2, 4, 5, 7, 9, 10}, 7},
      {"Harmonic Minor", {0, 2, 3, 5, 7, 8, 11}, 7},
      {"Major Pentatonic", {0, 2, 4, 7, 9}, 5},
      {"Minor Pentatonic", {0, 3, 5, 7, 10}, 5},
      {"Blues", {0, 3, 5, 6, 7, 10}, 6},
      {"Hijaz", {0, 1, 4, 5, 7, 8, 10}, 7},
      {"Double Harmonic", {0, 1, 4, 5, 7, 8, 11}, 7},
      {"Hungarian Minor", {0, 2, 3, 6, 7, 8, 11}, 7},
      {"Hirajoshi", {0, 2, 3, 7, 8}, 5},
      {"In Sen", {0, 1, 5, 7, 10}, 5},
      {"Pelog", {0, 1, 3, 7, 8}, 5},
      {"Egyptian", {0, 2, 5, 7, 10}, 5},
      {"Whole Tone", {0, 2, 4, 6, 8, 10}, 6},
  }};
  return scales;
}

uint32_t GenerateSeed() {
  static uint32_t state = 0;
  // The state changes on each call, so two calls within one clock tick still give different seeds.
  state = state * 1664525u + 1013904223u;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^ state;
}

void GeneratePattern(ArpPatternBank& bank, int slot, const ArpGeneratorSettings& settings, uint32_t seed, int source,
                     bool ending) {
  ArpPattern& pattern = GetStoredArpPattern(bank, slot);
  const int n = pattern.Length();
  const bool varied = source >= 0 && source < kNumArpPatterns;
  // The source rhythm is copied before the slot is cleared, because source and target may be the
  // same slot.
  std::array<Rhythm, ArpPattern::kMaxSteps> copied{};
  if (varied) {
    const ArpPattern& from = GetStoredArpPattern(bank, source);
    for (int i = 0; i < n; ++i) {
      const ArpStep s = from.Step(i);
      copied[static_cast<size_t>(i)] = {s.on, s.level, s.accent, s.ratchet, s.gate};
    }
  }
  // Clears steps beyond the length too, so lengthening the pattern later does not bring old ones
  // back.
  for (int i = 0; i < ArpPattern::kMaxSteps; ++i) pattern.SetStep(i, ArpStep{});
  Draws draws(seed);
  std::array<Rhythm, ArpPattern::kMaxSteps> rhythm{};
  int onCount = 0;
  for (int i = 0; i < n; ++i) {
    rhythm[static_cast<size_t>(i)] = varied ? copied[static_cast<size_t>(i)] : DrawRhythm(draws, i);
    onCount += rhythm[static_cast<size_t>(i)].on;
  }
  // A drawn rhythm with under a third of its steps on gets all even steps switched on. With 16
  // steps, 5 triggers this and 6 does not.
  if (!varied && 3 * onCount < n)
    for (int i = 0; i < n; i += 2) rhythm[static_cast<size_t>(i)].on = true;
  int last = 0;
  for (int i = 0; i < n; ++i)
    if (rhythm[static_cast<size_t>(i)].on) last = i;

  const ArpScale& scale = ArpScales()[static_cast<size_t>(std::clamp(settings.scale, 0, kArpScaleCount - 1))];
  const int k = scale.count;
  const bool fixed = settings.mode == ArpGeneratorMode::FixedNotes;
  // The walk counts scale degrees, not semitones: one octave below the root to two above for fixed
  // notes, else 0 to 7.
  const int lo = fixed ? -k : 0, hi = fixed ? 2 * k : 7;
  const int key = std::clamp(settings.key, 0, 11);
  // Index 2 stands in for scales without a degree 7 semitones up, such as Whole Tone.
  int fifth = 2;
  for (int d = 0; d < k; ++d)
    if (scale.degrees[static_cast<size_t>(d)] == 7) fifth = d;
  int v = 0;
  for (int i = 0; i < n; ++i) {
    const Rhythm& r = rhythm[static_cast<size_t>(i)];
    if (r.on && i > 0) {
      const float u = draws.Uniform();
      // Below 0.14 the note repeats. Up to 0.94 it moves by 1, 2 or 3 degrees, mostly by 1, and
      // the remaining 6% leap to 0, 2 or 4 degrees above a root.
      if (u >= 0.14f && u < 0.94f) {
        const int move = u < 0.58f ? 1 : u < 0.84f ? 2 : 3;
        v = Reflect(v + (draws.Uniform() < 0.5f ? -move : move), lo, hi);
      } else if (u >= 0.94f) {
        v = fixed && draws.Uniform() < 0.35f ? k : 0;
        v = std::clamp(v + 2 * static_cast<int>(draws.Integer() % 3), lo, hi);
      }
    }
    if (i == last && (ending || fixed)) {
      if (ending) {
        v = 0;
      } else {
        const int choices[] = {0, k, fifth};
        v = choices[draws.Integer() % 3];
      }
      if (!fixed) v = std::clamp(v, lo, hi);
    }
    ArpStep step{.on = r.on, .level = r.level, .ratchet = r.ratchet, .gate = r.gate, .accent = r.accent};
    switch (settings.mode) {
      case ArpGeneratorMode::FixedNotes: {
        // Floor division keeps the degree index non-negative below the root. With Minor
        // Pentatonic, key 0 and v = -2, q is -1 and the index 3, so o = 7 - 12 = -5, written as
        // note 7 in octave -1.
        const int q = static_cast<int>(std::floor(static_cast<float>(v) / static_cast<float>(k)));
        const int o = scale.degrees[static_cast<size_t>(v - q * k)] + 12 * q + key;
        step.note = ((o % 12) + 12) % 12;
        step.octave = std::clamp(static_cast<int>(std::floor(static_cast<float>(o) / 12)), -4, 4);
        break;
      }
      case ArpGeneratorMode::Degrees: step.note = std::clamp(v, 0, 15); break;
      case ArpGeneratorMode::HeldNotes:
        step.note = i % 8;
        if (r.on && i > 0 && draws.Uniform() < 0.25f) {
          const float p = draws.Uniform();
          step.pitch = p < 0.3f ? 12
                       : p < 0.4f
                           ? -12
                           : scale.degrees[static_cast<size_t>(1 + draws.Integer() % static_cast<uint32_t>(k - 1))];
        }
        break;
    }
    pattern.SetStep(i, step);
  }
}

int GenerateSong(ArpPatternBank& bank, int slot, const ArpGeneratorSettings& settings, uint32_t seed) {
  const int p = std::clamp(slot, 0, kNumArpPatterns - 1);
  // Starting from `p` means a missing empty slot falls back to the original pattern, and the `!=
  // p` checks below then leave that pattern untouched.
  std::array<int, 3> empty{p, p, p};
  int found = 0;
  for (int offset = 1; offset < kNumArpPatterns && found < 3; ++offset) {
    const int candidate = (p + offset) % kNumArpPatterns;
    if (IsDefaultArpPattern(bank, candidate)) empty[static_cast<size_t>(found++)] = candidate;
  }
  int b = empty[0], c = empty[1], d = empty[2];
  // With one empty slot the song becomes p p b p b b p p.
  if (found == 1) c = b;
  Draws draws(seed);
  const int length = GetStoredArpPattern(bank, p).Length();
  if (b != p) {
    // The length must be set first, since `GeneratePattern` copies only as many source steps as
    // the target is long.
    GetStoredArpPattern(bank, b).SetLength(length);
    GeneratePattern(bank, b, settings, draws.Integer(), p, false);
  }
  if (c != p && c != b) GeneratePattern(bank, c, settings, draws.Integer(), -1, false);
  if (d != p) {
    GetStoredArpPattern(bank, d).SetLength(length);
    GeneratePattern(bank, d, settings, draws.Integer(), p, true);
  }
  // When no song is empty, the last one is replaced.
  int song = kNumArpSongs - 1;
  for (int s = 0; s < kNumArpSongs; ++s)
    if (bank.songs[static_cast<size_t>(s)].IsEmpty()) {
      song = s;
      break;
    }
  const int entries[] = {p, p, b, p, c, c, d, p};
  bank.songs[static_cast<size_t>(song)].Assign(entries);
  bank.currentSong = song;
  return song;
}

}  // namespace editor
