// The figures of the GENERATE page, against counts and values worked out by hand.

#include "model/wavetable/wt_generators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

WtGeneratorSettings With(WtGenerator generator, GenScan scan = GenScan::Polar) {
  WtGeneratorSettings settings;
  settings.generator = generator;
  settings.scan = scan;
  return settings;
}

// All generators share one flat array with six places apiece, so parameter k of the generator
// numbered g sits at 6g + k. The generator must be set first, and k must stay within 0..5.
void SetParam(WtGeneratorSettings& s, int k, float value) {
  s.params[static_cast<std::size_t>(static_cast<int>(s.generator) * 6 + k)] = value;
}

// Counts crests above 0.99, treating the frame as a closed cycle so that one at the seam isn't
// missed. With >= on the left and > on the right, a flat top counts once, at its last sample.
int PeaksInFrame(const std::vector<float>& table, int frame) {
  int peaks = 0;
  for (int j = 0; j < kWtFrameSize; ++j) {
    const float here = table[std::size_t{kWtFrameSize} * frame + j];
    const float before = table[std::size_t{kWtFrameSize} * frame + (j + kWtFrameSize - 1) % kWtFrameSize];
    const float after = table[std::size_t{kWtFrameSize} * frame + (j + 1) % kWtFrameSize];
    if (here > 0.99f && here >= before && here > after) ++peaks;
  }
  return peaks;
}

TEST(Generators, EveryFigureStaysWithinZeroToOne) {
  for (const WtGenerator generator :
       {WtGenerator::Julia, WtGenerator::Mandala, WtGenerator::Spiral, WtGenerator::FlowerOfLife}) {
    const std::vector<float> table = GenerateWavetable(With(generator));
    ASSERT_EQ(table.size(), kWtTableSamples);
    const auto [low, high] = std::ranges::minmax(table);
    EXPECT_GE(low, 0) << GeneratorName(generator);
    EXPECT_LE(high, 1) << GeneratorName(generator);
    // The bounds alone would also pass a blank table, so something has to rise above 0.2.
    EXPECT_GT(high, 0.2f) << GeneratorName(generator);
  }
}

TEST(Generators, JuliaLeavesTheCaughtPointsAtZero) {
  // With a constant of radius 0.25 at angle 0, c = 0.25: the origin stays caught, far points escape at once.
  WtGeneratorSettings julia = With(WtGenerator::Julia);
  SetParam(julia, 0, 0);
  SetParam(julia, 5, 0);
  SetParam(julia, 2, 1);  // half width 0.2 around the centre
  const std::vector<float> table = GenerateWavetable(julia);
  // Frame 127 and sample 1024 are the nearest to the middle of the picture. With c = 0.25 the
  // orbit of 0 creeps towards 0.5 and never escapes.
  EXPECT_EQ(table[std::size_t{kWtFrameSize} * 127 + 1024], 0);
  // Escaping after one step from (2, 0): z = 4.25, m = 4.25, mu = 2 - ln(ln 4.25) / ln 2.
  SetParam(julia, 2, 0);
  // Parameter 3 spans 3 units around 0.5, so this value puts the centre at 2 - 1.6 = 0.4, and the
  // right edge, 1.6 further on, at 2.
  SetParam(julia, 3, 0.5f + 2.0f / 3 - 1.6f / 3);  // cx so that sample 2047 lies at x = 2
  const double mu = 2 - std::log(std::log(4.25)) / std::log(2.0);
  // With mu about 1.467 this comes to about 0.206. The tolerance allows for frame 127 lying half a
  // frame off the axis.
  const double expected = 0.45 * std::sqrt(mu / 165) + 0.55 * (0.5 - 0.5 * std::cos(mu * 2 * kPi * 0.125));
  const std::vector<float> far = GenerateWavetable(julia);
  EXPECT_NEAR(far[std::size_t{kWtFrameSize} * 127 + 2047], expected, 0.01);
}

TEST(Generators, MandalaNodesStepsAndLimit) {
  WtGeneratorSettings mandala = With(WtGenerator::Mandala);
  SetParam(mandala, 1, 0);  // one node of 6 points: 6 edges and 6 spokes
  EXPECT_EQ(MandalaFigure(mandala).size(), 12u);
  SetParam(mandala, 1, 1);
  SetParam(mandala, 0, 1);  // 12 points, three levels of children: far more than the limit allows
  // The allowance of 24 is one more node of 12 points, with 12 edges and 12 spokes. The lower
  // bound below shows that the figure really runs up to its limit.
  EXPECT_LE(MandalaFigure(mandala).size(), 4000u + 24);
  EXPECT_GT(MandalaFigure(mandala).size(), 3000u);
  EXPECT_EQ(MandalaStarStep(3, 1), 1);
  EXPECT_EQ(MandalaStarStep(4, 1), 1);
  // The largest step stays below half the points: 5 of 12, because 6 would draw nothing but
  // diameters. An amount of 0 gives step 1, the plain polygon.
  EXPECT_EQ(MandalaStarStep(12, 1), 5);
  EXPECT_EQ(MandalaStarStep(12, 0), 1);
}

