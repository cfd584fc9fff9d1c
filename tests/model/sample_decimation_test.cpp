#include "model/sampler/sample_decimation.h"

#include "model/sampler/sample_block.h"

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

// A steady level passes the filter as it is, so a held tone keeps its level at every octave.
TEST(SampleDecimation, ASteadyLevelStaysAsItIs) {
  const std::vector<float> half = kvnode::DecimateHalfBand(std::vector<float>(1000, 0.37f));
  ASSERT_EQ(half.size(), 500u);
  for (const float frame : half) EXPECT_NEAR(frame, 0.37f, 1e-5f);
}

// Each copy halves the one before it, down to the first that would be made from fewer than 64 frames; a right channel
// that repeats the left one is kept once.
TEST(SampleBlock, CopiesStopBelowSixtyFourFramesAndARepeatedChannelIsKeptOnce) {
  const struct {
    int frames;
    std::vector<std::size_t> levels;
  } cases[] = {
      {63, {63}}, {64, {64, 32}}, {100, {100, 50}}, {128, {128, 64, 32}}, {5000, {5000, 2500, 1250, 625, 312, 156}}};
  for (const auto& c : cases) {
    std::vector<float> left(c.frames);
    for (int i = 0; i < c.frames; ++i) left[i] = std::sin(0.1f * static_cast<float>(i));
    const kvnode::SampleBlock block(left, left);
    EXPECT_FALSE(block.IsStereo()) << c.frames;
    std::vector<std::size_t> levels;
    for (int level = 0; level < block.LevelCount(); ++level) levels.push_back(block.Left(level).size());
    EXPECT_EQ(levels, c.levels) << c.frames;
  }
  std::vector<float> left(100, 0.5f), right = left;
  right[99] = -0.5f;
  EXPECT_TRUE(kvnode::SampleBlock(left, right).IsStereo());
}

}  // namespace
