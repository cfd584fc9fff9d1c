/*
 * Reads the ring modulator's carrier from the sidebands it puts around a steady sine. A plain
 * carrier splits the input into a sum and a difference frequency of half its level each, while the
 * shifter keeps one of them at full level. The tests therefore look at the input's frequency plus
 * or minus the expected carrier, at several sample rates.
 */
#include <gtest/gtest.h>

#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;

struct RingRig : FxRig {
  explicit RingRig(double sampleRate = kRate) : FxRig({FxId::RingMod}, sampleRate) {
    ring = {.mix = 1, .frequencyHz = 300};
  }
  /// The amplitude of the carrier's partial at `hz`, by its upper sideband.
  double Partial(double hz) { return 4 * Amplitude(Steady(5000, 0.5), 5000 + hz); }

  RingModSettings& ring = params.ringMod;
};

TEST(RingMod, TheCarrierHasThePartialsOfItsMode) {
  const struct {
    RingModSettings settings;
    std::vector<double> ratios;
    double amplitude;
  } cases[] = {{{}, {1}, 1},
               {{.sacred = RingSacred::Phi}, {1, 1.618034}, 0.5},
               {{.sacred = RingSacred::Pi}, {1, 3.1415927}, 0.5},
               {{.sacred = RingSacred::Fib}, {1, 5 / 3.0, 8 / 3.0}, 1 / 3.0},
               {{.sacred = RingSacred::Tesla369}, {3, 6, 9}, 1 / 3.0},
               {{.sacred = RingSacred::TeslaTracking}, {0.75, 1.5, 2.25}, 1 / 3.0},
               {{.shape = RingShape::Triangle}, {3}, 0.0901},
               {{.shape = RingShape::Square}, {3}, 0.4244},
               {{.shape = RingShape::Saw}, {2}, 0.3183},
               {{.sub = 1}, {0.5, 1 / 3.0}, 0.7071},
               {{.bell = 1}, {8, 10}, 0.5}};
  for (const auto& c : cases) {
    RingRig rig;
    rig.ring = c.settings;
    // The case's settings replace the whole struct, including the mix and the 300 Hz of the rig,
    // so the ratios below refer to 440 Hz.
    rig.ring.mix = 1;
    // Heard only in the tracking mode, whose partials are 3, 6 and 9 times 110 Hz: 330 / 440 =
    // 0.75 and so on.
    rig.context.trackingHz = 110;
    for (double ratio : c.ratios) EXPECT_NEAR(rig.Partial(440 * ratio), c.amplitude, 0.004) << ratio;
    EXPECT_LT(rig.Partial(0), 1e-3);
  }
}

TEST(RingMod, HardCarriersAliasLittleAndHighPartialsFadeOut) {
  // Untreated, the 45th harmonic would fold back to 2550 Hz at -33 dB.
  for (RingShape shape : {RingShape::Square, RingShape::Saw}) {
    RingRig rig;
    rig.ring.frequencyHz = 1010;
    rig.ring.shape = shape;
    EXPECT_LT(Db(rig.Partial(2550) / rig.Partial(1010)), -70);
  }
  RingRig rig;
  rig.ring.sacred = RingSacred::Tesla369;
  // Puts the ninth partial at 18845 Hz, where it is halfway through its fade: 1/6 instead of the
  // usual 1/3. The 1000 Hz input moves it to 19845.
  rig.ring.frequencyHz = 18845 / 9.0f;
  EXPECT_NEAR(4 * Amplitude(rig.Steady(1000, 0.5), 19845), 1 / 6.0, 0.004);
}

TEST(RingMod, TheShifterKeepsOneSideband) {
  for (double rate : {44100, 96000}) {
    for (int sign : {1, -1}) {
      RingRig rig(rate);
      rig.ring.shifter = sign > 0 ? RingShifter::SidebandUp : RingShifter::SidebandDown;
      const Signal output = rig.Steady(1000, 0.5);
      EXPECT_NEAR(Amplitude(output, 1000 + 300 * sign, rate), 0.5, 0.005);
      EXPECT_LT(Db(Amplitude(output, 1000 - 300 * sign, rate) / 0.5), -40);
    }
  }
}

