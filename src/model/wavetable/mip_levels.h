#pragma once

#include <algorithm>

/// Samples in one cycle of a wavetable at full bandwidth.
inline constexpr int kWaveFrameSize = 2048;
inline constexpr int kMaxWaveHarmonic = kWaveFrameSize / 2 - 1;

/// Each mip level keeps half an octave less than the one before: 1023 harmonics at level 0, one at the last.
inline constexpr int kMipLevels = 19;

/// Samples per frame at a level: 2048 up to level 5, then halved every second level down to 256.
constexpr int MipLevelFrameSize(int level) {
  constexpr int kSmallestFrame = 256;
  if (level < 5) return kWaveFrameSize;
  return std::max(kSmallestFrame, kWaveFrameSize >> ((std::min(level, 31) - 4) / 2));
}

int MipLevelMaxHarmonic(int level);

/// The fractional level (0..18) that keeps a voice's harmonics below 0.45 of the sample rate, with a quarter of an
/// octave to spare. `increment` is in cycles per sample.
float MipLevelForIncrement(float increment);

/// How many harmonics that leaves, 1 to 1024.
int HarmonicsForIncrement(float increment);

/// The band limit of a level: full weight up to `start`, then a raised cosine that reaches 0 at `last`.
struct HarmonicTaper {
  int last = 1;
  int start = 2;

  float Weight(int harmonic) const;
};

HarmonicTaper LevelHarmonicTaper(int level, int harmonicLimit);
