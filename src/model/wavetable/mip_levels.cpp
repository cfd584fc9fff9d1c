/*
 * Relates pitch to bandwidth: which mip level a phase increment needs, how many harmonics a level
 * holds and how they fade out at its edge.
 */
#include "model/wavetable/mip_levels.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr float kHalfOctaveDown = 0.70710677f;
constexpr float kQuarterOctave = 1.1892071f;
constexpr float kUsableBandwidth = 0.45f;  // Of the sample rate.
constexpr int kNarrowestTaperedBand = 5;   // Harmonics.

/// Exact at powers of two and linear between them.
float PiecewiseLinearLog2(float x) {
  // The float's bits, read as an integer, hold exponent and mantissa in a row: 3 gives 1.5. Needs
  // a positive `x`.
  return static_cast<float>(std::bit_cast<int32_t>(x) - std::bit_cast<int32_t>(1.0f)) * 0x1p-23f;
}

int HalfOctaveBelow(int harmonic) { return static_cast<int>(static_cast<float>(harmonic) * kHalfOctaveDown); }

}  // namespace

int MipLevelMaxHarmonic(int level) {
  level = std::clamp(level, 0, kMipLevels - 1);
  // Level 3: 1023 >> 1 is 511, and half an octave below that is 361.
  const int harmonics = kMaxWaveHarmonic >> (level / 2);
  return std::max(1, level % 2 ? HalfOctaveBelow(harmonics) : harmonics);
}

float MipLevelForIncrement(float increment) {
  const float excess = increment * (kMaxWaveHarmonic * kQuarterOctave / kUsableBandwidth);
  // Written as a negation so that NaN ends at level 0 too.
  if (!(excess > 1)) return 0;
  return std::min(2 * PiecewiseLinearLog2(excess), static_cast<float>(kMipLevels - 1));
}

int HarmonicsForIncrement(float increment) {
  // An increment of 0 gives infinity, which the minimum below turns into 1024.
  const float harmonics = kUsableBandwidth / (increment * kQuarterOctave);
  return harmonics > 1 ? static_cast<int>(std::min<float>(harmonics, kWaveFrameSize / 2)) : 1;
}

float HarmonicTaper::Weight(int harmonic) const {
  if (harmonic > last) return 0;
  if (harmonic <= start) return 1;
  const float progress = static_cast<float>(harmonic - start) / static_cast<float>(last - start);
  return 0.5f + 0.5f * std::cos(std::numbers::pi_v<float> * progress);
}

HarmonicTaper LevelHarmonicTaper(int level, int harmonicLimit) {
  const int band = MipLevelMaxHarmonic(level);
  const int last = std::clamp(harmonicLimit, 1, band);
  const int start = HalfOctaveBelow(band);
  const bool tapered = level > 0 && band >= kNarrowestTaperedBand && start < last;
  // A start beyond `last` gives every kept harmonic full weight, and `Weight` never reaches its
  // division.
  return {last, tapered ? start : last + 1};
}
