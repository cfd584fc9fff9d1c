#include "model/wavetable/oscillator_preview.h"

#include <gtest/gtest.h>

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

}  // namespace