// Above 50 kHz the shifter's two all-pass chains are designed for the rate, so that the bass is still split.
TEST(RingMod, TheShifterKeepsOneSidebandFromTheBassUpAtAnyRate) {
  for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
    for (const double hz : {40.0, 15000.0}) {
      RingRig rig(rate);
      rig.ring.shifter = RingShifter::SidebandUp;
      const Signal output = rig.Steady(hz, 0.5);
      // For 40 Hz the unwanted sideband lies at 40 - 300 = -260 Hz, which is heard at 260, hence
      // the absolute value.
      EXPECT_LT(Db(Amplitude(output, std::abs(hz - 300), rate) / 0.5), -40) << hz << " Hz at " << rate;
    }
  }
}

// The carrier stays 1 Hz below 0.45 of the rate.
TEST(RingMod, TheCarrierReachesItsEndsAtAnyRate) {
  const struct {
    // At 8000 Hz the limit is 0.45 x 8000 - 1 = 3599 Hz, while at 192000 Hz the full 8000 Hz fit.
    // The lower sideband is the one measured, since the upper could pass half the rate.
    double rate, hz, heardHz;
  } cases[] = {{8000, 20, 20}, {8000, 8000, 3599}, {192000, 20, 20}, {192000, 8000, 8000}};
  for (const auto& c : cases) {
    RingRig rig(c.rate);
    rig.ring.frequencyHz = static_cast<float>(c.hz);
    const Signal output = rig.Steady(1000, 0.5);
    EXPECT_NEAR(Amplitude(output, std::abs(1000 - c.heardHz), c.rate), 0.25, 0.01) << c.hz << " Hz at " << c.rate;
  }
}

TEST(RingMod, TheShifterRejectsTheOtherSidebandAtTheRateEnds) {
  for (const double rate : {8000.0, 384000.0}) {
    RingRig rig(rate);
    rig.ring = {.mix = 1, .frequencyHz = 100, .shifter = RingShifter::SidebandUp};
    const Signal output = rig.Steady(1000, 0.5);
    EXPECT_NEAR(Amplitude(output, 1100, rate), 0.5, 0.005) << rate;
    EXPECT_LT(Db(Amplitude(output, 900, rate) / 0.5), -40) << rate;
  }
}

TEST(RingMod, TheRightCarrierCanLeadByAQuarterCycle) {
  RingRig rig;
  rig.ring.stereo90 = 1;
  const Signal input = Sine(5000, 4800, 0.5);
  const Stereo output = rig.Run({input, input});
  // Carriers a quarter cycle apart act as sine and cosine, whose squares add up to one, so the two
  // outputs together give back the size of the input at each sample.
  for (int i = 0; i < 4800; ++i) ASSERT_NEAR(std::hypot(output.left[i], output.right[i]), std::abs(input[i]), 0.004);
}

TEST(RingMod, TheLevelRaisesTheCarrierAndTheHighPassThinsTheInput) {
  RingRig rig;
  rig.ring.shifter = RingShifter::SidebandUp;
  rig.ring.envelope = 1;
  // An input of 0.5 lifts the 300 Hz carrier to 450.
  EXPECT_NEAR(StrongestHz(rig.Steady(4900, 0.5)), 4900 + 450, 2);
  // The same rig goes on, so the carrier must return to 300 Hz for the 200 Hz input to land on
  // 500.
  rig.ring.envelope = 0;
  rig.ring.highPassHz = 200;
  EXPECT_NEAR(Db(Amplitude(rig.Steady(200, 0.5), 500) / 0.5), -3.1, 0.1);
}

}  // namespace
