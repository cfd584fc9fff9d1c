#pragma once

#include <bitset>

inline constexpr int kMaxEuclidSteps = 16;

/// `pulses` onsets spread as evenly as can be over `steps` (1..16) places, starting `rotation` places in.
/// Bit i is place i. Allocates nothing.
std::bitset<kMaxEuclidSteps> EuclidPattern(int steps, int pulses, int rotation);
