#include <gtest/gtest.h>

#include "support/fx_rig.h"

// The delay, the filter effect, the limiter and the granular effect at the ends of their settings and at the lowest
// and highest rates the engine runs at.

namespace {

using namespace kvnode;
using namespace test;

constexpr double kLowestRate = 8000, kHighestRate = 192000;

TEST(SettingsEnds, DelayTimesReachTheirEndsAndStopAtTheLongestTheTapeHolds) {
  // The tape holds 8 s, or 384000 samples where that is shorter; the first echo comes 1.43932 samples early.
  const struct {
    double rate;
    float ms;
    int sync;
    double expectedFrames;
  } cases[] = {{kLowestRate, 1, 0, 8},   {kLowestRate, 4000, 0, 32000}, {48000, 1, 0, 48},
               {48000, 4000, 0, 192000}, {kHighestRate, 1, 0, 192},     {kHighestRate, 4000, 0, 384000},
               {48000, 100, 2, 24000},   {48000, 100, 9, 384000},       {kHighestRate, 100, 13, 144000}};
  for (const auto& c : cases) {
    FxRig rig({FxId::Delay}, c.rate);
    rig.params.delay = {.mix = 1, .timeMs = c.ms, .syncChoice = c.sync, .feedback = 0, .dampHz = 20000};
    const Stereo output = rig.Run(
        Stereo{Impulse(static_cast<int>(c.expectedFrames) + 64), Signal(static_cast<int>(c.expectedFrames) + 64)});
    EXPECT_NEAR(PeakIndex(output.left), c.expectedFrames - 1.43932, 0.7) << c.rate << " Hz, " << c.ms << " ms";
  }
}

TEST(SettingsEnds, DelayFeedbackAtItsEndsRepeatsByItsMode) {
  const struct {
    DelaySacred mode;
    float feedback, ratio;
  } cases[] = {{DelaySacred::Free, 0.95f, 0.95f},
               {DelaySacred::Free, -0.95f, -0.95f},
               {DelaySacred::Free, 1.5f, 0.98f},  // beyond the knob's end: held below 1
               {DelaySacred::Steps, 0.95f, 0.786151f},
               {DelaySacred::Steps, 0.02f, 0.055728f}};
  for (const auto& c : cases) {
    FxRig rig({FxId::Delay});
    rig.params.delay = {.mix = 1, .timeMs = 100, .feedback = c.feedback, .dampHz = 20000, .sacred = c.mode};
    Signal input = Sine(500, rig.Frames(0.05), 0.1);
    input.resize(rig.Frames(0.3));
    const Signal output = rig.Run(input);
    // The amplitude of the echo that begins at that time, with its sign.
    const auto echo = [&](double seconds) {
      const int at = rig.Frames(seconds + 0.0255);
      return output[at] / input[at - rig.Frames(seconds)];
    };
    EXPECT_NEAR(echo(0.1), 1, 0.01);
    EXPECT_NEAR(echo(0.2) / echo(0.1), c.ratio, 0.01) << c.feedback;
  }
}

TEST(SettingsEnds, FilterDriveIsSharedWithTheResonanceAndMadeUpAfterTheFilter) {
  // Input gain 10^(drive / (2 r^3 + 1) / 20), output gain its inverse square root: a quiet bass tone under an open
  // low-pass comes out at half the shared drive.
  const struct {
    float driveDb, resonance;
    double gainDb;
  } cases[] = {{0, 0.2f, 0}, {12, 1, 2}, {12, 0, 6}, {24, 0, 12}, {40, 0, 12}};
  for (double rate : {kLowestRate, 44100.0, kHighestRate}) {
    for (const auto& c : cases) {
      FxRig rig({FxId::Filter}, rate);
      rig.params.filter = {.mix = 1, .cutoffHz = 20000, .resonance = c.resonance, .driveDb = c.driveDb};
      EXPECT_NEAR(rig.GainDb(100, 0.01), c.gainDb, 0.15) << rate << " Hz, " << c.driveDb << " dB";
    }
  }
}

TEST(SettingsEnds, FilterCutoffEndsAtEveryRate) {
  // Two poles: a decade above the cutoff is 40 dB down; 20 kHz is held below the Nyquist frequency.
  for (double rate : {kLowestRate, 44100.0, kHighestRate}) {
    FxRig lowest({FxId::Filter}, rate), highest({FxId::Filter}, rate);
    lowest.params.filter = {.mix = 1, .cutoffHz = 5, .resonance = 0};
    highest.params.filter = {.mix = 1, .cutoffHz = 20000, .resonance = 0};
    EXPECT_NEAR(lowest.GainDb(200, 0.1, 1), -40, 1.5) << rate;
    EXPECT_NEAR(highest.GainDb(std::min(0.1 * rate, 2000.0), 0.1), 0, 0.5) << rate;
    EXPECT_TRUE(AllFinite(highest.Run(WhiteNoise(highest.Frames(0.2), 1))));

    // At its cutoff the low-pass has the gain of its Q: 0.5 with no resonance, 14 with all of it.
    for (const auto& [resonance, q] : {std::pair{0.0f, 0.5}, std::pair{1.0f, 14.0}}) {
      FxRig rig({FxId::Filter}, rate);
      rig.params.filter = {.mix = 1, .cutoffHz = 1000, .resonance = resonance};
      EXPECT_NEAR(rig.GainDb(1000, 0.001, 1), Db(q), 0.3) << rate << " Hz, resonance " << resonance;
    }
  }
}

TEST(SettingsEnds, LimiterHoldsTheCeilingAndDelaysByItsLookAheadAtEveryRate) {
  for (double rate : {kLowestRate, 48000.0, kHighestRate}) {
    for (float ms : {0.0f, 2.0f, 10.0f, 20.0f}) {
      FxRig rig({FxId::Limiter}, rate);
      rig.params.limiter = {.mix = 1, .lookaheadMs = ms};
      const int lookahead = static_cast<int>(std::min(ms, 10.0f) * rate / 1000);
      EXPECT_EQ(rig.Latency(), lookahead);

      // A quiet click comes out untouched, as late as the look-ahead.
      const Signal click = rig.Run(Impulse(lookahead + 64, 10));
      EXPECT_EQ(PeakIndex(click), 10 + lookahead);

      // A loud low tone peaks at the ceiling. The detector reads the edges of a full-scale square 1.52 times as high
      // as its samples, so once the look-ahead spans the detector the square's samples stay that much below.
      const Signal loud = Sine(50, rig.Frames(0.3), 2, rate);
      EXPECT_NEAR(Db(Peak(Between(rig.Run(loud), 0.1, 0.3, rate))), -0.3, 0.02) << rate << " Hz, " << ms << " ms";
      Signal square(rig.Frames(0.3));
      for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 40) % 2 ? 1.0f : -1.0f;
      const double squareDb = Db(Peak(Between(rig.Run(square), 0.1, 0.3, rate)));
      EXPECT_LE(squareDb, -0.3 + 1e-3) << rate << " Hz, " << ms << " ms";
      if (ms >= 10) {
        EXPECT_NEAR(squareDb, -3.94, 0.05) << rate << " Hz, " << ms << " ms";
      }
    }
  }
}

