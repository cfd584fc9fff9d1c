// The table utilities of the wavetable editor, against figures worked out by hand.

#include "model/wavetable/wt_table_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// Frame f holds the constant f / 256 with a small ramp, so that frames and samples are told apart.
std::vector<float> Ramps() {
  std::vector<float> table(kWtTableSamples);
  for (int f = 0; f < kWtFrames; ++f)
    for (int i = 0; i < kWtFrameSize; ++i) table[std::size_t{kWtFrameSize} * f + i] = f / 256.0f + i / 1e6f;
  return table;
}

float At(const std::vector<float>& table, int frame, int sample) {
  return table[std::size_t{kWtFrameSize} * frame + sample];
}

bool SameFrame(const std::vector<float>& a, int fa, const std::vector<float>& b, int fb) {
  return std::equal(a.begin() + std::ptrdiff_t{kWtFrameSize} * fa, a.begin() + std::ptrdiff_t{kWtFrameSize} * (fa + 1),
                    b.begin() + std::ptrdiff_t{kWtFrameSize} * fb);
}

FrameScope Range(FrameRangeMode mode, int start, int end) {
  return {.mode = mode, .rangeStart = start, .rangeEnd = end};
}

TEST(FrameScope, ModesAndMask) {
  EXPECT_TRUE(Range(FrameRangeMode::All, 10, 20).Contains(0));
  EXPECT_TRUE(Range(FrameRangeMode::Inside, 10, 20).Contains(20));
  EXPECT_FALSE(Range(FrameRangeMode::Inside, 10, 20).Contains(21));
  EXPECT_TRUE(Range(FrameRangeMode::Outside, 10, 20).Contains(9));
  EXPECT_FALSE(Range(FrameRangeMode::Outside, 10, 20).Contains(10));
  FrameScope selected{.mode = FrameRangeMode::Selected, .selFrame = 42};
  EXPECT_TRUE(selected.Contains(42));
  EXPECT_FALSE(selected.Contains(41));
  // A mask overrides the mode, and frames past the table are out.
  selected.frameMask.assign(kWtFrames, 0);
  selected.frameMask[3] = 1;
  EXPECT_TRUE(selected.Contains(3));
  EXPECT_FALSE(selected.Contains(42));
  EXPECT_FALSE(selected.Contains(256));
}

TEST(TableTools, InterpolateTouchesOnlyTheInnerFrames) {
  std::vector<float> table = Ramps();
  const std::vector<float> before = table;
  EXPECT_TRUE(InterpolateFrames(table, Range(FrameRangeMode::All, 10, 20)));
  for (int f = 0; f < kWtFrames; ++f)
    if (f <= 10 || f >= 20) {
      EXPECT_TRUE(SameFrame(table, f, before, f)) << f;
    }
  // Frame 15 is half way between frames 10 and 20: 15 / 256 again, up to rounding.
  EXPECT_NEAR(At(table, 15, 7), 15 / 256.0f + 7 / 1e6f, 1e-6);
  std::vector<float> narrow = Ramps();
  EXPECT_FALSE(InterpolateFrames(narrow, Range(FrameRangeMode::All, 10, 11)));
  EXPECT_EQ(narrow, before);
}

TEST(TableTools, ReverseOutsideSwapsTheEndsAsOneList) {
  std::vector<float> table = Ramps();
  const std::vector<float> before = table;
  ReverseFrames(table, Range(FrameRangeMode::Outside, 100, 199));
  // 156 frames: 0..99 and 200..255. Position i takes the frame at position 155 - i.
  EXPECT_TRUE(SameFrame(table, 0, before, 255));
  EXPECT_TRUE(SameFrame(table, 255, before, 0));
  EXPECT_TRUE(SameFrame(table, 99, before, 56));
  EXPECT_TRUE(SameFrame(table, 200, before, 55));
  EXPECT_TRUE(SameFrame(table, 150, before, 150));
}

