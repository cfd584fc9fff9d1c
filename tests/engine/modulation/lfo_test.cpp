/*
 * Checks a low-frequency oscillator against formulas for its waves, random draws, step sequences,
 * delay and smoothing, and then eight lanes of it against single ones. The output comes from the
 * phase plus an offset, through the shape, the unipolar shift and the depth. Reading a stereo side
 * at its own offset does not advance the phase, so such reads come before the tick of the same
 * sample.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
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
    // At 2 Hz a cycle is 24000 samples, so this is one whole cycle and an eighth. It also shows
    // that the wave repeats before one-shot is switched on.
    EXPECT_NEAR(lfo.AdvanceBlock(24000 + 3000), c.atEighth, 0.002);
    lfo.SetOneShot(true);
    // More than a full cycle passes, so the phase must have stopped at the end of one. A saw that
    // wrapped round would read near its start instead of 1.
    EXPECT_NEAR(lfo.AdvanceBlock(30000), c.atEnd, 0.002);
    EXPECT_NEAR(lfo.Tick(), c.atEnd, 0.002);
  }
}

TEST(Lfo, FixedWavesTakeTheirValuesAtThePhasePoints) {
  using enum LfoShape;
  const float phases[] = {0, 0.125f, 0.25f, 0.5f, 0.75f, 0.999f};
  const struct {
    LfoShape shape;
    float (*law)(float);
  } cases[] = {
      // The rational sine of the curve 16 t (pi - |t|) / (5 pi^2 - 4 |t| (pi - |t|)), t in -pi..pi.
      {Sine,
       [](float x) {
         constexpr double kPi = std::numbers::pi;
         // The floor wraps the phase to -0.5..0.5 before scaling. At an eighth of a cycle the
         // curve gives 3 / 4.25 = 0.70588 where a true sine gives 0.70711, so the tolerance of
         // 1e-6 admits only this curve.
         const double t = 2 * kPi * (x - std::floor(x + 0.5)), a = std::abs(t);
         return static_cast<float>(16 * t * (kPi - a) / (5 * kPi * kPi - 4 * a * (kPi - a)));
       }},
      {Triangle, [](float x) { return x < 0.5f ? 4 * x - 1 : 3 - 4 * x; }},
      {SawUp, [](float x) { return 2 * x - 1; }},
      {SawDown, [](float x) { return 1 - 2 * x; }},
      {Square, [](float x) { return x < 0.5f ? 1.0f : -1.0f; }},
  };
  for (const auto& c : cases) {
    const Lfo lfo = LfoWith(c.shape, 1);
    for (const float x : phases) EXPECT_NEAR(lfo.Shape(x), c.law(x), 1e-6) << static_cast<int>(c.shape) << " " << x;
  }
}

TEST(Lfo, AStaticLfoReadsItsShapeAtTheOffsetAndFollowsEveryChange) {
  // At a rate of 0 nothing moves by itself, so a result kept from an earlier block would show up
  // as soon as a setting changes. Unipolar maps 0.5 to 0.75, and the square's -1 at phase 0.75 to
  // 0.
  Lfo lfo = LfoWith(LfoShape::SawUp, 0);
  lfo.SetPhaseOffset(0.25f);
  EXPECT_FLOAT_EQ(lfo.AdvanceBlock(64), -0.5f);
  EXPECT_FLOAT_EQ(lfo.AdvanceBlock(64), -0.5f);
  lfo.SetPhaseOffset(0.75f);
  EXPECT_FLOAT_EQ(lfo.AdvanceBlock(64), 0.5f);
  lfo.SetUnipolar(true);
  EXPECT_FLOAT_EQ(lfo.AdvanceBlock(64), 0.75f);
  lfo.SetShape(LfoShape::Square);
  EXPECT_FLOAT_EQ(lfo.AdvanceBlock(64), 0);
}

// The value of each cycle is a hash of the seed and the cycle's number, which counts from the lowest integer.
TEST(Lfo, RandomShapesStartAtZeroAndDrawEachCycleFromItsHash) {
  const auto draw = [](uint32_t seed, int32_t cycle) {
    // Unsigned arithmetic wraps by definition, so negative cycle numbers are fine here. The last
    // step reads the hash as a signed number and scales it to -1..1.
    uint32_t h = seed - static_cast<uint32_t>(cycle) * 0x61C8864Fu;
    h ^= h >> 16, h *= 0x7FEB352Du, h ^= h >> 15, h *= 0x846CA68Bu, h ^= h >> 16;
    return static_cast<float>(static_cast<int32_t>(h)) * 0x1p-31f;
  };
  Lfo lfo = LfoWith(LfoShape::SampleAndHold, 100);
  for (int i = 0; i < 479; ++i) ASSERT_EQ(lfo.Tick(), 0) << i;
  // A cycle is 480 samples, so these two carry the phase over the first boundary, where the first
  // value is drawn.
  lfo.AdvanceBlock(2);
  const int32_t first = Lfo::kNoCycle + 1;
  EXPECT_EQ(lfo.Output(), draw(Lfo::kDefaultSeed, first));
  lfo.AdvanceBlock(480);
  EXPECT_EQ(lfo.Output(), draw(Lfo::kDefaultSeed, first + 1));
  lfo.Reset();
  EXPECT_EQ(lfo.AdvanceBlock(100), 0);
}

TEST(Lfo, StepSequencesHoldTheirCountsAndRatchetsInRange) {
  const struct {
    int steps, ratchet;
    float phase, expected;
  } cases[] = {
      {40, 1, 31.5f / 32, 1},         // read as 32 steps: the last of them
      {0, 1, 0.9f, -1},               // read as one step: the first for the whole cycle
      {2, 9, 0.5f + 0.5f / 8, 0},     // four repeats of a glide from -1 to 1: half way through the first
      {2, 4, 0.5f + 0.5f / 8, 0},     //
      {2, 2, 0.5f + 0.5f / 8, -0.5},  // two repeats: a quarter of the way
  };
  for (const auto& c : cases) {
    LfoUserShape user;
    for (int i = 0; i < kvnode::StepSeq::kMaxSteps; ++i) user.steps.value[i] = i % 2 ? 1.0f : -1.0f;
    user.steps.steps = c.steps;
    user.steps.glide[1] = 1;
    user.steps.ratchet[1] = static_cast<uint8_t>(c.ratchet);
    // The table is made from the steps as they stand, so it has to be rendered after the last
    // change to them.
    user.table = RenderStepSeq(user.steps);
    Lfo lfo = LfoWith(LfoShape::StepSequence, 1);
    lfo.SetUserShape(&user);
    EXPECT_NEAR(lfo.Shape(c.phase), c.expected, 0.01) << "case " << &c - cases;
  }
  // Without a user shape there is no table to read, and the output is 0.
  Lfo bare = LfoWith(LfoShape::UserTable, 1);
  EXPECT_EQ(bare.Shape(0.3f), 0);
}

TEST(Lfo, AnOffsetOfZeroReadsThePhaseAndMovesNothing) {
  Lfo lfo = LfoWith(LfoShape::Triangle, 3), twin = lfo;
  // Both get the same treatment, but only the first is read through EvaluateAtOffset below. If
  // that read changed any state, their ticks would part.
  for (Lfo* node : {&lfo, &twin}) {
    node->SetPhaseOffset(0.3f);
    node->SetUnipolar(true);
    node->SetDepth(0.5f);
    node->AdvanceBlock(1000);
  }
  const float x = lfo.PhaseWithOffset();
  EXPECT_FLOAT_EQ(lfo.EvaluateAtOffset(0, 0), 0.5f * (0.5f * lfo.Shape(x) + 0.5f));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(lfo.Tick(), twin.Tick());
}

TEST(Lfo, SmoothingCoefficientsFollowTheirTimeConstant) {
  EXPECT_EQ(LfoSmoothCoefficient(0, 48000, 64), 1);
  // An amount this small counts as no smoothing. The time constants below follow 2^(14a - 10)
  // seconds, which would still give about 1 ms here and a coefficient well below 1.
  EXPECT_EQ(LfoSmoothCoefficient(1e-4f, 48000, 64), 1);
  const struct {
    float amount;
    double seconds;
  } cases[] = {{1, 16}, {7, 16}, {0.5f, 0.125}, {0.01f, std::exp2(0.14 - 10)}};
  for (const auto& c : cases) {
    const double expected = 1 - std::exp(-64 / (c.seconds * 48000));
    EXPECT_NEAR(LfoSmoothCoefficient(c.amount, 48000, 64), expected, expected * 1e-5) << c.amount;
  }
}

TEST(Lfo, ADelayIsSilentAndThenFadesInOverFiveMilliseconds) {
  // The square stays at 1 for the first 24000 samples of its cycle, so the output shows the fade
  // and the depth alone.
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
  // Phase 0.6 lies in the second step, whose gate is off. The unipolar shift would turn a plain 0
  // into 0.5, so the gate must act after it.
  EXPECT_EQ(lfo.Tick(), 0);
}

TEST(Lfo, LockedRandomValuesBelongToTheCycleAndFreeOnesToTheVoice) {
  // With an offset too, whose cycles are those of the phase with it.
  for (const float offset : {0.0f, 0.5f}) {
    Lfo a = LfoWith(LfoShape::SampleAndHold, 10), b = a;
    // The two sets differ in the first seed, which drives the free draws, and share the second,
    // which drives the locked ones.
    a.SetSeeds(1, 7);
    b.SetSeeds(2, 7);
    EXPECT_NE(a.AdvanceBlock(5000), b.AdvanceBlock(5000));
    a.SetPhaseOffset(offset);
    b.SetPhaseOffset(offset);
    a.SyncToPosition(0.9, 40, -1);
    b.SyncToPosition(0.1, 41, -1);
    // At 10 Hz 960 samples are 0.2 of a cycle, which takes the first from 0.9 in cycle 40 to 0.1
    // in cycle 41, where the second already stands.
    EXPECT_EQ(a.AdvanceBlock(960), b.Tick()) << offset;
  }
}

TEST(Lfo, ATempoChangeUnderTheLockDoesNotJump) {
  Lfo lfo = LfoWith(LfoShape::Triangle, 1);
  lfo.SyncToPosition(0, 0, 1 / kRate);
  float previous = lfo.Tick();
  // The triangle is at -1 at phase 0 and at 1 at phase 0.5, so taking the new position at once
  // would be a step of 2. The difference has to be worked off within the 300 samples below.
  lfo.SyncToPosition(0.5, 0, 2 / kRate);
  for (int i = 0; i < 300; ++i) {
    const float value = lfo.Tick();
    ASSERT_NEAR(value, std::exchange(previous, value), 0.01);
  }
  EXPECT_GT(previous, 0.95);
}

TEST(Lfo, ARandomShapeStepsWhereThePhaseWithItsOffsetBeginsACycleOnEverySide) {
  // 480 samples a cycle; the offset of half a cycle moves the step to the middle of the phase's cycle, and a side 0.3
  // of a cycle ahead reads what the centre will hold 144 samples later (145 where a step falls in between).
  Lfo lfo = LfoWith(LfoShape::SampleAndHold, 100);
  lfo.SetPhaseOffset(0.5f);
  std::vector<float> centre, ahead;
  std::vector<double> steps;
  for (int i = 0; i < 4800; ++i) {
    // Both reads have to come before the tick, which moves the phase on.
    ahead.push_back(lfo.EvaluateAtOffset(0.3f, 0));
    const double phase = lfo.Phase();
    centre.push_back(lfo.Tick());
    if (i > 0 && centre[i] != centre[i - 1]) steps.push_back(phase);
  }
  ASSERT_EQ(steps.size(), 10u);
  for (const double phase : steps) EXPECT_NEAR(phase, 0.5, 1.5 / 480);
  for (int i = 480; i + 145 < 4800; ++i) ASSERT_TRUE(ahead[i] == centre[i + 144] || ahead[i] == centre[i + 145]) << i;
}

TEST(Lfo, SmoothRandomGlidesOnBothStereoSides) {
  Lfo lfo = LfoWith(LfoShape::SmoothRandom, 10);
  lfo.SetPhaseOffset(0.4f);
  float previous[2] = {}, travelled = 0;
  for (int i = 0; i < 96000; ++i) {
    lfo.Tick();
    for (const int side : {0, 1}) {
      const float value = lfo.EvaluateAtOffset(side ? -0.2f : 0.2f, side);
      // A bound of 2 / 240 lets the full range from -1 to 1 be crossed in no less than 240
      // samples. The sides enter a new cycle at different times, at phase 0.4 for one and 0.8 for
      // the other. The distance travelled rules out an output that merely stands still.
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
      // The width is split evenly: the left side reads half of it ahead and the right side half of
      // it behind.
      lanes.SetStereo(i, 0.05f * i);
    }
    lanes.SetSmooth(7, 0.5f);
    double smoothed = 0;
    for (int chunk = 0; chunk < 200; ++chunk) {
      Float8 out[64], left[64], right[64];
      lanes.Render(out, left, right, 64);
      for (int n = 0; n < 64; ++n) {
        // Lane 7 is left out because it is smoothed; it gets its own check against a one-pole
        // filter with the time constant of 0.125 s that an amount of 0.5 stands for.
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
