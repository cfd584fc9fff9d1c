/*
 * Measures the bitcrusher from outside, by comparing its output with values worked out from
 * theory. Held samples are judged by the spectral images they create or by the frames at which the
 * output steps, bit depth by where rounding tips over, and filters by their gain on a quiet sine.
 * CrushRig takes the settings of a case and forces the mix to 1, so the dry signal does not blur
 * the result.
 */
#include <gtest/gtest.h>

#include <complex>
#include <numbers>

#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;

struct CrushRig : FxRig {
  explicit CrushRig(BitcrusherSettings settings, double sampleRate = kRate) : FxRig({FxId::Bitcrusher}, sampleRate) {
    params.bitcrusher = settings;
    params.bitcrusher.mix = 1;
  }
};

/// Where a staircase steps. Between its steps it only sags, by the DC blocker.
std::vector<int> Steps(const Signal& signal) {
  std::vector<int> steps;
  // At 48 kHz the DC blocker takes about 0.25 % off the magnitude per frame, so a rise or a change
  // of more than 0.4 % must be a step.
  for (int i = 1; i < std::ssize(signal); ++i)
    if (std::abs(signal[i]) > std::abs(signal[i - 1]) ||
        std::abs(signal[i] - signal[i - 1]) > 0.004f * std::abs(signal[i - 1]))
      steps.push_back(i);
  return steps;
}

TEST(Bitcrusher, TheHoldHasItsPeriodAtAnyRate) {
  const struct {
    BitcrusherSettings settings;
    double rate, period;
  } cases[] = {{{.rateAmount = 1}, 48000, 32},      {{.rateAmount = 1}, 96000, 64},
               {{.rateAmount = 1}, 8000, 16 / 3.0}, {{.rateAmount = 1}, 192000, 128},
               {{.rateAmount = 0.5f}, 48000, 8.75}, {{.rateAmount = 1, .sacred = CrushSacred::PiRate}, 48000, 32.4159}};
  for (const auto& c : cases) {
    CrushRig rig(c.settings, c.rate);
    const Signal output = rig.Steady(300, 0.5);
    // Holding for a period mirrors the tone around the hold rate. For a period of 32 that is 48000
    // / 32 - 300 = 1200 Hz, at 300 / 1200 = 0.25 of the tone's level.
    const double imageHz = c.rate / c.period - 300;
    EXPECT_NEAR(Amplitude(output, imageHz, c.rate) / Amplitude(output, 300, c.rate), 300 / imageHz, 0.004) << c.period;
  }
}

// y = x - x1 + pole y1 with its corner at 19 Hz, counted at 8 kHz below that rate.
TEST(Bitcrusher, TheDcBlockerKeepsItsCornerAtLowRates) {
  for (const double rate : {4000.0, 48000.0}) {
    const double pole = 1 - 2 * std::numbers::pi * 19 / std::max(rate, 8000.0), w = 2 * std::numbers::pi * 10 / rate;
    // This z is a delay of one frame, e^(-jw). The expected gain at 10 Hz is about 0.73 at 4 kHz
    // and 0.47 at 48 kHz.
    const std::complex<double> z = std::polar(1.0, -w);
    const double expected = std::abs((1.0 - z) / (1.0 - pole * z));
    CrushRig rig({}, rate);
    const Signal output = rig.Steady(10, 0.5, 2);
    EXPECT_NEAR(Amplitude(output, 10, rate) / 0.5, expected, 0.01) << rate;
  }
}

TEST(Bitcrusher, StereoOffsetsTheRightClockAndLinesSoftenTheImages) {
  CrushRig rig({.rateAmount = 1, .stereo = 0.3225807f});
  const Signal noise = WhiteNoise(64, 0.5);
  const Stereo output = rig.Run({noise, noise});
  EXPECT_EQ(Steps(output.left), (std::vector{31, 63}));
  // The right clock runs 10 frames ahead, 0.3225807 * 31, but keeps the period of 32.
  EXPECT_EQ(Steps(output.right), (std::vector{21, 53}));

  CrushRig linear({.rateAmount = 1, .hold = CrushHold::Linear});
  const Signal lines = linear.Steady(300, 0.5);
  // Joining the points with lines squares the ratio of a plain hold: (300 / 1200)^2 = 1 / 16.
  EXPECT_NEAR(Amplitude(lines, 1200) / Amplitude(lines, 300), 1 / 16.0, 0.002);
}

