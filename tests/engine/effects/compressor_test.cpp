/*
 * Measures the compressor through an effect rig that holds nothing else, mostly as output level
 * over input level in dB. Each measurement builds a rig, changes its settings, feeds it a constant
 * or a sine and reads the settled gain or the time taken to get there. A rig carries its state
 * from one run to the next, which the step and lookahead tests rely on; where cases must not
 * affect each other, each gets a rig of its own. Expected values follow from the curve: at 4:1 the
 * gain falls by 0.75 dB for each dB above the threshold.
 */
#include <gtest/gtest.h>

#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;
using enum CompTopology;
using Change = std::function<void(CompressorSettings&)>;

/// 4:1 above -20 dB with a hard knee and no make-up, unless changed.
struct CompressorRig : FxRig {
  explicit CompressorRig(
      const Change& change = [](auto&) {}, double sampleRate = kRate)
      : FxRig({FxId::Compressor}, sampleRate) {
    // This replaces all settings, so a change starts from the defaults apart from these two.
    params.compressor = {.kneeDb = 0, .autoMakeup = false};
    change(params.compressor);
  }

  /// The gain in dB, sample by sample, for a constant input.
  Signal GainCurve(double levelDb, double seconds) {
    // A constant input makes the gain a plain division, sample by sample; a level of 0 would leave
    // nothing to divide by.
    const auto level = static_cast<float>(std::pow(10, levelDb / 20));
    Signal curve = Run(Signal(Frames(seconds), level));
    for (float& x : curve) x = static_cast<float>(Db(x / level));
    return curve;
  }

  /// The time that the gain takes to cover 63 % of its way after the level steps.
  double StepMs(double fromDb, double toDb) {
    // The first run settles the gain at the old level, and the second goes on from that state, so
    // its first sample is the moment of the step.
    const float before = GainCurve(fromDb, 0.1).back();
    const Signal curve = GainCurve(toDb, 1.5);
    // The share is taken of the signed distance, so it works for a falling gain (attack) and a
    // rising one (release) alike. The last sample stands for the settled gain, so the run must be
    // long enough to settle.
    const auto reached = [&](float db) { return (db - before) / (curve.back() - before) > 0.632; };
    return static_cast<double>(std::ranges::find_if(curve, reached) - curve.begin()) * 1000 / rate;
  }
};

TEST(Compressor, FollowsItsStaticCurves) {
  const struct {
    Change change;
    // At -10 dB the input is 10 dB over, which 4:1 turns into -7.5. A 12 dB knee reaches from -26
    // to -14, and at its centre gives -0.75 * 6 * 6 / 24 = -1.125. Automatic make-up adds half the
    // reduction at 0 dB: 15 / 2 = 7.5, or 6 / 2 = 3 when the range stops at -6. Parallel adds the
    // compressed signal, 0.31623 at 2:1, to a whole dry one. Upward at 2:1 lifts -40 by half of
    // its 20 dB shortfall, unless the cap stops it sooner.
    double levelDb, expectedDb;
  } cases[] = {{[](auto&) {}, -10, -7.5},
               {[](auto&) {}, -21, 0},
               {[](auto& s) { s.ratio = 1; }, 0, 0},
               {[](auto& s) { s.ratio = 20; }, 0, -19},
               {[](auto& s) { s.kneeDb = 12; }, -20, -1.125},
               {[](auto& s) { s.kneeDb = 12; }, -26, 0},
               {[](auto& s) { s.rangeDb = -6; }, 0, -6},
               {[](auto& s) { s.makeupDb = 5; }, -10, -2.5},
               {[](auto& s) { s.autoMakeup = true; }, -40, 7.5},
               {[](auto& s) { s.autoMakeup = true, s.rangeDb = -6; }, -40, 3},
               {[](auto& s) { s.mix = 0.5f, s.ratio = 2; }, 0, Db(0.5 + 0.5 * 0.31623)},
               {[](auto& s) { s.sacred = CompSacred::Tesla; }, -8, -10},
               {[](auto& s) { s.vintage = CompVintage::Optical; }, -20, -0.375},
               {[](auto& s) { s.vintage = CompVintage::Vca; }, -20, -0.28},
               {[](auto& s) { s.topology = Parallel, s.ratio = 2, s.autoMakeup = true; }, 0, Db(1.31623)},
               {[](auto& s) { s.topology = Upward, s.ratio = 2, s.upwardCapDb = 30; }, -40, 10},
               {[](auto& s) { s.topology = Upward, s.ratio = 2; }, -40, 8},
               {[](auto& s) { s.topology = UpDown; }, -10, -7.5},
               {[](auto& s) { s.topology = UpDown; }, -40, 0},
               {[](auto& s) { s.topology = UpDown; }, -68, 4},
               {[](auto& s) { s.topology = UpDown, s.bands[0].upwardRatio = -1; }, -68, -8}};
  // A constant has the same peak, RMS and power level, so one table serves all detectors.
  for (CompDetector detector : {CompDetector::Peak, CompDetector::Rms, CompDetector::TruePeak, CompDetector::Power}) {
    for (const auto& c : cases) {
      CompressorRig rig(c.change);
      rig.params.compressor.detector = detector;
      EXPECT_NEAR(rig.GainCurve(c.levelDb, 0.3).back(), c.expectedDb, 0.1)
          << &c - cases << " detector " << static_cast<int>(detector);
    }
  }
}