TEST(TableTools, SignTimeAndTwiceBack) {
  std::vector<float> table = Ramps();
  const std::vector<float> before = table;
  InvertFrames(table, {});
  EXPECT_EQ(At(table, 3, 5), -At(before, 3, 5));
  InvertFrames(table, {});
  EXPECT_EQ(table, before);
  MirrorFrames(table, Range(FrameRangeMode::Selected, 0, 0));
  EXPECT_EQ(At(table, 0, 0), At(before, 0, 2047));
  EXPECT_TRUE(SameFrame(table, 1, before, 1));
}

TEST(TableTools, LoopBlendFadesTheLastFramesIntoTheFirst) {
  std::vector<float> table = Ramps();
  const std::vector<float> before = table;
  LoopBlend(table, {});
  for (int f = 0; f <= 231; ++f) EXPECT_TRUE(SameFrame(table, f, before, f)) << f;
  // Frame 255: x = 24 / 25, c = (3 - 1.92) x 0.9216 = 0.995328.
  const double c = (3 - 2 * 0.96) * 0.96 * 0.96;
  EXPECT_NEAR(At(table, 255, 0), c * At(before, 0, 0) + (1 - c) * At(before, 255, 0), 1e-6);
}

TEST(TableTools, NormalizeScalesThePeakAndSkipsSilence) {
  std::vector<float> table(kWtTableSamples, 0.0f);
  EXPECT_FALSE(NormalizeFrames(table, {}, 0.95f));
  table[12345] = -0.5f;
  table[2] = 0.25f;
  EXPECT_TRUE(NormalizeFrames(table, {}, 0.95f / 0.5f));
  EXPECT_FLOAT_EQ(table[12345], -1.9f);
  EXPECT_FLOAT_EQ(table[2], 0.95f);
}

TEST(TableTools, SmoothFramesByStrength) {
  std::vector<float> table = Ramps();
  const std::vector<float> before = table;
  SmoothFrames(table, {}, 0);
  EXPECT_EQ(table, before);
  // Strength 1, radius 6: a lone frame of 1 among zeros keeps 7 / 49 of itself and gives 6 / 49 to each neighbour.
  std::vector<float> spike(kWtTableSamples, 0.0f);
  std::fill_n(spike.begin() + 100 * kWtFrameSize, kWtFrameSize, 1.0f);
  SmoothFrames(spike, {}, 1);
  EXPECT_NEAR(At(spike, 100, 9), 7 / 49.0, 1e-6);
  EXPECT_NEAR(At(spike, 101, 9), 6 / 49.0, 1e-6);
  EXPECT_NEAR(At(spike, 106, 9), 1 / 49.0, 1e-6);
  EXPECT_EQ(At(spike, 107, 9), 0);
}

TEST(TableTools, PhaseAlignLinesUpRotatedFrames) {
  std::vector<float> table(kWtTableSamples);
  for (int f = 0; f < kWtFrames; ++f)
    for (int i = 0; i < kWtFrameSize; ++i)
      table[std::size_t{kWtFrameSize} * f + i] =
          static_cast<float>(std::sin(2 * std::numbers::pi * ((i + 100 * f) % kWtFrameSize) / kWtFrameSize) +
                             0.3 * std::sin(6 * std::numbers::pi * ((i + 100 * f) % kWtFrameSize) / kWtFrameSize));
  const std::vector<float> first(table.begin(), table.begin() + kWtFrameSize);
  PhaseAlign(table, {});
  for (int f = 0; f < kWtFrames; ++f) EXPECT_NEAR(At(table, f, 700), first[700], 1e-5) << f;
  // Silence lines up with nothing.
  EXPECT_EQ(BestCircularShift(std::vector<float>(kWtFrameSize), first), 0);
}

TEST(TableTools, SpectralMorphKeepsTheEndsAndBlendsBetween) {
  // Frame 0 a sine, frame 4 the same sine at twice the level: frame 2 is the sine at 1.5 times.
  std::vector<float> table(kWtTableSamples, 0.0f);
  for (int i = 0; i < kWtFrameSize; ++i) {
    const float s = static_cast<float>(std::sin(2 * std::numbers::pi * i / kWtFrameSize));
    table[i] = 0.4f * s;
    table[4 * kWtFrameSize + i] = 0.8f * s;
  }
  EXPECT_TRUE(SpectralMorphFrames(table, Range(FrameRangeMode::All, 0, 4)));
  EXPECT_NEAR(At(table, 2, 512), 0.6f, 1e-4);
  EXPECT_NEAR(At(table, 1, 512), 0.5f, 1e-4);
  EXPECT_NEAR(At(table, 4, 512), 0.8f, 1e-6);
}

