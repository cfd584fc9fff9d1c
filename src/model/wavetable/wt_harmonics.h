#pragma once

#include <array>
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