TEST(SettingsEnds, GrainsLastTheirSizeButNoLessThan64Samples) {
  for (double rate : {kLowestRate, 48000.0, kHighestRate}) {
    for (float ms : {1.0f, 5.0f, 500.0f}) {
      FxRig rig({FxId::Granular}, rate);
      rig.params.granular = {
          .mix = 1, .density = 1.5f, .sizeMs = ms, .spread = 0, .jitter = 0, .window = GranularWindow::Rectangle};
      // The first grains reach back before the recording began; the fourth, at 2 s, reads only sound.
      const Signal output = rig.Run(Signal(rig.Frames(3), 0.5f));
      const auto sounding = [](float x) { return std::abs(x) > 1e-3f; };
      const auto start = std::find_if(output.begin() + rig.Frames(1.9), output.end(), sounding);
      const auto length = std::find_if_not(start, output.end(), sounding) - start;
      EXPECT_NEAR(start - output.begin(), 3 * rate / 1.5, 1) << rate;
      // The grain's phase is a float: over a long grain its steps add up to within a few samples in a thousand.
      const double expected = std::max(std::max(ms, 5.0f) * rate / 1000, 64.0);
      EXPECT_NEAR(length, expected, 2 + 0.002 * expected) << rate << " Hz, " << ms << " ms";
    }
  }
}

TEST(SettingsEnds, GranularDensityBelowATenthSpawnsNothing) {
  for (float density : {0.05f, -0.05f, 0.0f}) {
    FxRig rig({FxId::Granular});
    rig.params.granular = {.mix = 1, .density = density, .jitter = 0};
    EXPECT_LT(Peak(rig.Run(Sine(300, rig.Frames(2), 0.5))), 1e-3) << density;
  }
}

}  // namespace
