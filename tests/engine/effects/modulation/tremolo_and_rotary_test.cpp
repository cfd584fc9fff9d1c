/*
 * Feeds known signals through the tremolo and the rotary and reads their action off the output. An
 * input of ones turns the output into the gain curve itself, while the zero crossings of a sine
 * show how far its pitch strays. RotaryRig holds the rotors still and neutral, so a test sets in
 * motion just what it measures.
 */
#include <gtest/gtest.h>

#include "delay_probe.h"

namespace {

using namespace kvnode;
using namespace test;

/// The gains of an effect, as its answer to a constant input.
Stereo Gains(FxRig& rig, double seconds) {
  return rig.Run({Signal(rig.Frames(seconds), 1), Signal(rig.Frames(seconds), 1)});
}

/// The furthest that the pitch of a sine strays, from the times of every fourth rising zero crossing.
double DeviationCents(SignalView signal, double hz) {
  std::vector<double> crossings;
  // A straight line between the two samples places the crossing: for -0.1 and then 0.3 at i it
  // lies at i - 0.75.
  for (std::size_t i = 1; i < signal.size(); ++i)
    if (signal[i - 1] < 0 && signal[i] >= 0) crossings.push_back(i - signal[i] / double{signal[i] - signal[i - 1]});
  double most = 0;
  // Timing four cycles at once evens out the error of single crossings; with fewer than five
  // crossings the result stays 0.
  for (std::size_t i = 4; i < crossings.size(); ++i)
    most = std::max(most, Cents(4 * kRate / (crossings[i] - crossings[i - 4]), hz));
  return most;
}

TEST(Tremolo, ShapesHaveTheirValues) {
  const struct {
    TremoloShape shape;
    double atAnEighth, atThreeQuarters;
  } cases[] = {{TremoloShape::Sine, 0.14645, 0.5},
               {TremoloShape::Triangle, 0.25, 0.5},
               {TremoloShape::Square, 1, 0},
               {TremoloShape::SawUp, 0.13021, 0.78125},
               {TremoloShape::SawDown, 0.86979, 0.21875},
               {TremoloShape::Random, 0.34062, 0.78835}};
  for (const auto& c : cases) {
    FxRig rig({FxId::Tremolo});
    // Half dry sound plus half of a wet gain that falls to 0.2 gives gains from 0.6 to 1, hence
    // the 0.6 + 0.4 below.
    rig.params.tremolo = {.mix = 0.5f, .rateHz = 2, .depth = 0.8f, .shape = c.shape};
    const Signal gains = Gains(rig, 0.5).left;
    EXPECT_NEAR(gains[3000], 0.6 + 0.4 * SineAt(c.atAnEighth / 4), 1e-3) << static_cast<int>(c.shape);
    EXPECT_NEAR(gains[18000], 0.6 + 0.4 * SineAt(c.atThreeQuarters / 4), 1e-3) << static_cast<int>(c.shape);
  }
}

TEST(Tremolo, FullStereoPansAtConstantPower) {
  FxRig rig({FxId::Tremolo});
  rig.params.tremolo = {.mix = 1, .depth = 1, .stereo = 1};
  const Stereo gains = Gains(rig, 0.25);
  for (std::size_t i = 0; i < gains.left.size(); ++i) ASSERT_NEAR(std::hypot(gains.left[i], gains.right[i]), 1, 1e-4);
}

TEST(Tremolo, APhraseRetriggersItToTheSampleAndWithoutAJump) {
  FxRig rig({FxId::Tremolo});
  rig.params.tremolo = {.mix = 1, .depth = 1, .retrigger = true};
  rig.context.phraseStart = 6010;
  const Signal gains = Gains(rig, 0.3).left;
  EXPECT_NEAR(gains[6010 + 3000], gains[3000], 1e-5);
  // A swing from 0 to 1 has to take about 72 frames, 1.5 ms.
  EXPECT_LE(LargestStep(gains), 1.001 / 72);
}

TEST(Tremolo, VibratoReachesItsCentsWithoutAMixAndLeavesAgain) {
  FxRig rig({FxId::Tremolo});
  rig.params.tremolo = {.rateHz = 5, .vibratoCents = 50};
  EXPECT_NEAR(DeviationCents(rig.Steady(1000, 0.5, 1.2), 1000), 50, 0.5);
  rig.params.tremolo.vibratoCents = 0;
  rig.Run(Signal(48000));
  EXPECT_TRUE(rig.rack.IsIdleForDirectPath(rig.params));
}

struct RotaryRig : FxRig {
  RotaryRig() : FxRig({FxId::Phaser}) {
    rotary = {.mix = 1, .width = 0, .doppler = 0};
    for (RotorSettings& band : rotary.bands) band.depth = 0;
  }
  // Bound before the constructor's body writes through it.
  RotarySettings& rotary = params.rotary;
};

TEST(Rotary, StillRotorsAddUpFlatAndEachHasItsBand) {
  RotaryRig rig;
  for (double hz : {60, 250, 700, 2000, 9000}) EXPECT_NEAR(rig.GainDb(hz, 0.1), 0, 0.02) << hz;
  rig.rotary.bands[0].levelDb = -12;
  rig.rotary.bands[2].levelDb = 6;
  EXPECT_NEAR(rig.GainDb(40, 0.1, 1), -12, 0.1);
  EXPECT_NEAR(rig.GainDb(12000, 0.1), 6, 0.1);
  // The two upper bands meet here with half the signal each: 0.5 * 1 + 0.5 * 2 = 1.5.
  EXPECT_NEAR(rig.GainDb(2000, 0.1), Db(1.5), 0.1);
}

TEST(Rotary, ARotorSwingsLevelAndPanAQuarterCycleApartOnceItsDelayIsOver) {
  RotaryRig rig;
  rig.rotary.width = 1;
  rig.rotary.bands[0] = {.rateHz = 1, .depth = 1, .delayMs = 500};
  rig.context.phraseStart = 0;
  const Stereo gains = Gains(rig, 2);
  // The rotor starts at frame 24000 and turns once in 48000. Frame 48000 is half a turn, at the
  // lowest level of 0.1; 60000 is three quarters, at the middle level of 0.55 and panned fully
  // right.
  EXPECT_NEAR(gains.left[23000], 1, 1e-3);
  EXPECT_NEAR(gains.left[48000], 0.1, 1e-3);
  EXPECT_NEAR(gains.left[60000], 0, 1e-3);
  EXPECT_NEAR(gains.right[60000], 0.55 * std::numbers::sqrt2, 1e-3);
  EXPECT_NEAR(gains.right[72000], 1, 1e-3);
}

TEST(Rotary, DopplerShiftsByTheSpeedOfTheHorn) {
  RotaryRig rig;
  rig.rotary.doppler = 1;
  rig.rotary.crossoverLowHz = 40;
  rig.rotary.crossoverHighHz = 500;
  rig.rotary.bands[2] = {.rateHz = 6, .depth = 1};
  // About 5.65 m/s against 343 m/s for sound: a factor of 1.0165, or 28.3 cents.
  const double speed = 2 * std::numbers::pi * 6 * 0.15;
  EXPECT_NEAR(DeviationCents(rig.Steady(4000, 0.5, 1), 4000), Cents(1 + speed / 343, 1), 1);
}

}  // namespace
