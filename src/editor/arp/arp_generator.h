#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/arp/arp_pattern_bank.h"

namespace editor {

/// The scales a generated melody walks in, each as its degrees in semitones above the root.
struct ArpScale {
  std::string_view name;
  std::array<int, 9> degrees;
  int count;
};
inline constexpr int kArpScaleCount = 18;
const std::array<ArpScale, kArpScaleCount>& ArpScales();

/// How notes are written: 0 the grid's first eight rows with some pitch jumps, 1 the rows of the scale's degrees,
/// 2 fixed notes in the key.
enum class ArpGeneratorMode { HeldNotes, Degrees, FixedNotes };

struct ArpGeneratorSettings {
  ArpGeneratorMode mode = ArpGeneratorMode::HeldNotes;
  int key = 0;    ///< 0..11, for fixed notes.
  int scale = 8;  ///< Into `ArpScales`.
};

/// A new seed at every call.
uint32_t GenerateSeed();
/// Fills `slot` with a rhythm and a melody; the same seed gives the same pattern. With `source` 0..15 the rhythm is
/// that slot's, and with `ending` the last sounding step returns to the root. The length stays.
void GeneratePattern(ArpPatternBank& bank, int slot, const ArpGeneratorSettings& settings, uint32_t seed, int source,
                     bool ending);
/// Builds a song of eight around `slot` from it and up to three variations in empty slots; returns the song.
int GenerateSong(ArpPatternBank& bank, int slot, const ArpGeneratorSettings& settings, uint32_t seed);

}  // namespace editor
