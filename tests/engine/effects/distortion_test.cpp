/*
 * Checks the distortion from the inside out. The clip curves are compared with fixed values, with
 * formulas written out in double precision and with numeric integrals; the Shaper is then held to
 * those curves, and at last the whole effect runs inside a rig. Later tests lean on earlier ones:
 * DistortionShape serves as the reference for the Shaper and for the harmonics of the effect, so a
 * wrong curve shows up in several places.
 */
#include <gtest/gtest.h>

#include "engine/effects/drive/clip_curves.h"
#include "engine/effects/drive/mean_curves.h"
#include "engine/effects/drive/shaper.h"
#include "engine/effects/stereo_chunk.h"
#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;
using enum ClipType;
using enum DistOversampling;

// A rack holding the distortion alone. The settings are in place before the first run, and tests
// may change params.distortion between runs to move a running effect.
struct DistortionRig : FxRig {
  explicit DistortionRig(const DistortionSettings& settings, double sampleRate = kRate)
      : FxRig({FxId::Distortion}, sampleRate) {
    params.distortion = settings;
  }
};

TEST(ClipCurves, HaveTheirValues) {
  const struct {
    ClipType type;
    float x, expected;
  } cases[] = {{Tanh, 1, 0.76159f},     {SoftClip, 1, 0.5f},    {HardClip, -3, -1},
               {Cubic, 0.75f, 0.6875f}, {Fold, 0.5f, 0.31831f}, {Bitcrush, 0.4f, 0.5f},
               {FibTanh, 50, 1},        {Tesla369, 50, 1},      {Tesla369, 0.449432f, 0.227273f},
               {Tape, 50, 0.765f},      {FibStack, -50, -1},    {SinFold, 3, -1},
               {TriFold, 2.5f, -0.5f}};
  // The 4 is the number of levels and shows in the Bitcrush case: 0.4 * 4 = 1.6 rounds to 2, and 2
  // / 4 gives 0.5. A failure prints the index of its case.
  for (const auto& c : cases) EXPECT_NEAR(DistortionShape(c.type, c.x, 4), c.expected, 1e-4) << &c - cases;
}

/// Each curve written out from its definition, to compare the shaper's constants with, point by point.
double DefinedCurve(ClipType type, double x, double levels) {
  // A sum of tanh curves, each divided by its own multiple so that all have the same slope at
  // zero. The level brings the sum to 1 for large inputs: for 1, 2, 3, 5, 8 the inverses add up to
  // 2.1583, and 2.1583 * 0.46332 = 1.
  const auto stack = [x](double scale, double level, std::initializer_list<double> multiples) {
    double sum = 0;
    for (double multiple : multiples) sum += std::tanh(multiple * scale * x) / multiple;
    return level * sum;
  };
  // Adds the third and ninth Chebyshev polynomials, which turn a full-scale cosine into its third
  // and ninth harmonic. The acos needs t within -1 to 1, which the tanh at the call ensures. At t
  // = 1 the sum is 1 + 1/6 + 1/18 = 11/9, hence the factor 9/11 there.
  const auto chebyshev = [](double t) { return t + (4 * t * t * t - 3 * t) / 6 + (std::cos(9 * std::acos(t))) / 18; };
  const auto fold = [](double v) {
    // e is the place within a period of 4, and floor keeps it from 0 up to 4 for negative v too.
    // For v = 2.5 it is 3.5, on the falling half, which gives -0.5.
    const double e = (v + 1) - 4 * std::floor((v + 1) / 4);
    return e < 2 ? e - 1 : 3 - e;
  };
  switch (type) {
    case Tanh: return std::tanh(x);
    case SoftClip: return x / (std::fabs(x) + 1);
    case HardClip: return std::clamp(x, -1.0, 1.0);
    case Cubic: {
      // The clamp holds the curve flat from 1.5 on, where it has reached 1.5 * (1 - 1/3) = 1.
      const double e = std::clamp(x / 1.5, -1.0, 1.0);
      return 1.5 * (e - e * e * e / 3);
    }
    case Fold: return std::sin(std::numbers::pi * x) / std::numbers::pi;
    case Bitcrush: return std::clamp(std::round(x * levels) / levels, -1.0, 1.0);
    case FibTanh: return stack(0.559, 0.44722718, {1, 1.618034, 2.6180341, 4.2360682});
    case Tesla369: return chebyshev(std::tanh(11 / 9.0 * x)) * 9 / 11;
    case Tape: {
      // The slope at zero is 1.176471 * 0.85 = 1, and loud input levels off at 0.9 * 0.85 = 0.765.
      const double t = std::tanh(1.176471 * x);
      return (t - 0.1 * t * t * t) * 0.85;
    }
    case FibStack: return stack(0.43166661, 0.46332052, {1, 2, 3, 5, 8});
    case SinFold: return std::sin(std::numbers::pi / 2 * x);
    case TriFold: return fold(x);
  }
  return x;
}

