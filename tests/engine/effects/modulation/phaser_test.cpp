/*
 * Holds the phaser against an analogue model of its all-pass chain, evaluated at single
 * frequencies, and then against the notches that model predicts. Sines played exactly at an
 * expected notch must vanish, which tells where the sweep stands on each side. Noise shows which
 * parts of the signal are left untouched and whether the feedback dies out.
 */
#include <gtest/gtest.h>

#include <complex>

#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;
using Complex = std::complex<double>;

struct PhaserRig : FxRig {
  PhaserRig() : FxRig({FxId::Phaser}) { phaser = {.mix = 1, .rateHz = 0, .depth = 0, .feedback = 0, .centerHz = 1000}; }
  PhaserSettings& phaser = params.phaser;
};

// The frequency warping of the bilinear transform, which lets the analogue formula match the
// digital filter at the same frequency in Hz.
double Warped(double hz) { return std::tan(std::numbers::pi * hz / kRate); }

/// The response of the analogue prototype with these corner frequencies.
double ExpectedDb(double hz, const std::vector<double>& cornersHz, double feedback = 0) {
  const Complex s(0, Warped(hz));
  Complex stages = 1;
  // A stage passes every frequency at full level and turns it by 90 degrees at its corner, so two
  // stages turn it by 180 there and cancel the dry half.
  for (double corner : cornersHz) stages *= (Warped(corner) - s) / (Warped(corner) + s);
  // The feedback passes through a low-pass and a high-pass placed around the 1000 Hz centre,
  // whatever the corners are. Here the low-pass hits its cap of 0.9, and the high-pass lies near
  // 47 Hz.
  const double gain = Warped(1000) / (1 + Warped(1000)), low = std::min(20 * gain, 0.9), high = gain / 20;
  const Complex guard = 1.0 / (1.0 + s * (1 - low) / low) * s / (s + high / (1 - high));
  return Db(0.5 * std::abs(1.0 + (1 + 0.5 * std::abs(feedback)) * stages / (1.0 - feedback * guard * stages)));
}

TEST(Phaser, MatchesItsPrototypeForEveryLengthAndFeedback) {
  const int counts[] = {2, 4, 6, 8, 12, 24};
  for (int choice = 0; choice < 6; ++choice) {
    for (float feedback : {0.0f, 0.7f, -0.7f}) {
      PhaserRig rig;
      rig.phaser.stagesChoice = choice;
      rig.phaser.feedback = feedback;
      for (double hz : {210, 780, 3100})
        EXPECT_NEAR(rig.GainDb(hz, 0.01, 0.3), ExpectedDb(hz, std::vector<double>(counts[choice], 1000), feedback), 0.1)
            << counts[choice] << " stages, " << feedback << ", " << hz;
    }
  }
}

TEST(Phaser, SacredModesSpreadTheStages) {
  PhaserRig rig;
  rig.phaser.sacred = SweepSacred::Fib;
  rig.phaser.stagesChoice = 3;
  for (double hz : {150, 600, 2500})
    EXPECT_NEAR(rig.GainDb(hz, 0.1), ExpectedDb(hz, {618, 1618, 1382, 1236, 1000, 764, 630.4, 1650.4}), 0.1);
}

TEST(Phaser, TheNotchFollowsTheLfoAndTheLevel) {
  const struct {
    SweepShape shape;
    float manual, threeD;
    // The sweep spans from 1000 / sqrt(20) = 223.6 to 1000 x sqrt(20) = 4472 Hz. With two stages
    // there is one notch, right at the corner.
    double amplitude, leftHz, rightHz;
  } cases[] = {{SweepShape::Square, 0, 0, 0.1, 4472, 4472},
               {SweepShape::Triangle, 0, 1, 0.1, 4472, 223.6},
               {SweepShape::Sine, 1, 1, 0.9, 4472, 5590},
               {SweepShape::Sine, 1, 0, 0.002, 223.6, 223.6}};
  for (const auto& c : cases) {
    PhaserRig rig;
    rig.phaser.stagesChoice = 0;
    rig.phaser.depth = 1;
    rig.phaser.shape = c.shape;
    rig.phaser.manual = c.manual;
    rig.phaser.threeD = c.threeD;
    const Stereo output = rig.Run({Sine(c.leftHz, 24000, c.amplitude), Sine(c.rightHz, 24000, c.amplitude)});
    EXPECT_LT(Db(Peak(Between(output.left, 0.3, 0.5)) / c.amplitude), -40) << c.leftHz;
    EXPECT_LT(Db(Peak(Between(output.right, 0.3, 0.5)) / c.amplitude), -40) << c.rightHz;
  }
}

TEST(Phaser, BassMidAndOneSideCanBeSpared) {
  // Different noise on each side, because equal channels would have no side signal to work on.
  const Stereo input = {WhiteNoise(4800, 0.3, 1), WhiteNoise(4800, 0.3, 2)};
  PhaserRig sides, panned, treble;
  sides.phaser.midSide = 1;
  const Stereo output = sides.Run(input);
  for (int i = 0; i < 4800; ++i) ASSERT_NEAR(output.left[i] + output.right[i], input.left[i] + input.right[i], 1e-6);
  EXPECT_GT(LargestDifference(output.left, input.left), 0.1);

  panned.phaser.wetPan = 1;
  EXPECT_LT(LargestDifference(panned.Run(input).left, input.left), 1e-6);

  treble.phaser.stagesChoice = 0;
  treble.phaser.centerHz = 100;
  treble.phaser.highPassHz = 2000;
  // Without the high-pass, the two stages at 100 Hz would put their notch right here.
  EXPECT_NEAR(treble.GainDb(100, 0.1), 0, 0.1);
}

TEST(Phaser, DriveSaturatesAndFullFeedbackDiesWithTheInput) {
  PhaserRig rig;
  rig.phaser.drive = 1;
  EXPECT_NEAR(rig.GainDb(20, 0.005, 1), Db(std::pow(4, 0.2)), 0.1);
  EXPECT_GT(Amplitude(rig.Steady(20, 0.8, 1), 60), 0.05);

  rig.phaser.feedback = 1;
  rig.phaser.stagesChoice = 5;
  rig.Run(WhiteNoise(24000));
  // Silence for exactly as long as the effect says it rings, after which the output must be zero
  // and not merely quiet.
  rig.Run(Signal(rig.Frames(rig.rack.TailSeconds(rig.params, rig.context))));
  EXPECT_EQ(Peak(rig.Run(Signal(480))), 0);
}

}  // namespace
