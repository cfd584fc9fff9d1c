#include "model/noise_sample.h"

#include <gtest/gtest.h>

namespace {

TEST(NoiseSample, ItsOctaveCopiesUseTheSamplersHalfBandFilter) {
  std::vector<float> impulse(101, 0.0f);
  impulse[41] = 1;
  const NoiseSampleBuf noise(impulse, {}, 48000, "click");
  ASSERT_GE(noise.LevelCount(), 2);
  const std::span<const float> half = noise.Left(1);
  EXPECT_EQ(half.size(), 51u);  // an odd count keeps its last frame
  // Frame i stands where frame 2i stood; an odd neighbour at distance d meets the tap of (d - 1) / 2.
  const struct {
    int frame;
    float tap;
  } cases[] = {{20, 0.31502041f}, {21, 0.31502041f}, {19, -0.0966005f}, {22, -0.0966005f}, {11, -0.0000392f}, {10, 0}};
  for (const auto& c : cases) EXPECT_NEAR(half[c.frame], c.tap, 1e-7) << c.frame;

  const NoiseSampleBuf steady(std::vector<float>(300, 0.25f), {}, 48000, "steady");
  for (int level = 1; level < steady.LevelCount(); ++level)
    for (const float frame : steady.Left(level)) EXPECT_NEAR(frame, 0.25f, 1e-5) << level;
}

}  // namespace
