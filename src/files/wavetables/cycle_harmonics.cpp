#include "files/wavetables/cycle_harmonics.h"

#include <cmath>
#include <numbers>

namespace {

/// Harmonics that are analysed side by side, so that their recurrences overlap in the processor.
constexpr int kBatch = 16;

}  // namespace

// Goertzel's recurrence, run from the last sample to the first so that phases refer to the first.
FrameSpectrumBins CycleHarmonics(std::span<const float> samples, double period) {
  FrameSpectrumBins bins;
  const int highest = std::min(kMaxWaveHarmonic, static_cast<int>(std::ceil(period / 2)) - 1);
  const double fundamental = 2 * std::numbers::pi / period;
  for (int first = 1; first <= highest; first += kBatch) {
    std::array<double, kBatch> cosine, newer{}, older{};
    for (int i = 0; i < kBatch; ++i) cosine[i] = std::cos((first + i) * fundamental);
    for (auto sample = samples.rbegin(); sample != samples.rend(); ++sample) {
      for (int i = 0; i < kBatch; ++i) {
        const double next = *sample - older[i] + 2 * cosine[i] * newer[i];
        older[i] = newer[i];
        newer[i] = next;
      }
    }
    for (int i = 0; i < kBatch && first + i <= highest; ++i) {
      bins.re[first + i] = static_cast<float>((newer[i] - cosine[i] * older[i]) / period);
      bins.im[first + i] = static_cast<float>(-std::sin((first + i) * fundamental) * older[i] / period);
    }
  }
  return bins;
}