TEST(ClipCurves, FollowTheirDefinitionsAcrossTheDriveRange) {
  // Inputs as the drive gain makes them of a full-scale signal at -30, 0 and +30 dB, and a little beyond.
  for (int index = 0; index < kNumClipTypes; ++index) {
    const auto type = static_cast<ClipType>(index);
    for (double gain : {DistortionDriveGain(-1), 1.0f, DistortionDriveGain(1), 40.0f}) {
      for (int step = -200; step <= 200; ++step) {
        // Off the quantiser's half steps, where rounding in float and double may part.
        const auto x = static_cast<float>(gain * (step + 0.0137) / 200);
        const float levels = 4096;
        EXPECT_NEAR(DistortionShape(type, x, levels), DefinedCurve(type, x, levels), 2e-5) << index << " at " << x;
      }
    }
  }
  // A value past the last type is passed through unchanged.
  EXPECT_FLOAT_EQ(DistortionShape(static_cast<ClipType>(kNumClipTypes), 0.3f, 1), 0.3f);
}

TEST(ClipCurves, MeansAreTheIntegralOverStepsOfAnyLength) {
  constexpr int kSlices = 4000;
  for (ClipType type : {Tanh, SoftClip, HardClip, Cubic, Fold, FibTanh, Tape, FibStack, SinFold, TriFold}) {
    for (float from : {-31.0f, -1.2f, 0.0f, 0.9995f, 4.0f}) {
      // At step 0 the mean is the curve's own value. Very short steps are the delicate ones, as a
      // difference of integrals divided by the step loses its digits there.
      for (float step : {0.0f, 2e-5f, -1e-3f, 0.3f, 0.99f, 1.01f, -7.0f, 40.0f}) {
        // Two neighbouring inputs bound one step and give one mean. Both arrays carry
        // kMeanCurvePadding spare entries beyond what is compared.
        float input[2 + kMeanCurvePadding] = {from, from + step}, mean[1 + kMeanCurvePadding];
        MeanOverSteps(type, input, mean, 1, 1);
        double sum = 0;
        // Takes the curve at the middle of each slice; the longest step, 40, makes slices of 0.01.
        for (int i = 0; i < kSlices; ++i) sum += DistortionShape(type, from + step * (i + 0.5f) / kSlices, 1);
        EXPECT_NEAR(mean[0], sum / kSlices, 1.5e-4) << static_cast<int>(type) << " from " << from << " by " << step;
      }
    }
  }
}