// Every arm crosses frame 0 as one crest, so counting peaks counts arms. The flower gains a whole
// ring between 0.45 and 0.46: 1 + 6 = 7 centres become 1 + 6 + 12 = 19, and the extent grows with
// them.
TEST(Generators, SpiralArmsAndFlowerRings) {
  WtGeneratorSettings spiral = With(WtGenerator::Spiral);
  for (const auto& [variation, arms] : {std::pair{0.0f, 1}, std::pair{1.0f, 7}}) {
    SetParam(spiral, 0, variation);
    EXPECT_EQ(PeaksInFrame(GenerateWavetable(spiral), 0), arms) << variation;
  }
  EXPECT_EQ(FlowerOfLife(0, 0.45f).centres.size(), 7u);
  EXPECT_EQ(FlowerOfLife(0, 0.45f).extent, 0.62f);
  EXPECT_EQ(FlowerOfLife(0, 0.46f).centres.size(), 19u);
  EXPECT_EQ(FlowerOfLife(0, 0.46f).extent, 0.95f);
}

// Inside a range, positions run from 0 at its first frame to 1 at its last and hold those values
// outside: frame 150 of 100..200 gives 0.5. Otherwise the range is ignored and the whole table
// counts, so frame 51 gives 51 / 255 = 0.2.
TEST(Generators, FramePositionsFollowAnInsideRange) {
  const std::array<float, kWtFrames> inside = GenFramePositions(true, 100, 200);
  EXPECT_EQ(inside[50], 0);
  EXPECT_EQ(inside[100], 0);
  EXPECT_FLOAT_EQ(inside[150], 0.5f);
  EXPECT_EQ(inside[230], 1);
  EXPECT_FLOAT_EQ(GenFramePositions(false, 100, 200)[51], 0.2f);
  EXPECT_EQ(GenParamCount(WtGenerator::Spiral), 2);
  EXPECT_EQ(GenParamLabel(WtGenerator::Mandala, 5), "Star Skip");
  EXPECT_EQ(GenParamLabel(WtGenerator::FlowerOfLife, 3), "");
}

}  // namespace

#include "model/wavetable/wt_image_spectrum.h"

namespace {

TEST(SpectrumImage, ABrightRowIsOneHarmonicAtThePeak) {
  // Image frame 0 is harmonic 1 (ln 1 = 0); full brightness there, dark elsewhere.
  std::vector<float> image(kWtTableSamples, 0.0f);
  // The whole row is lit, so the tone must sound alike from the first table frame to the last.
  std::fill_n(image.begin(), kWtFrameSize, 1.0f);
  const std::vector<float> table = SpectrumImageToTable(image, HarmonicPhaseRule::Zero);
  ASSERT_EQ(table.size(), kWtTableSamples);
  // A sine of peak 0.95 at phase 0, in every frame.
  for (const int frame : {0, 100, 255})
    for (const int k : {0, 256, 512, 1536})
      EXPECT_NEAR(table[std::size_t{kWtFrameSize} * frame + k], 0.95 * std::sin(2 * kPi * k / 2048), 1e-3) << k;
  EXPECT_EQ(HarmonicPhase(HarmonicPhaseRule::Smooth, 1), 0);
  // Both figures fit pi n (n - 1) / 512: 0 for harmonic 1, and 6 pi / 512 for harmonic 3.
  EXPECT_NEAR(HarmonicPhase(HarmonicPhaseRule::Smooth, 3), kPi * 6 / 512, 1e-6);
  // An image of the wrong size gives an empty table, so callers must check before indexing.
  EXPECT_TRUE(SpectrumImageToTable(std::vector<float>(10), HarmonicPhaseRule::Zero).empty());
}

}  // namespace

#include "model/wavetable/wt_harmonics.h"

