/*
 * Interpolates a sample at fractional positions by convolving 16 frames with a windowed-sinc
 * kernel. The speed first picks a halved copy and then one of six low-pass kernels; a reader is
 * built for that pair, and its `At` scales full-rate positions down to the copy. The kernels are
 * shared tables built on first use, which is why `Prepare` belongs before any rendering.
 */
#include "engine/voice/noise/noise_sample_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

#include "dsp/float8.h"
#include "model/noise_sample.h"

namespace kvnode {
namespace {

constexpr int kTaps = 16, kTapsBefore = 7, kPhases = 128;

/// Each kernel after the first serves the speeds above one of these, with a cutoff 0.15 of Nyquist lower.
constexpr std::array kKernelSpeeds = {1.0f, 1.058f, 1.286f, 1.636f, 2.25f};
constexpr double kCutoffStep = 0.15;
constexpr float kFastestSpeedInLevel = 1.06f;

class SincKernels {
 public:
  SincKernels() {
    for (std::size_t kernel = 0; kernel < taps_.size(); ++kernel) {
      for (int phase = 0; phase < kPhases; ++phase)
        Design(1 - kCutoffStep * static_cast<double>(kernel), static_cast<double>(phase) / kPhases,
               &taps_[kernel][phase * kTaps]);
    }
  }

  static const float* Get(int kernel) {
    static const SincKernels kernels;
    return kernels.taps_[kernel].data();
  }

 private:
  static void Design(double cutoff, double fraction, float* taps) {
    using std::numbers::pi;
    for (int tap = 0; tap < kTaps; ++tap) {
      // The distance from the read point, within -8 to 8, where the window has fallen to 0.
      const double t = tap - kTapsBefore - fraction, angle = 2 * pi * t / kTaps;
      const double blackman = 0.42 + 0.5 * std::cos(angle) + 0.08 * std::cos(2 * angle);
      // At `t` = 0 the quotient would be 0 / 0; its limit is the cutoff.
      taps[tap] = static_cast<float>(blackman * (t == 0 ? cutoff : std::sin(pi * t * cutoff) / (pi * t)));
    }
    // With a sum of 1, a constant signal keeps its level at every phase and cutoff.
    const float sum = std::accumulate(taps, taps + kTaps, 0.0f);
    for (int tap = 0; tap < kTaps; ++tap) taps[tap] /= sum;
  }

  std::array<std::array<float, kPhases * kTaps>, kKernelSpeeds.size() + 1> taps_;
};

float Convolve(std::span<const float> frames, int first, const float* taps) {
  const int count = static_cast<int>(frames.size());
  const auto dot = [&](const float* in) {
    return HorizontalSum(Float8::Load(in) * Float8::Load(taps) +
                         Float8::Load(in + kLanes) * Float8::Load(taps + kLanes));
  };
  if (first >= 0 && first + kTaps <= count) return dot(&frames[first]);
  std::array<float, kTaps> padded;
  // Taps beyond either end repeat the first or last frame, so `frames` must not be empty.
  for (int tap = 0; tap < kTaps; ++tap) padded[tap] = frames[std::clamp(first + tap, 0, count - 1)];
  return dot(padded.data());
}

}  // namespace

// With four levels, speed 3 halves to 1.5 and 0.75: level 2, kernel 0. With two levels it stops at
// level 1 and 1.5, which exceeds three limits, so kernel 3 with its cutoff of 0.55 does the rest.
NoiseReadQuality ChooseNoiseLevel(float speed, int levelCount) {
  int level = 0;
  for (; speed > kFastestSpeedInLevel && level + 1 < levelCount; ++level) speed *= 0.5f;
  return {level, static_cast<int>(std::ranges::count_if(kKernelSpeeds, [&](float limit) { return speed > limit; }))};
}

void NoiseSampleReader::Prepare() { SincKernels::Get(0); }

NoiseSampleReader::NoiseSampleReader(const NoiseSampleBuf& sample, NoiseReadQuality quality)
    : kernel_(SincKernels::Get(quality.kernel)) {
  const int level = std::min(quality.level, sample.LevelCount() - 1);
  left_ = sample.Left(level);
  right_ = sample.Right(level);
  positionScale_ = 1.0 / (1 << level);
}

NoiseFrame NoiseSampleReader::At(double position) const {
  // Positions before the start, and NaN, read frame 0; those past the end hold the last frame.
  const double place = position > 0 ? std::min(position * positionScale_, static_cast<double>(left_.size() - 1)) : 0;
  const int frame = static_cast<int>(place);
  // The phase is rounded down: a fraction of 0.3 gives 38 of 128.
  const float* taps = kernel_ + static_cast<int>((place - frame) * kPhases) * kTaps;
  const float left = Convolve(left_, frame - kTapsBefore, taps);
  return {left, right_.data() == left_.data() ? left : Convolve(right_, frame - kTapsBefore, taps)};
}

}  // namespace kvnode