TEST(Shaper, HoldsASteadyInputOnItsCurveAtEveryRate) {
  for (int index = 0; index < kNumClipTypes; ++index) {
    const auto type = static_cast<ClipType>(index);
    if (type == Bitcrush || type == Tape) continue;
    for (int factor : {1, 2, 4}) {
      for (float x : {-0.8f, 0.3f, 2.5f, 31.0f}) {
        Shaper shaper;
        shaper.Start(type, factor, 0, 1);
        std::array<float, kFxChunkSize> chunk;
        for (int i = 0; i < 40; ++i) {
          // Process writes its result over the chunk, so the input has to be filled in again each
          // time. Only the last sample is compared, after 40 chunks of settling.
          chunk.fill(x);
          shaper.Process(chunk, ChunkRamp(0, 0, kFxChunkSize), 1);
        }
        EXPECT_NEAR(chunk.back(), DistortionShape(type, x, 1), 2e-4) << index << " x" << factor << " at " << x;
      }
    }
  }
}

TEST(Distortion, EveryTypeGivesTheHarmonicsOfItsCurve) {
  for (int index = 0; index < kNumClipTypes; ++index) {
    const auto type = static_cast<ClipType>(index);
    if (type == Tape || type == Bitcrush) continue;
    Signal ideal = Sine(300, 12000, 1.7);
    // The bias goes in ahead of the curve. The curves tested here are odd, so without it a sine
    // would give no second harmonic and the 600 Hz check would compare nothing with nothing.
    for (float& x : ideal) x = DistortionShape(type, x + 0.2f, 1);
    for (DistOversampling oversampling : {X1, X2, X4}) {
      const Signal output = DistortionRig({.type = type, .bias = 0.2f, .oversampling = oversampling}).Steady(300, 1.7);
      for (double hz : {300, 600, 900})
        EXPECT_NEAR(Amplitude(output, hz), Amplitude(ideal, hz), 0.01) << index << " at " << hz;
    }
  }
}

TEST(Distortion, SmallSignalsShowDriveEmphasisToneAndFilter) {
  const struct {
    DistortionSettings settings;
    // Drive counts 30 dB per unit, so -0.5 expects -15 and a band's 0.4 expects 12. The high-pass
    // at 20000 Hz removes 300 Hz, leaving the unfiltered half at -6 dB. With filterPre the blend
    // has no effect: at blend 0 the filter's full -6 dB remains. Db(1.5708) is pi / 2, the slope
    // of SinFold at zero, and a band mix of 0 hides that band's drive.
    double hz, expectedDb;
  } cases[] = {{{.drive = 1}, 1000, 30},
               {{.drive = -0.5f}, 15000, -15},
               {{.drive = 1, .type = HardClip}, 3000, 30.81},
               {{.type = Tape}, 300, Db(1 / (1 - 0.08 * 1.17647))},
               {{.drive = -1, .type = Bitcrush}, 1000, -30},
               {{.toneHz = 2000}, 2000, -3},
               {{.toneHz = 14000}, 14000, -3},
               {{.toneHz = 20000}, 18000, 0},
               {{.toneHz = 400, .sacred = DistSacred::Pi}, 3142, -3},
               {{.filter = DistFilterType::LowPass}, 1000, -6},
               {{.filter = DistFilterType::BandPass, .filterResonance = 1}, 1000, Db(14)},
               {{.filter = DistFilterType::HighPass, .filterCutoffHz = 20000, .filterBlend = 0.5f}, 300, -6},
               {{.filter = DistFilterType::HighPass, .filterBlend = 0, .filterPre = true}, 1000, -6},
               {{.multiband = true}, 250, 0},
               {{.multiband = true, .bands = {{{}, {.drive = 0.4f}, {}}}}, 900, 12},
               {{.multiband = true, .bands = {{{}, {.drive = 0.4f}, {}}}}, 15000, 0},
               {{.multiband = true, .bands = {{{}, {}, {.typeChoice = 11}}}}, 15000, Db(1.5708)},
               {{.multiband = true, .bands = {{{}, {}, {.drive = 1, .mix = 0}}}}, 15000, 0}};
  // The small amplitude keeps the curves near their slope at zero: even 30 dB of drive lifts 0.002
  // only to about 0.063.
  for (const auto& c : cases)
    EXPECT_NEAR(DistortionRig(c.settings).GainDb(c.hz, 0.002), c.expectedDb, 0.2) << &c - cases;
}

