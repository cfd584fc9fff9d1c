#pragma once

#include <algorithm>

/// The factor, 1 to 8, for a value of "Oversample". "Auto" goes by the highest pitch that sounds (on the MIDI note
/// scale, negative for none), and falls below the `current` factor only in silence.
inline int FilterOversamplingFactor(int setting, float highestPitch, int current) {
  constexpr int kAuto = 4;
  constexpr float kPitchForTwice = 72, kPitchForFourTimes = 84;
  if (setting < kAuto) return 1 << std::max(setting, 0);
  if (highestPitch < 0) return 1;
  return std::max(current, highestPitch > kPitchForFourTimes ? 4 : highestPitch > kPitchForTwice ? 2 : 1);
}