TEST(Bitcrusher, TheStepsHaveTheSizeOfTheBitDepth) {
  const struct {
    BitcrusherSettings settings;
    int bits;
  } cases[] = {{{.bitAmount = 1}, 2},
               {{.bitAmount = 5 / 7.0f}, 6},
               {{.bitAmount = 0.5f, .sacred = CrushSacred::FibBits}, 5},
               {{.bitAmount = 0, .sacred = CrushSacred::FibBits}, 13}};
  for (const auto& c : cases) {
    // For 2 bits a step is 2^-1 = 0.5, so 0.225 rounds to 0 and 0.275 to 0.5. Each value gets a
    // new rig and one frame, before the DC blocker can sag.
    const float step = std::exp2(1.0f - c.bits);
    EXPECT_EQ(CrushRig(c.settings).Run(Signal{0.45f * step})[0], 0);
    EXPECT_NEAR(CrushRig(c.settings).Run(Signal{0.55f * step})[0] / step, 1, 1e-4) << c.bits;
  }
}

TEST(Bitcrusher, DitherSavesAQuietToneAndShapingMovesTheNoiseUp) {
  CrushRig dithered({.bitAmount = 0.5f, .dither = 1}), shaped({.bitAmount = 0.5f, .dither = 1, .noiseShaping = 1});
  EXPECT_NEAR(dithered.GainDb(1000, 0.001), 0, 0.5);
  // White noise is centred halfway up to 24 kHz; shaping must push the centre higher.
  EXPECT_NEAR(CentroidHz(dithered.Run(Signal(16384))), 12000, 500);
  EXPECT_GT(CentroidHz(shaped.Run(Signal(16384))), 14000);
}

TEST(Bitcrusher, TheFiltersHaveTheirResponses) {
  const struct {
    BitcrusherSettings settings;
    // At 675 Hz a hold at 1500 Hz alone loses 3.1 dB, sin(0.45 pi) / (0.45 pi) = 0.70, and the
    // anti-alias filter takes 3 dB more.
    double hz, expectedDb;
  } cases[] = {
      {{.filterHz = 1000}, 1000, -3}, {{.filterHz = 1000, .filterType = CrushFilterType::HighPass}, 250, -24.1},
      {{.tilt = 1}, 100, -9.1},       {{.tilt = 1}, 15000, 9},
      {{.rateAmount = 1}, 675, -3.1}, {{.rateAmount = 1, .antiAlias = true}, 675, -6.1},
      {{.drive = 1}, 1000, 0}};
  for (const auto& c : cases) EXPECT_NEAR(CrushRig(c.settings).GainDb(c.hz, 0.01), c.expectedDb, 0.2) << c.hz;
}

TEST(Bitcrusher, DriveClipsAndOnlyAsymmetryOrOffsetAddsEvenHarmonics) {
  const Signal even = CrushRig({.drive = 1}).Steady(1000, 0.8);
  EXPECT_LT(Peak(even), 0.11);
  EXPECT_LT(Amplitude(even, 2000), 1e-5);
  EXPECT_GT(Amplitude(CrushRig({.asymmetry = 1}).Steady(1000, 0.3), 2000), 0.02);

  CrushRig offset({.drive = 0.3f, .dcOffset = 0.3f, .antiAlias = true});
  // The offset must not be heard by itself, only through the harmonics it causes.
  EXPECT_LT(Peak(offset.Run(Signal(480))), 1e-4);
  EXPECT_GT(Amplitude(offset.Steady(1000, 0.3), 2000), 0.01);
}

TEST(Bitcrusher, PhiMixBendsTheMix) {
  CrushRig rig({.bitAmount = 1, .sacred = CrushSacred::PhiMix});
  rig.params.bitcrusher.mix = 0.5f;
  // The crushed tone is silent, as 0.1 is below half a step, so only the dry share remains: 1 -
  // 0.5^0.618 = 0.35.
  EXPECT_NEAR(rig.GainDb(1000, 0.1), Db(1 - std::pow(0.5, 0.618034)), 0.05);
}

}  // namespace