namespace {

// Index 0 is harmonic 1, so tesla[2] and tesla[5] are harmonics 3 and 6, the first two multiples
// of 3, falling as m^-0.7. Likewise fibonacci[20] is harmonic 21, seventh in 1, 2, 3, 5, 8, 13,
// 21, and index 3 is harmonic 4, which isn't in the series.
TEST(HarmonicPanel, PresetsAndTheSummedCycle) {
  const HarmonicLevels none{};
  const HarmonicLevels tesla = HarmonicPresetLevels(HarmonicPreset::Tesla, none);
  EXPECT_EQ(tesla[0], 0);  // no fundamental
  EXPECT_FLOAT_EQ(tesla[2], 1);
  EXPECT_FLOAT_EQ(tesla[5], 1 / std::pow(2.0f, 0.7f));
  const HarmonicLevels fibonacci = HarmonicPresetLevels(HarmonicPreset::Fibonacci, none);
  EXPECT_FLOAT_EQ(fibonacci[20], 1 / std::pow(7.0f, 0.6f));
  EXPECT_EQ(fibonacci[3], 0);
  EXPECT_FLOAT_EQ(HarmonicPresetLevels(HarmonicPreset::Pi, none)[5], 1);
  HarmonicLevels user{};
  user[1] = 0.5f;
  EXPECT_EQ(HarmonicPresetLevels(HarmonicPreset::User, user), user);

  // Harmonic 2 alone: a sine of two cycles at peak 0.9.
  const std::vector<float> cycle = HarmonicCycle(user);
  ASSERT_EQ(cycle.size(), 2048u);
  // Harmonic 2 has a period of 1024 samples and peaks at 256. Its level of 0.5 still comes out at
  // 0.9, since the cycle is scaled to its peak.
  EXPECT_NEAR(cycle[256], 0.9f, 1e-5);
  HarmonicLevels quiet{};
  quiet[4] = 0.003f;
  // A level of 0.003 counts as silence and gives no cycle, rather than being scaled up to full
  // height.
  EXPECT_TRUE(HarmonicCycle(quiet).empty());
}

}  // namespace

namespace {

TEST(HarmonicView, MeasureAndSetHarmonicsKeepingPhases) {
  std::vector<float> frame(2048);
  for (int i = 0; i < 2048; ++i)
    frame[i] = static_cast<float>(0.5 * std::cos(2 * kPi * 3 * i / 2048) + 0.25 * std::sin(2 * kPi * 7 * i / 2048));
  // Here the index is the harmonic number itself, unlike in HarmonicLevels.
  const std::vector<float> m = FrameHarmonicMagnitudes(frame.data());
  EXPECT_NEAR(m[3], 0.5f, 1e-4);
  EXPECT_NEAR(m[7], 0.25f, 1e-4);
  EXPECT_NEAR(m[5], 0, 1e-4);
  // Harmonic 3 to 0.1 at full weight keeps its cosine phase; a silent harmonic 5 starts as a sine.
  SetFrameHarmonics(frame.data(), 3, 5, {0.1f, 0.0f, 0.2f}, 1);
  EXPECT_NEAR(frame[0], 0.1f, 1e-4);  // the cosine's peak; sines are 0 here
  const std::vector<float> after = FrameHarmonicMagnitudes(frame.data());
  EXPECT_NEAR(after[3], 0.1f, 1e-4);
  EXPECT_NEAR(after[5], 0.2f, 1e-4);
  // Harmonic 7 lies outside the edited range 3..5 and must keep its amplitude.
  EXPECT_NEAR(after[7], 0.25f, 1e-4);
  // Half weight goes half way.
  SetFrameHarmonics(frame.data(), 7, 7, {0.75f}, 0.5f);
  // 0.25 + 0.5 x (0.75 - 0.25) = 0.5.
  EXPECT_NEAR(FrameHarmonicMagnitudes(frame.data())[7], 0.5f, 1e-4);

  // Positions round to the nearest harmonic, and a stroke without length still sets one level,
  // here 10^(-6 / 20), about 0.501.
  const HarmonicStrokeLevels dot = StrokeLevels(10.2f, -6, 10.2f, -6, false);
  EXPECT_EQ(dot.lo, 10);
  EXPECT_EQ(dot.hi, 10);
  ASSERT_EQ(dot.levels.size(), 1u);
  EXPECT_NEAR(dot.levels[0], std::pow(10.0f, -6 / 20.0f), 1e-6);
  // Drawn from right to left, the stroke still covers 20..40, both ends included, hence 21 levels.
  // The last argument makes them 0, where 0 dB would otherwise mean 1.
  EXPECT_EQ(StrokeLevels(40, 0, 20, 0, true).levels, std::vector<float>(21, 0.0f));
  // The axis is logarithmic: half way lies harmonic 32, the square root of 1024.
  EXPECT_NEAR(HarmonicAt(0.5f), 32, 1e-4);
  EXPECT_EQ(HarmonicDbAt(1), -90);
}

}  // namespace