TEST(Compressor, DetectorsMeasureASineInTheirOwnWay) {
  const auto gainDb = [](CompDetector detector) {
    return CompressorRig([=](auto& s) { s.detector = detector; }).GainDb(997, 0.31623, 1);
  };
  // The sine peaks at -10 dB, hence -7.5. Its RMS level is 3 dB lower, so it is only 7 dB over:
  // 0.75 * 7 = 5.25.
  EXPECT_NEAR(gainDb(CompDetector::Peak), -7.5, 0.15);
  EXPECT_NEAR(gainDb(CompDetector::Rms), -5.25, 0.1);
  EXPECT_NEAR(gainDb(CompDetector::Power), -6.7, 0.5);

  // Between these samples the cubic swings to 1.25 times their size.
  Signal pairs(24000, 0.31623f);
  for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] *= i % 4 < 2 ? 1 : -1;
  const Signal output = CompressorRig([](auto& s) { s.detector = CompDetector::TruePeak; }).Run(pairs);
  // The swing adds 1.94 dB to the 10 dB over the threshold, which makes about -8.95 dB.
  EXPECT_NEAR(Db(output.back() / pairs.back()), -0.75 * (10 + Db(1.25)), 0.1);
}

TEST(Compressor, AttackAndReleaseTakeTheirTime) {
  const auto vintage = [](CompVintage choice) { return [=](auto& s) { s.vintage = choice; }; };
  // Both levels lie above the threshold, so the gain moves from -3 to -7.5 dB and the time is that
  // of the attack alone.
  EXPECT_NEAR(CompressorRig().StepMs(-16, -10), 10, 0.5);
  EXPECT_NEAR(CompressorRig([](auto& s) { s.attackMs = 50; }).StepMs(-16, -10), 50, 1);
  EXPECT_LT(CompressorRig(vintage(CompVintage::Fet)).StepMs(-16, -10), 0.5);
  EXPECT_NEAR(CompressorRig(vintage(CompVintage::Optical)).StepMs(-16, -10) / CompressorRig().StepMs(-16, -10), 2.5,
              0.2);

  const double releaseMs = CompressorRig().StepMs(0, -18);
  // Two equal poles in series need 2.146 time constants, not one, to cover 63.2 % of a step; the
  // expected time is about 133.5 ms.
  EXPECT_NEAR(releaseMs, 2.146 * 100 / 1.608, 2) << "two poles in series";
  EXPECT_LT(CompressorRig([](auto& s) { s.autoRelease = true; }).StepMs(0, -18), 0.6 * releaseMs);
  EXPECT_LT(CompressorRig(vintage(CompVintage::Vca)).StepMs(0, -18), 0.6 * releaseMs);
}

