/*
 * Checks grain windows, position wrapping and pitch snapping by calling each with fixed inputs; no
 * state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include "dsp/grain_window.h"
#include "dsp/pitch_quantizer.h"

namespace kvnode {
namespace {

TEST(GrainWindow, EveryWindowPeaksAtOneAndHasUnitPowerAfterItsGain) {
  constexpr int kSteps = 1000;
  for (int choice = 0; choice < 5; ++choice) {
    const GrainWindowType type = GrainWindowFromChoice(choice);
    double power = 0;
    // Sampling at step midpoints, (i + 0.5) / 1000, keeps the sum clear of both edges, where a
    // window may jump.
    for (int i = 0; i < kSteps; ++i)
      power += std::pow(GrainWindow(type, (i + 0.5f) / kSteps) * GrainWindowGain(type) * kHannPowerMakeup, 2) / kSteps;
    EXPECT_NEAR(power, 1, 0.01) << choice;
    EXPECT_NEAR(GrainWindow(type, 0.5f), 1, 1e-5) << choice;
    for (const float edge : {0.0f, 1.0f}) EXPECT_NEAR(GrainWindow(type, edge), type == GrainWindowType::Rect, 1e-5);
  }
}

// 230 loses two lengths of 100 and gives 30. 95 is already inside the length but beyond the limit
// of 90, so it is held there. NaN has to become 0, since the result serves as a position.
TEST(WrapPosition, WrapsBothWaysAndStopsAtTheLimit) {
  EXPECT_FLOAT_EQ(WrapPosition(230, 100, 90), 30);
  EXPECT_FLOAT_EQ(WrapPosition(-30, 100, 90), 70);
  EXPECT_FLOAT_EQ(WrapPosition(95, 100, 90), 90);
  EXPECT_EQ(WrapPosition(NAN, 100, 90), 0);
}

TEST(PitchQuantizer, SnapsToTheNearestDegree) {
  using enum PitchQuantizer::Scale;
  const struct {
    PitchQuantizer::Scale scale;
    // Ties go to the lower degree: -2.5 gives -3, and 13, midway between 12 and 14 in Major, gives
    // 12.
    float in, out;
  } cases[] = {{Off, 1.4f, 1.4f},  {Chromatic, -2.5f, -3}, {Major, 1.4f, 2}, {Major, 13, 12},
               {Minor, -1.5f, -2}, {Fibonacci, 11, 13},    {Octaves, 7, 12}, {PhiArc, 3, 3.236f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(PitchQuantizer{c.scale}.Quantize(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kvnode
