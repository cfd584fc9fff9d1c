#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/modulation/lfo_lanes8.h"

namespace kvnode {
namespace {

constexpr double kRate = 48000;

Lfo LfoWith(LfoShape shape, float hz) {
  Lfo lfo;
  lfo.Prepare(kRate);
  lfo.SetShape(shape);
  lfo.SetRate(hz);
  return lfo;
}

TEST(Lfo, WavesRunAtTheirRateAndAOneShotHoldsItsEnd) {
  using enum LfoShape;
  const struct {
    LfoShape shape;
    float atEighth, atEnd;
  } cases[] = {{Sine, 0.707f, 0}, {Triangle, -0.5f, -1}, {SawUp, -0.75f, 1}, {SawDown, 0.75f, -1}, {Square, 1, -1}};
  for (const auto& c : cases) {
    Lfo lfo = LfoWith(c.shape, 2);
    EXPECT_NEAR(lfo.AdvanceBlock(24000 + 3000), c.atEighth, 0.002);
    lfo.SetOneShot(true);
    EXPECT_NEAR(lfo.AdvanceBlock(30000), c.atEnd, 0.002);
    EXPECT_NEAR(lfo.Tick(), c.atEnd, 0.002);
  }
}

TEST(Lfo, ADelayIsSilentAndThenFadesInOverFiveMilliseconds) {
  Lfo lfo = LfoWith(LfoShape::Square, 1);
  lfo.SetDelay(1000 / kRate);
  lfo.SetDepth(0.5f);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(lfo.Tick(), 0);
  for (int i = 0; i < 300; ++i) ASSERT_NEAR(lfo.Tick(), 0.5 * std::min(i / 240.0, 1.0), 1e-4);
}

TEST(Lfo, ASilentStepIsZeroEvenWhenUnipolar) {
  LfoUserShape user;
  user.steps.steps = 2;
  user.steps.value = {0.5f, 0.5f};
  user.steps.gate[1] = 0;
  user.table = RenderStepSeq(user.steps);
  Lfo lfo = LfoWith(LfoShape::StepSequence, 1);
  EXPECT_EQ(lfo.Tick(), 0);
  lfo.SetUserShape(&user);
  lfo.SetUnipolar(true);
  EXPECT_FLOAT_EQ(lfo.Tick(), 0.75f);
  lfo.SetPhaseOffset(0.6f);
  EXPECT_EQ(lfo.Tick(), 0);
}

TEST(Lfo, LockedRandomValuesBelongToTheCycleAndFreeOnesToTheVoice) {
  Lfo a = LfoWith(LfoShape::SampleAndHold, 10), b = a;
  a.SetSeeds(1, 7);
  b.SetSeeds(2, 7);
  EXPECT_NE(a.AdvanceBlock(5000), b.AdvanceBlock(5000));
  a.SyncToPosition(0.9, 40, -1);
  b.SyncToPosition(0.1, 41, -1);
  EXPECT_EQ(a.AdvanceBlock(960), b.Tick());
}

TEST(Lfo, ATempoChangeUnderTheLockDoesNotJump) {
  Lfo lfo = LfoWith(LfoShape::Triangle, 1);
  lfo.SyncToPosition(0, 0, 1 / kRate);
  float previous = lfo.Tick();
  lfo.SyncToPosition(0.5, 0, 2 / kRate);
  for (int i = 0; i < 300; ++i) {
    const float value = lfo.Tick();
    ASSERT_NEAR(value, std::exchange(previous, value), 0.01);
  }
  EXPECT_GT(previous, 0.95);
}

TEST(Lfo, SmoothRandomGlidesOnBothStereoSides) {
  Lfo lfo = LfoWith(LfoShape::SmoothRandom, 10);
  lfo.SetPhaseOffset(0.4f);
  float previous[2] = {}, travelled = 0;
  for (int i = 0; i < 96000; ++i) {
    lfo.Tick();
    for (const int side : {0, 1}) {
      const float value = lfo.EvaluateAtOffset(side ? -0.2f : 0.2f, side);
      ASSERT_NEAR(value, previous[side], 2 / 240.0) << i;
      travelled += std::abs(value - std::exchange(previous[side], value));
    }
  }
  EXPECT_GT(travelled, 10);
}

TEST(LfoLanes8, LanesMatchSingleLfosWithStereoCopiesAndSmoothing) {
  for (const LfoShape shape : {LfoShape::Sine, LfoShape::Triangle, LfoShape::SmoothRandom}) {
    LfoLanes8 lanes;
    lanes.Prepare(kRate);
    Lfo singles[kLanes];
    for (int i = 0; i < kLanes; ++i) {
      singles[i] = LfoWith(shape, 3.3f * i + 1);
      singles[i].SetDelay(0.003f * i);
      singles[i].SetPhaseOffset(0.1f * i);
      singles[i].SetUnipolar(i % 2);
      lanes.Lane(i) = singles[i];
      lanes.SetStereo(i, 0.05f * i);
    }
    lanes.SetSmooth(7, 0.5f);
    double smoothed = 0;
    for (int chunk = 0; chunk < 200; ++chunk) {
      Float8 out[64], left[64], right[64];
      lanes.Render(out, left, right, 64);
      for (int n = 0; n < 64; ++n) {
        for (int i = 0; i < 7; ++i) {
          ASSERT_NEAR(left[n][i], singles[i].EvaluateAtOffset(0.025f * i, 0), 1e-4);
          ASSERT_NEAR(right[n][i], singles[i].EvaluateAtOffset(-0.025f * i, 1), 1e-4);
          ASSERT_NEAR(out[n][i], singles[i].Tick(), 1e-4);
        }
        smoothed += (singles[7].Tick() - smoothed) / (0.125 * kRate);
        ASSERT_NEAR(out[n][7], smoothed, 1e-3);
      }
    }
    EXPECT_NEAR(lanes.Advance(64)[3], singles[3].AdvanceBlock(64), 1e-4);
  }
}

}  // namespace
}  // namespace kvnode
