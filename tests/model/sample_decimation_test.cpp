#include "model/sampler/sample_decimation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace {

/// `a * b + c` as the build rounds it: GCC fuses it into one rounding, and the clang builds are told not to fuse.
float MultiplyAdd(float a, float b, float c) {
#if defined(__clang__)
  return a * b + c;
#else
  return std::fma(a, b, c);
#endif
}

/// The filter at one centre, rounded as the octave copies have always been made: the centre's product, then each pair
/// of odd neighbours, the nearest first, added with its tap.
float Filtered(const float* centre) {
  float sum = kvnode::kDecimationCentreTap * centre[0];
  for (int k = 0; k < std::ssize(kvnode::kDecimationOddTaps); ++k)
    sum = MultiplyAdd(kvnode::kDecimationOddTaps[k], centre[-2 * k - 1] + centre[2 * k + 1], sum);
  return sum;
}

// Made many at a time, the copies must keep their sound to the bit, at the edges and across the pieces they are made
// in.
TEST(SampleDecimation, EveryFrameIsTheFilterAtItsCentreToTheBit) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> frame(-1, 1);
  for (const int length : {0, 1, 2, 19, 20, 38, 39, 40, 41, 2 * 1024 + 39, 2 * 1024 + 40, 5001}) {
    std::vector<float> frames(length);
    for (float& each : frames) each = frame(random);
    // The edge frames count as repeated.
    std::vector<float> padded(length + 2 * kvnode::kDecimationReach + 2, length ? frames.back() : 0);
    std::fill_n(padded.begin(), kvnode::kDecimationReach, length ? frames.front() : 0);
    std::ranges::copy(frames, padded.begin() + kvnode::kDecimationReach);

    const std::vector<float> half = kvnode::DecimateHalfBand(frames);
    ASSERT_EQ(std::ssize(half), length / 2);
    for (int i = 0; i < std::ssize(half); ++i) {
      const float expected = Filtered(&padded[2 * i + kvnode::kDecimationReach]);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(half[i]), std::bit_cast<std::uint32_t>(expected))
          << "length " << length << ", frame " << i;
    }
  }
}

}  // namespace