TEST(Compressor, KeepsItsTimesAndCurveAtTheLowestAndHighestRates) {
  for (double rate : {8000, 192000}) {
    // At 8000 Hz the tolerance of 0.5 ms is just four samples.
    EXPECT_NEAR(CompressorRig([](auto&) {}, rate).StepMs(-16, -10), 10, 0.5) << rate;
    EXPECT_NEAR(CompressorRig([](auto&) {}, rate).StepMs(0, -18), 2.146 * 100 / 1.608, 2) << rate;
    EXPECT_NEAR(CompressorRig([](auto&) {}, rate).GainCurve(-10, 0.3).back(), -7.5, 0.1) << rate;
    CompressorRig ahead([](auto& s) { s.lookaheadMs = 5; }, rate);
    EXPECT_EQ(ahead.Latency(), static_cast<int>(0.005 * rate)) << rate;
  }
}

TEST(Compressor, VintagesSaturateUnderReduction) {
  const auto thirdHarmonicDb = [](CompVintage vintage) {
    // At full scale the input is 20 dB over the threshold, so the harmonic is measured under deep
    // reduction.
    const Signal output = CompressorRig([=](auto& s) { s.vintage = vintage; }).Steady(2000, 1);
    return Db(Amplitude(output, 6000) / Amplitude(output, 2000));
  };
  EXPECT_LT(thirdHarmonicDb(CompVintage::Clean), -80);
  EXPECT_NEAR(thirdHarmonicDb(CompVintage::Optical), -47.5, 2);
  EXPECT_NEAR(thirdHarmonicDb(CompVintage::Fet), -37, 2);
}

TEST(Compressor, LookaheadCatchesAStep) {
  for (bool multiband : {false, true}) {
    CompressorRig rig([=](auto& s) {
      // The upper bands have attack times of their own, so they are set too; otherwise the
      // multiband pass would test other times.
      s.attackMs = s.bands[1].attackMs = s.bands[2].attackMs = 0.2f, s.lookaheadMs = 5, s.multiband = multiband;
    });
    rig.Run(Signal(4800));
    const Signal output = rig.Run(Sine(8000, 4800));
    EXPECT_EQ(rig.Latency(), 240);
    // 5 ms are 240 samples in both modes, so splitting into bands adds no delay. A sine starts at
    // exactly 0, so the first sample that can be heard comes one later.
    EXPECT_EQ(FirstSound(output), 241);
    EXPECT_LT(Db(Peak(output)), -9);
  }
}

TEST(Compressor, ListensToItsKey) {
  // At 0.5 the tone is about 14 dB over the threshold and would be turned down; the high-pass
  // keeps it from the detector, not from the output.
  EXPECT_NEAR(CompressorRig([](auto& s) { s.sidechainHighPassHz = 500; }).GainDb(40, 0.5), 0, 0.05);
  for (bool multiband : {false, true}) {
    CompressorRig rig([=](auto& s) { s.thresholdDb = -18, s.multiband = multiband; });
    EXPECT_NEAR(rig.GainDb(1000, 0.01), 0, 0.1);
    const Signal key(24000, 1);
    // The rig keeps a pointer, so the key must outlive the measurements. The input at -40 dB stays
    // below the threshold, so the reduction is the key's doing: 18 dB over gives -13.5.
    rig.key = &key;
    EXPECT_NEAR(rig.GainDb(1000, 0.01), -13.5, 0.1);
    EXPECT_NEAR(rig.rack.Meters().compressorReductionDb[multiband ? 2 : 0], 13.5, 0.1);
  }
}

