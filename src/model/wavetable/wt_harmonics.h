#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

/// The HARMONICS page's spectrum: levels 0..1 of harmonics 1..32.
inline constexpr int kPanelHarmonics = 32;
using HarmonicLevels = std::array<float, kPanelHarmonics>;

enum class HarmonicPreset : std::int32_t { Tesla, Fibonacci, Pi, User };

/// The levels of a preset; User keeps `current`.
HarmonicLevels HarmonicPresetLevels(HarmonicPreset preset, const HarmonicLevels& current);

/// One cycle of 2048 samples summed from the harmonics above 0.003, scaled to a peak of 0.9; empty when the sum is
/// silent.
std::vector<float> HarmonicCycle(const HarmonicLevels& levels);

/// The amplitude of each harmonic 0..1023 of a 2048-sample frame; a sine of amplitude A at harmonic h measures A, and
/// entry 0 is 0.
std::vector<float> FrameHarmonicMagnitudes(const float* frame);
/// Moves the amplitudes of harmonics lo..hi (within 1..1023) towards `levels` (entry 0 for harmonic lo) by `weight`,
/// keeping each harmonic's phase; a silent harmonic starts as a sine. Other harmonics and the offset stay.
void SetFrameHarmonics(float* frame, int lo, int hi, const std::vector<float>& levels, float weight);

/// The harmonic under a point of a view that spans harmonics 1..1024 on a logarithmic axis, 0..1 across.
inline float HarmonicAt(float across) { return std::pow(1024.0f, std::clamp(across, 0.0f, 1.0f)); }
/// The level in dB at a height 0..1 down a view that spans +6 to -90 dB.
inline float HarmonicDbAt(float down) { return 6 - 96 * std::clamp(down, 0.0f, 1.0f); }

/// The levels that a stroke segment from harmonic hA at dbA to hB at dbB sets, harmonic by harmonic from `lo`; all 0
/// when it erases, and levels at -89.5 dB or below are 0.
struct HarmonicStrokeLevels {
  int lo = 1, hi = 1;
  std::vector<float> levels;
};
HarmonicStrokeLevels StrokeLevels(float hA, float dbA, float hB, float dbB, bool erase);
