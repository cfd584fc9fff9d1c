#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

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

/// A 512-point shape at `x` (0..1) as a repeating cycle: the neighbours of the last entry wrap to the first. With
/// `cubic`, the Catmull-Rom curve through the four nearest entries, else the straight line between the two nearest.
inline float ShapeTableValue(const LfoTable& table, float x, bool cubic) {
  const float p = x * (kLfoTableSize - 1);
  const int i = static_cast<int>(std::floor(p));
  const float f = p - static_cast<float>(i);
  const auto at = [&table](int k) {
    return table[static_cast<std::size_t>(((k % kLfoTableSize) + kLfoTableSize) % kLfoTableSize)];
  };
  const float a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
  if (!cubic) return b + (c - b) * f;
  return b + f * (0.5f * (c - a) + f * (a - 2.5f * b + 2 * c - 0.5f * d + f * (0.5f * (d - a) + 1.5f * (b - c))));
}
