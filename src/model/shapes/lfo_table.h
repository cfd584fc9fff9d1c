#pragma once

#include <algorithm>
#include <array>

inline constexpr int kLfoTableSize = 512;

/// One cycle of a drawn or stepped LFO shape, -1..1. Entry i is the value at phase i / 511.
using LfoTable = std::array<float, kLfoTableSize>;

/// The table at `phase` (0..1), linearly interpolated and limited to -1..1.
inline float ReadLfoTable(const LfoTable& table, float phase) {
  const float position = (kLfoTableSize - 1) * (phase > 0 ? std::min(phase, 1.0f) : 0.0f);
  const int index = std::min(static_cast<int>(position), kLfoTableSize - 2);
  const float fraction = position - static_cast<float>(index);
  return std::clamp((1 - fraction) * table[index] + fraction * table[index + 1], -1.0f, 1.0f);
}
