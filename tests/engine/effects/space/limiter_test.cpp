/*
 * Checks the limiter alone in a rig with a ceiling of -6 dB: its level, its distortion, its timing
 * and its behaviour when settings change.
 */
#include <gtest/gtest.h>

#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;

struct LimiterRig : FxRig {
  LimiterRig() : FxRig({FxId::Limiter}) { limiter = {.mix = 1, .ceilingDb = -6}; }

  LimiterSettings& limiter = params.limiter;
};

TEST(Limiter, TurnsALoudToneDownCleanlyAndShowsByHowMuch) {
  LimiterRig rig;
  const Signal output = rig.Steady(1000, 2);
  EXPECT_NEAR(Db(Peak(output)), -6, 0.05);
  EXPECT_LT(Db(Amplitude(output, 3000) / Amplitude(output, 1000)), -80);
  // An amplitude of 2 is +6 dB, so reaching -6 dB takes 12 dB.
  EXPECT_NEAR(rig.rack.Meters().limiterReductionDb, 12, 0.1);
}

TEST(Limiter, NothingPassesTheCeilingAtAnyLookahead) {
  for (float ms : {0.0f, 0.1f, 2.0f, 10.0f}) {
    LimiterRig rig;
    rig.limiter.lookaheadMs = ms;
    EXPECT_LT(Db(Peak(rig.Run(WhiteNoise(9600, 4)))), -5.99) << ms;
  }
}

TEST(Limiter, HeedsPeaksBetweenSamples) {
  LimiterRig rig;
  Signal input(9600);
  // These samples sit 45 degrees off the crests of a 12 kHz sine whose true peak is 0.707 (-3 dB).
  // By its samples alone, at -6 dB, the signal would need no limiting.
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = i % 4 < 2 ? 0.5f : -0.5f;
  EXPECT_NEAR(Db(Amplitude(Between(rig.Run(input), 0.1, 0.2), 12000)), -6, 0.7);
}

TEST(Limiter, RecoversInItsReleaseTimeAndLinksTheChannels) {
  LimiterRig rig;
  Signal loud(9600);
  loud[100] = 50;
  const Signal quiet = rig.Run({loud, Signal(9600, 0.1f)}).right;
  // The spike at 100 appears 96 samples later, and 2400 samples (50 ms) after that the gain has
  // recovered to 1 - 1/e = 0.632. The right channel holds no peak of its own, so its dip comes
  // from the link.
  EXPECT_NEAR(quiet[100 + 96 + 2400], 0.1 * (1 - std::exp(-1)), 0.002);
}

TEST(Limiter, CeilingAndLookaheadChangeWithoutAClick) {
  LimiterRig lowered, lengthened;
  EXPECT_LT(lowered.ClickRatio([&] { lowered.limiter.ceilingDb = -20; }), 1.1);
  EXPECT_NEAR(Db(Peak(lowered.Steady(1000, 1))), -20, 0.1);
  EXPECT_LT(lengthened.ClickRatio([&] { lengthened.limiter.lookaheadMs = 10; }), 1.5);
}

}  // namespace
