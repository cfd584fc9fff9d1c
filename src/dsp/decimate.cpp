/*
 * Halves the sample rate of a block of frames with a symmetric low-pass. DecimateByTwo evaluates
 * the filter at every other frame, with a kernel that is designed on the first call and shared by
 * later ones.
 */
#include "dsp/decimate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

namespace kvnode {
namespace {

constexpr int kCentreTap = kHalfbandFirTaps / 2;

std::array<float, kHalfbandFirTaps> DesignKernel() {
  using std::numbers::pi;
  std::array<float, kHalfbandFirTaps> taps;
  for (int i = 0; i < kHalfbandFirTaps; ++i) {
    const int k = i - kCentreTap;
    const double angle = pi * i / kCentreTap;
    const double window = 0.42 - 0.5 * std::cos(angle) + 0.08 * std::cos(2 * angle);
    // The centre tap takes the limit of the sinc, 0.5, where the formula would divide 0 by 0.
    taps[i] = static_cast<float>(window * (k == 0 ? 0.5 : std::sin(k * pi / 2) / (k * pi)));
  }
  const float sum = std::accumulate(taps.begin(), taps.end(), 0.0f);
  for (float& tap : taps) tap /= sum;
  return taps;
}

}  // namespace

std::span<const float, kHalfbandFirTaps> HalfbandFirKernel() {
  static const auto kernel = DesignKernel();
  return kernel;
}

std::vector<float> DecimateByTwo(std::span<const float> frames) {
  // Points at the centre tap, so that taps[k] is the weight at distance k.
  const float* taps = &HalfbandFirKernel()[kCentreTap];
  const auto at = [&](std::ptrdiff_t index) {
    return frames[std::clamp<std::ptrdiff_t>(index, 0, std::ssize(frames) - 1)];
  };
  // Rounds up, so 5 frames give 3, centred on frames 0, 2 and 4; the centre index never needs
  // clamping. No frames give an empty result.
  std::vector<float> half((frames.size() + 1) / 2);
  for (std::ptrdiff_t i = 0; i < std::ssize(half); ++i) {
    float sum = taps[0] * frames[2 * i];
    // The kernel is symmetric, and its other even taps are 0.
    for (int k = 1; k <= kCentreTap; k += 2) sum += taps[k] * (at(2 * i - k) + at(2 * i + k));
    half[i] = sum;
  }
  return half;
}

}  // namespace kvnode