TEST(TableTools, CopyRangeAndClear) {
  std::vector<float> table = Ramps();
  const std::vector<float> copied = CopyFrameRange(table, 5, 7);
  ASSERT_EQ(copied.size(), 3u * kWtFrameSize);
  EXPECT_EQ(copied[kWtFrameSize], At(table, 6, 0));
  ClearFrames(table, Range(FrameRangeMode::Inside, 5, 7));
  EXPECT_EQ(At(table, 6, 100), 0);
  EXPECT_NE(At(table, 8, 100), 0);
}

}  // namespace

#include "model/wavetable/wt_brush.h"

namespace {

TEST(Brush, ARaiseDabReachesTwoAndAHalfRadii) {
  std::vector<float> table(kWtTableSamples, 0.0f);
  std::uint32_t seed = 1;
  const BrushSettings raise{.mode = BrushMode::Raise, .size = 0.35f, .strength = 1};
  BrushDab(table, {}, 128, 1024, raise, seed);
  // Radii: 15 x 0.35 + 1 = 6.25 frames and 4 x (72 x 0.35 + 8) = 132.8 samples.
  EXPECT_NEAR(At(table, 128, 1024), 0.1f, 1e-6);
  // It reaches 2.5 radii, 332 samples; the radius's last rounding, which builds may do in one step or two, can leave
  // the sample at exactly that distance out.
  int edge = 1024;
  while (edge < 1024 + 400 && At(table, 128, edge + 1) != 0) ++edge;
  EXPECT_GE(edge - 1024, 331);
  EXPECT_LE(edge - 1024, 332);
  EXPECT_NEAR(At(table, 128, edge), 0.1 * std::exp(-std::pow((edge - 1024) / 132.8, 2)), 1e-6);
  EXPECT_NEAR(At(table, 128, edge), 0.0002, 0.00003);
  EXPECT_EQ(At(table, 128 + 16, 1024), 0);  // trunc(2.5 x 6.25) = 15 frames
  EXPECT_GT(At(table, 128 + 15, 1024), 0);

  // Lower with Shift raises; a frame out of scope stays.
  std::vector<float> scoped(kWtTableSamples, 0.0f);
  BrushDab(scoped, {.mode = FrameRangeMode::Selected, .selFrame = 130}, 128, 1024,
           {.mode = BrushMode::Lower, .strength = 1, .invert = true}, seed);
  EXPECT_GT(At(scoped, 130, 1024), 0);
  EXPECT_EQ(At(scoped, 128, 1024), 0);
}

TEST(Brush, FlattenAndEraseBlendTowardsTheirTarget) {
  std::vector<float> table(kWtTableSamples, 0.0f);
  for (int i = 0; i < kWtFrameSize; ++i) table[std::size_t{kWtFrameSize} * 50 + i] = 0.8f;
  const std::vector<float> before = table;
  std::uint32_t seed = 1;
  BrushDab(table, {}, 50, 1000, {.mode = BrushMode::Erase, .strength = 1}, seed);
  // At the centre the weight is 1: 0.8 + (0 - 0.8) x 0.45.
  EXPECT_NEAR(At(table, 50, 1000), 0.8f * 0.55f, 1e-6);
  std::vector<float> flat = before;
  BrushDab(flat, {}, 50, 1000, {.mode = BrushMode::Flatten, .strength = 1}, seed);
  EXPECT_LT(At(flat, 50, 1000), 0.8f);
  EXPECT_GT(At(flat, 49, 1000), 0);
  std::vector<float> noisy = before;
  const std::uint32_t start = seed;
  BrushDab(noisy, {}, 50, 1000, {.mode = BrushMode::Noise, .strength = 1}, seed);
  EXPECT_NE(seed, start);
  EXPECT_NE(noisy, before);
}

}  // namespace
