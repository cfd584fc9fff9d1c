#include "model/wavetable/oscillator_preview.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dsp/fast_math.h"

#include "model/params/param_values.h"
#include "support/measure.h"

namespace {

constexpr int kSize = 512;

test::Signal Cycle(int harmonic) { return test::Sine(harmonic, kSize, 1, kSize); }

test::Signal Preview(const ParamValues& values, bool warps = true) {
  test::Signal cycle = Cycle(1);
  RenderOscillatorPreview(values, 1, cycle, warps);
  return cycle;
}

TEST(OscillatorPreview, ShowsWarpsOnRequestAndTheShaper) {
  ParamValues values;
  values.Set(kO2SpecMorph, 0);
  values.Set(kOsc2Warp3Type, 3);
  values.Set(kOsc2Warp3Amt, 0.25);
  EXPECT_LT(test::LargestDifference(Preview(values), Cycle(2)), 0.015) << "this much sync doubles the wave";
  EXPECT_EQ(Preview(values, false), Cycle(1));
  values.Set(kOsc2Shape, 2);
  values.Set(kOsc2ShapeAmt, 1);
  EXPECT_NEAR(Preview(values, false)[kSize / 4], 0, 1e-4) << "a peak of 6 folds back to 0";
}

TEST(OscillatorPreview, HintsAtTheFirstNineMorphs) {
  ParamValues values;
  values.Set(kOsc2SpecMorphAmt, 0.7);
  for (int kind = 1; kind <= 12; ++kind) {
    values.Set(kO2SpecMorph, kind);
    const test::Signal cycle = Preview(values);
    EXPECT_EQ(test::LargestDifference(cycle, Cycle(1)) > 1e-3, kind <= 9) << kind;
    EXPECT_LT(test::Peak(cycle), 1.5) << kind;
  }
}

// The morphs that bend each sample on their own, blended with the plain sample by the amount.
TEST(OscillatorPreview, SampleWiseMorphsFollowTheirCurves) {
  const auto power = [](float x, float exponent) { return std::copysign(std::pow(std::abs(x) + 1e-6f, exponent), x); };
  const float x = 0.7f, v = 0.5f;
  const struct {
    int kind;
    float expected;
  } cases[] = {
      {1, power(x, 1 - 0.55f * v)},                                   // HarmStretch
      {5, power(x, v + 0.618f)},                                      // FibShift
      {6, x + std::sin(kvnode::kPi * v * x * 1.618034f) * 0.7f * v},  // PhiScale
  };
  for (const auto& c : cases) {
    ParamValues values;
    values.Set(kO2SpecMorph, c.kind);
    values.Set(kOsc2SpecMorphAmt, v);
    test::Signal cycle(2, x);
    RenderOscillatorPreview(values, 1, cycle, false);
    EXPECT_NEAR(cycle[1], x + v * (c.expected - x), 1e-6f) << c.kind;
  }
}

// Clip, fold and crush bend each sample on its own; the FM shaper feeds its last outputs back into its phase.
TEST(OscillatorPreview, EachShaperBendsTheWaveAsTheOscillatorDoes) {
  const struct {
    int type;
    float amount, x, expected;
  } cases[] = {
      {0, 1, 0.5f, 0.5f},                                // off
      {1, 0.00005f, 0.5f, 0.5f},                         // too little to count
      {1, 1, 0.5f, std::tanh(5.0f) / std::tanh(10.0f)},  // clip
      {2, 1, 0.5f, -1},                                  // fold: 4 folds back to -1
      {2, 1, 0.25f, 0.5f},                               // fold: 2.5 folds to 0.5
      {3, 1, 0.3f, std::round(4 * 0.3f) / 4},            // crush to two bits
  };
  for (const auto& c : cases) {
    ParamValues values;
    values.Set(kO2SpecMorph, 0);
    values.Set(kOsc2Shape, c.type);
    values.Set(kOsc2ShapeAmt, c.amount);
    test::Signal cycle(2, c.x);
    RenderOscillatorPreview(values, 1, cycle, false);
    EXPECT_NEAR(cycle[1], c.expected, 1e-5f) << c.type;
  }

  // A constant input settles where the fed-back phase holds it: y = sin(pi x + 2 a y), mixed by a.
  ParamValues values;
  values.Set(kO2SpecMorph, 0);
  values.Set(kOsc2Shape, 4);
  values.Set(kOsc2ShapeAmt, 0.3);
  test::Signal cycle(64, 0.25f);
  RenderOscillatorPreview(values, 1, cycle, false);
  const float y = (cycle.back() - 0.7f * 0.25f) / 0.3f;
  EXPECT_NEAR(y, std::sin(kvnode::kPi * 0.25f + 0.6f * y), 1e-4f);
  EXPECT_GT(std::abs(y - std::sin(kvnode::kPi * 0.25f)), 0.1f) << "fed back, not a plain sine of the input";
}

}  // namespace