TEST(Distortion, OversamplingKeepsAliasesDown) {
  const auto aliasDb = [](DistOversampling oversampling, float drive = 2.0f / 3) {
    // Dividing by the drive gain makes the peak 5 after any drive, so the clipping is equally hard
    // and only the oversampling differs. A drive of 2/3 is 20 dB, which makes the input 0.5.
    const double amplitude = 5 / DistortionDriveGain(drive);
    return InharmonicDb(DistortionRig({.drive = drive, .oversampling = oversampling}).Steady(2793, amplitude), 2793);
  };
  EXPECT_LT(aliasDb(X2), -75);
  EXPECT_LT(aliasDb(X4), -100);
  EXPECT_NEAR(aliasDb(Auto, 0.4f), aliasDb(X2), 1);
  EXPECT_LT(aliasDb(Auto, 0.45f), -100);

  // Once driven past 0.42 it stays at four times until the drive is back at 0.38.
  DistortionRig rig({.drive = 0.45f, .oversampling = Auto});
  // The one rig carries its oversampling state from call to call, so the order of the checks below
  // matters.
  const auto aliasAt = [&](float drive) {
    rig.params.distortion.drive = drive;
    return InharmonicDb(rig.Steady(2793, 5 / DistortionDriveGain(drive)), 2793);
  };
  EXPECT_LT(aliasAt(0.45f), -100);
  EXPECT_LT(aliasAt(0.39f), -100);
  EXPECT_NEAR(aliasAt(0.38f), aliasDb(X2, 0.38f), 1);
  // 0.41 lies between the two thresholds. Reached from below it stays at two times, whereas 0.39,
  // reached from above, stayed at four.
  EXPECT_NEAR(aliasAt(0.41f), aliasDb(X2, 0.41f), 1);
}

TEST(Distortion, WetAndDryLineUpWithTheReportedLatency) {
  for (double rate : {8000, 48000, 192000}) {
    for (DistOversampling oversampling : {X1, X2, X4}) {
      DistortionRig wet({.oversampling = oversampling}, rate);
      Signal impulse(100);
      // Quiet enough for the curve to act as a plain gain, so the peak marks the delay and not the
      // clipping.
      impulse[0] = 0.01f;
      EXPECT_NEAR(PeakIndex(wet.Run(impulse)), wet.Latency(), 1) << rate;
      for (double share : {0.04, 0.17}) {
        DistortionRig half({.mix = 0.5f, .oversampling = oversampling}, rate);
        // Half wet and half dry add up to 0 dB only when they coincide. At 0.17 of the rate, one
        // sample of error would already cost about 1.3 dB.
        EXPECT_NEAR(half.GainDb(share * rate, 0.01), 0, 0.1) << share * rate << " Hz at " << rate;
      }
    }
  }
}

TEST(Distortion, BiasMakesNoSoundOfSilence) {
  for (int type = 0; type < kNumClipTypes; ++type) {
    // The bias alone puts the curve off zero, tanh(0.5) = 0.46 for Tanh, and the peak covers the
    // whole run, so that offset must be gone from the first sample.
    DistortionRig rig({.type = static_cast<ClipType>(type), .bias = 0.5f});
    EXPECT_LT(Peak(rig.Run(Signal(2400))), 1e-4) << type;
  }
}

TEST(Distortion, BitcrushTradesDriveForBits) {
  const Signal output = DistortionRig({.drive = 1, .type = Bitcrush, .oversampling = X1}).Steady(1000, 0.5);
  // Full drive leaves the level at 0.5 here. The next check takes the sine's power, 0.5 * 0.5 / 2
  // = 0.125, from the total; the root of what remains is the error.
  EXPECT_NEAR(Amplitude(output, 1000), 0.5, 0.01);
  // With triangular dither the error is half a step, and two bits make steps of a quarter.
  EXPECT_NEAR(std::sqrt(Rms(output) * Rms(output) - 0.5 * 0.5 / 2), 0.125, 0.01);
}

