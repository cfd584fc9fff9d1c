#include "model/wavetable/wt_harmonics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kCycle = 2048;
constexpr float kAudible = 0.003f, kPeak = 0.9f;

}  // namespace

HarmonicLevels HarmonicPresetLevels(HarmonicPreset preset, const HarmonicLevels& current) {
  HarmonicLevels levels{};
  switch (preset) {
    case HarmonicPreset::Tesla:
      for (int h = 3; h <= kPanelHarmonics; h += 3) levels[h - 1] = 1 / std::pow(h / 3.0f, 0.7f);
      break;
    case HarmonicPreset::Fibonacci: {
      constexpr int kFibonacci[] = {1, 2, 3, 5, 8, 13, 21};
      for (int n = 1; n <= 7; ++n) levels[kFibonacci[n - 1] - 1] = 1 / std::pow(static_cast<float>(n), 0.6f);
      break;
    }
    case HarmonicPreset::Pi: {
      constexpr int kDigits[kPanelHarmonics] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3,
                                                2, 3, 8, 4, 6, 2, 6, 4, 3, 3, 8, 3, 2, 7, 9, 5};
      for (int h = 0; h < kPanelHarmonics; ++h) levels[h] = static_cast<float>(kDigits[h]) / 9;
      break;
    }
    case HarmonicPreset::User: return current;
  }
  return levels;
}

std::vector<float> HarmonicCycle(const HarmonicLevels& levels) {
  std::vector<float> wave(kCycle, 0.0f);
  for (int i = 0; i < kCycle; ++i) {
    double sum = 0;
    for (int j = 1; j <= kPanelHarmonics; ++j)
      if (levels[j - 1] > kAudible) sum += levels[j - 1] * std::sin(2 * std::numbers::pi * j * i / kCycle);
    wave[i] = static_cast<float>(sum);
  }
  const float peak = std::ranges::max(wave, {}, [](float x) { return std::abs(x); });
  if (!(std::abs(peak) >= 1e-6f)) return {};
  for (float& x : wave) x *= kPeak / std::abs(peak);
  return wave;
}