TEST(Compressor, LinksItsChannelsOrWorksOnMidAndSide) {
  const auto run = [](const Change& change) {
    return CompressorRig(change).Run({Signal(9600, 1), Signal(9600, 0.9f)});
  };
  const auto quietRightDb = [](float link) {
    CompressorRig rig([=](auto& s) { s.stereoLink = link; });
    return Db(rig.Run({Signal(9600, 1), Signal(9600, 0.01f)}).right.back() / 0.01);
  };
  // Fully linked, the quiet right channel takes the 15 dB of the loud left one; unlinked, it is at
  // -40 dB and is left alone.
  EXPECT_NEAR(quietRightDb(1), -15, 0.1);
  EXPECT_NEAR(quietRightDb(0), 0, 0.1);
  const Stereo output = run([](auto& s) { s.midSide = true; });
  // Mid is 0.95 and side 0.05. The side lies at -26 dB, under the threshold, so the difference of
  // 0.1 survives while the sum of 1.9 is turned down.
  EXPECT_NEAR(output.left.back() - output.right.back(), 0.1, 1e-4);
  EXPECT_NEAR(Db((output.left.back() + output.right.back()) / 1.9), -0.75 * (20 + Db(0.95)), 0.1);
}

TEST(Compressor, BandsAreCompressedAndMixedApart) {
  using enum CompBandState;
  const struct {
    Change change;
    // An amplitude of 0.01 is -40 dB, so a threshold of -60 gives -0.75 * 20 = -15. At 200 Hz the
    // two lower bands meet at half amplitude each: together they give 0 dB, and muting one leaves
    // -6. With band 1 alone, 50 Hz lies two octaves below that point, where a slope of 24 dB per
    // octave leaves about -48.
    double hz, amplitude, expectedDb, tolerance = 0.2;
  } cases[] = {{[](auto&) {}, 200, 0.01, 0},
               {[](auto&) {}, 2000, 0.01, 0},
               {[](auto& s) { s.bands[2].thresholdDb = -60; }, 11003, 0.01, -15},
               {[](auto& s) { s.bands[2].thresholdDb = -60; }, 60, 0.01, 0},
               {[](auto& s) { s.bands[0].gainDb = 6, s.makeupDb = 3; }, 50, 0.01, 9},
               {[](auto& s) { s.autoMakeup = true; }, 700, 0.01, 6.75},
               {[](auto& s) { s.bands[0].state = Mute; }, 200, 0.01, -6},
               {[](auto& s) { s.bands[0].state = Mute, s.mix = 0.5f; }, 50, 0.01, -6},
               {[](auto& s) { s.bands[1].state = Solo; }, 50, 0.01, -48.2},
               {[](auto& s) { s.bands[1].state = s.bands[0].state = Solo; }, 50, 0.01, 0}};
  for (const auto& c : cases) {
    CompressorRig rig(c.change);
    rig.params.compressor.multiband = true;
    EXPECT_NEAR(rig.GainDb(c.hz, c.amplitude), c.expectedDb, c.tolerance) << &c - cases;
  }
}

TEST(Compressor, ChangesDoNotClick) {
  const Change changes[] = {[](auto& s) { s.multiband = !s.multiband; },
                            [](auto& s) { s.midSide = true; },
                            [](auto& s) { s.lookaheadMs = 0; },
                            [](auto& s) { s.detector = CompDetector::Power; },
                            [](auto& s) { s.detector = CompDetector::Rms; },
                            [](auto& s) { s.topology = Upward; },
                            [](auto& s) { s.vintage = CompVintage::Fet; },
                            [](auto& s) { s.autoMakeup = true; },
                            [](auto& s) { s.bands[0].state = CompBandState::Mute; },
                            [](auto& s) { s.mix = 0; }};
  for (bool multiband : {false, true}) {
    for (const Change& change : changes) {
      // The lookahead starts at 4 ms so that setting it to 0 really moves the delay, and the
      // switch of multiband is tried in both directions.
      CompressorRig rig([=](auto& s) { s.lookaheadMs = 4, s.multiband = multiband; });
      // The change is made by the callback, on a rig that was built without it, so the switch
      // itself is measured.
      EXPECT_LT(rig.ClickRatio([&] { change(rig.params.compressor); }), 2) << &change - changes;
    }
  }
}

}  // namespace