TEST(Distortion, AutoGainAndSafePeakHoldTheLevel) {
  const Signal matched = DistortionRig({.drive = 0.8f, .autoGain = true}).Steady(1000, 0.2, 1);
  EXPECT_NEAR(Db(Rms(matched) / (0.2 / std::sqrt(2))), 0, 0.2);
  for (bool multiband : {false, true}) {
    DistortionRig rig({.mix = 0.5f, .drive = 1, .multiband = multiband, .safePeak = true});
    // The tolerance works both ways: the noise must be held at the ceiling, and also come up to
    // it.
    EXPECT_NEAR(Peak(rig.Run(WhiteNoise(9600, 4))), 0.96, 0.0051);
  }
}

TEST(Distortion, MidSideShapesTheSumAndTheDifference) {
  const Signal sine = Sine(300, 9600, 1.6), silence(9600);
  // With the right side silent, sum and difference carry the same signal. Shaped alike, they
  // cancel exactly on the right and restore 1.6 on the left, where HardClip on the left channel
  // itself would have cut it to 1.
  const Stereo output = DistortionRig({.type = HardClip, .midSide = true}).Run({sine, silence});
  EXPECT_NEAR(Amplitude(Between(output.left, 0.1, 0.2), 300), 1.6, 0.02);
  EXPECT_EQ(Peak(output.right), 0);
}

TEST(Distortion, ChangesDoNotClick) {
  const std::function<void(DistortionSettings&)> changes[] = {[](auto& s) { s.type = Fold; },
                                                              [](auto& s) { s.sacred = DistSacred::Phi; },
                                                              [](auto& s) { s.oversampling = X1; },
                                                              [](auto& s) { s.filter = DistFilterType::HighPass; },
                                                              [](auto& s) { s.filterPre = true; },
                                                              [](auto& s) { s.midSide = true; },
                                                              [](auto& s) { s.multiband = !s.multiband; },
                                                              [](auto& s) { s.bias = 0.5f; },
                                                              [](auto& s) { s.crossoverLowHz = 80; },
                                                              [](auto& s) { s.mix = 0; }};
  // Starting from both states lets the change that flips multiband be heard in both directions.
  for (bool multiband : {false, true}) {
    for (const auto& change : changes) {
      DistortionRig rig({.drive = 0.2f, .filter = DistFilterType::LowPass, .multiband = multiband});
      EXPECT_LT(rig.ClickRatio([&] { change(rig.params.distortion); }), 1.6) << &change - changes;
    }
  }
}

TEST(Distortion, ShowsItsGainAndSpectrumAndRecoversFromAnOverflow) {
  DistortionRig rig({.drive = 0.4f});
  rig.context.analysing = true;
  // Still a finite float, but 12 dB of drive multiplies it by about 4 and passes the largest
  // float. The readings below must come out right in spite of it.
  rig.Run(Signal(64, 3e38f));
  // The middle of band 20 when 32 bands run from 60 to 18000 Hz in equal ratios, about 2380 Hz.
  const double bandHz = 60 * std::pow(300, 20 / 31.0);
  rig.Steady(bandHz, 0.02);
  FxMeters& meters = rig.rack.Meters();
  EXPECT_NEAR(meters.distortionGainDb[0], 12, 0.5);
  // The spectrum shows the signal after the drive: 0.02 times about 4 is 0.08. Band 10, near 380
  // Hz, must stay empty.
  EXPECT_NEAR(meters.distortionSpectrum.Read(20), 0.08, 0.003);
  EXPECT_LT(meters.distortionSpectrum.Read(10), 0.001);
}

}  // namespace
