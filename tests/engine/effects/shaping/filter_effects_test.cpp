/*
 * Checks the filter and the auto-wah by their gain on single sines, placed where the response
 * gives the setting away: at the cutoff, or octaves from it. The filter's drive also brings
 * latency and harmonics, which have tests of their own. The auto-wah's cutoff depends on the input
 * level, so its cases pair an amplitude with the cutoff it should lead to.
 */
#include <gtest/gtest.h>

#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;

TEST(FilterEffect, EveryTypeHasItsResponseAtEitherRate) {
  // A resonance of 0.5 is a Q of 2.1875.
  const struct {
    FilterFxType type;
    double hz, expectedDb;
  } cases[] = {{FilterFxType::LowPass, 50, 0},       {FilterFxType::LowPass, 500, 6.8},
               {FilterFxType::LowPass, 2000, -23.7}, {FilterFxType::HighPass, 125, -23.6},
               {FilterFxType::BandPass, 500, 6.8},   {FilterFxType::Notch, 250, -0.39}};
  for (const auto& c : cases) {
    // Drive brings in the latency and another path through the filter, so each response is checked
    // with and without it. For quiet tones 5 dB of drive adds 5 / 1.25 / 2 = 2 dB.
    for (float driveDb : {0.0f, 5.0f}) {
      FxRig rig({FxId::Filter});
      rig.params.filter = {.mix = 1, .cutoffHz = 500, .resonance = 0.5f, .driveDb = driveDb, .type = c.type};
      EXPECT_NEAR(rig.GainDb(c.hz, 0.001), c.expectedDb + driveDb / 1.25 / 2, 0.4) << c.hz << " " << driveDb;
    }
  }
}

TEST(FilterEffect, DriveSaturatesWithinBoundsAndKeepsTheDrySignalInStep) {
  FxRig rig({FxId::Filter});
  rig.params.filter = {.mix = 1, .cutoffHz = 8000, .resonance = 0.3f, .driveDb = 24};
  const Signal output = rig.Steady(310, 0.9);
  // 930 Hz is the third harmonic, which only saturation can add.
  EXPECT_GT(Db(Amplitude(output, 930) / Amplitude(output, 310)), -30);
  EXPECT_LE(Peak(output), 1);

  FxRig half({FxId::Filter});
  half.params.filter = {.mix = 0.5f, .cutoffHz = 20, .driveDb = 1, .type = FilterFxType::HighPass};
  // At 8000 Hz a cycle lasts 6 frames, so a dry signal out of step by the 3 frames of latency
  // would cancel the wet one instead of adding to it.
  EXPECT_NEAR(half.GainDb(8000, 0.01), 0.25, 0.1);
}

TEST(FilterEffect, TheLatencyOutlastsTheDriveByAQuarterSecond) {
  FxRig rig({FxId::Filter});
  rig.params.filter = {.mix = 1, .driveDb = 0.3f};
  rig.Run(Signal(640));
  rig.params.filter.driveDb = 0;
  rig.Run(Signal(rig.Frames(0.24)));
  // Still 3 after 0.24 s without drive and 0 after 0.28 s, which brackets the quarter second.
  EXPECT_EQ(rig.Latency(), 3);
  rig.Run(Signal(rig.Frames(0.04)));
  EXPECT_EQ(rig.Latency(), 0);
}

TEST(AutoWah, TheCutoffFollowsTheLevel) {
  const struct {
    AutoWahSettings settings;
    // From 300 Hz a sensitivity of 1 opens the filter by 3.5 octaves to 3394 Hz, and 0.5 by half
    // as many, to 1009 Hz. Down starts at the top instead. From 4000 Hz the sweep would pass 12000
    // Hz and is held there.
    double amplitude, cutoffHz, rate = kRate;
  } cases[] = {{{.sensitivity = 1}, 1e-4, 300},
               {{.sensitivity = 1}, 0.5, 3394},
               {{.sensitivity = 0.5f}, 0.5, 1009},
               {{.direction = WahDirection::Down}, 1e-4, 3394},
               {{.sensitivity = 1, .frequencyHz = 4000}, 0.5, 12000},
               {{.sensitivity = 0.5f, .sacred = WahSacred::Fibonacci}, 0.5, 900},
               {{.sensitivity = 0.6f, .sacred = WahSacred::Phi}, 0.5, 1270.8},
               {{.sensitivity = 1, .sacred = WahSacred::Tesla369}, 0.5, 8100},
               // The cutoff stays below 0.45 of the rate.
               {{.frequencyHz = 1000, .direction = WahDirection::Down}, 1e-4, 3600, 8000},
               {{.frequencyHz = 1000, .direction = WahDirection::Down}, 1e-4, 11313.7, 192000},
               {{.sensitivity = 1, .frequencyHz = 4000}, 0.5, 12000, 384000}};
  for (const auto& c : cases) {
    for (WahType type : {WahType::LowPass, WahType::BandPass, WahType::HighPass}) {
      FxRig rig({FxId::AutoWah}, c.rate);
      rig.params.autoWah = c.settings;
      // At full resonance the low-pass and high-pass peak by 12 dB at the cutoff while the
      // band-pass stays at 0 dB, so a cutoff elsewhere would miss the expected gain.
      rig.params.autoWah.mix = rig.params.autoWah.resonance = 1;
      rig.params.autoWah.type = type;
      EXPECT_NEAR(rig.GainDb(c.cutoffHz, c.amplitude), type == WahType::BandPass ? 0 : Db(12), 0.1)
          << c.cutoffHz << " Hz at " << c.rate;
    }
  }
}

TEST(AutoWah, EachTypeRejectsItsSide) {
  FxRig rig({FxId::AutoWah});
  rig.params.autoWah = {.mix = 1, .sensitivity = 0, .frequencyHz = 500, .type = WahType::LowPass};
  EXPECT_NEAR(rig.GainDb(50, 0.1), 0, 0.2);
  rig.params.autoWah.type = WahType::HighPass;
  // 50 Hz is a tenth of the cutoff, and a second-order slope loses 40 dB over that distance.
  EXPECT_NEAR(rig.GainDb(50, 0.1), -40, 0.2);
}

}  // namespace
