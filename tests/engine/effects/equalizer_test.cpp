/*
 * Measures the equalizer in two ways: as sound through a rig, and as the response that
 * DesignEqBand computes for a band. The gain test holds both to the same figures, so the computed
 * curve and the audible one cannot drift apart. Most rig tests run in minimum and in linear phase,
 * and the rest cover stability, latency, automatic gain and changes made while sound is running.
 */
#include <gtest/gtest.h>

#include <complex>

#include "engine/effects/equalizer/eq_design.h"
#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;
using enum EqBandType;

// A band that is switched on. The default Q of 0.7071 puts a 12 dB low-pass at -3 dB on its
// corner.
EqBandSettings Band(EqBandType type, float hz, float gainDb = 0, float q = 0.7071f, EqSlope slope = EqSlope::Db12) {
  return {.on = true, .type = type, .frequencyHz = hz, .gainDb = gainDb, .q = q, .slope = slope};
}

// Uses slot 2 alone and leaves the other bands at their defaults, so tests that change the band
// later must reach for bands[2].
struct EqRig : FxRig {
  explicit EqRig(const EqBandSettings& band, EqPhase phase = EqPhase::Minimum) : FxRig({FxId::Eq}) {
    params.eq.bands[2] = band;
    params.eq.phase = phase;
  }
};

TEST(Equalizer, BandsReachTheirGainInBothPhaseModes) {
  const struct {
    EqBandSettings band;
    // A shelf has half its decibels at its corner. Without a bump at the corner, each 12 dB of
    // slope loses 12 dB per octave: three octaves above 2000 Hz the ratio is 8 * 8 = 64, or 36.1
    // dB. For the steep slopes a Q of 1 gives -3 dB at the corner, and doubling it adds 6 dB.
    double probeHz, expectedDb, tolerance = 0.25;
  } cases[] = {{Band(EqBandType::Peak, 1000, 12), 1000, 12},
               {Band(EqBandType::Peak, 16000, -18, 2), 16000, -18},
               {Band(LowShelf, 1000, 12), 1000, 6},
               {Band(LowShelf, 1000, 12), 100, 12},
               {Band(HighShelf, 4000, -12), 4000, -6},
               {Band(HighShelf, 4000, -12), 18000, -12},
               {Band(LowPass, 2000), 2000, -3},
               {Band(LowPass, 2000), 16000, -36.1, 1},
               {Band(LowPass, 2000, 0, 1, EqSlope::Db24), 4000, -24.1},
               {Band(LowPass, 2000, 0, 1, EqSlope::Db48), 4000, -48.2},
               {Band(HighPass, 8000, 0, 1, EqSlope::Db96), 8000, -3},
               {Band(HighPass, 8000, 0, 2, EqSlope::Db96), 8000, 3},
               {Band(HighPass, 4000, 0, 1, EqSlope::Db96), 2828, -48.2, 1},
               {Band(BandPass, 2000, 0, 1), 2000, 0},
               {Band(BandPass, 2000, 0, 1), 4000, -10.2},
               {Band(Notch, 3000, 0, 1), 6000, -1.5},
               {Band(Tilt, 1000, 12), 100, -6},
               {Band(Tilt, 1000, 12), 12000, 6}};
  for (const auto& c : cases) {
    for (EqPhase phase : {EqPhase::Minimum, EqPhase::Linear})
      EXPECT_NEAR(EqRig(c.band, phase).GainDb(c.probeHz, 0.1, 0.2), c.expectedDb, c.tolerance) << &c - cases;
    EXPECT_NEAR(DesignEqBand(c.band, kRate).ResponseDb(c.probeHz, kRate), c.expectedDb, c.tolerance) << &c - cases;
  }
  EXPECT_LT(EqRig(Band(Notch, 3000)).GainDb(3000, 0.1), -60);
  // One octave below a 24 dB corner. So low a pitch is given a longer run than the other cases.
  EXPECT_NEAR(EqRig(Band(HighPass, 30, 0, 1, EqSlope::Db24)).GainDb(15, 0.1, 3), -24.1, 0.5);
}

TEST(Equalizer, ShelvesFollowTheAnalogueCurve) {
  for (float hz : {40, 1000, 8000, 16000}) {
    for (float gainDb : {-24, -6, 12, 24}) {
      // The square root of the shelf's full gain, about 2 for 12 dB.
      const double a = std::pow(10, gainDb / 40);
      for (double probeHz = 20; probeHz < 20000; probeHz *= 1.3) {
        const std::complex<double> s(0, probeHz / hz), width = s * std::sqrt(a) / 0.7071;
        // The analogue low shelf: at s = 0 it comes to a * a, the full gain, and far above the
        // corner to 1. The high shelf is its mirror, so its decibels are gainDb less these.
        const double lowDb = Db(std::abs(a * (s * s + width + a) / (a * s * s + width + 1.0)));
        // Near half the sample rate a digital filter has more trouble following the analogue
        // curve, so corners of 8000 and 16000 Hz get more room.
        const double tolerance = hz > 1000 ? 1 : 0.2;
        EXPECT_NEAR(DesignEqBand(Band(LowShelf, hz, gainDb), kRate).ResponseDb(probeHz, kRate), lowDb, tolerance)
            << hz << " Hz " << gainDb << " dB at " << probeHz;
        EXPECT_NEAR(DesignEqBand(Band(HighShelf, hz, gainDb), kRate).ResponseDb(probeHz, kRate), gainDb - lowDb,
                    tolerance)
            << hz << " Hz " << gainDb << " dB at " << probeHz;
      }
    }
  }
}

TEST(Equalizer, EveryDesignIsStable) {
  // A section is stable when a2 < 1 and |a1| < 1 + a2, which puts both poles inside the unit
  // circle. A NaN in either fails the comparison as well. At a rate of 8000 the frequencies run
  // far past the 4000 Hz that it can carry, and the design still has to hold.
  for (double rate : {8000, 44100, 192000})
    for (int type = 0; type <= static_cast<int>(Tilt); ++type)
      for (float hz = 20; hz < 25000; hz *= 1.2f)
        for (float q : {0.1f, 0.3f, 0.7f, 2.0f, 18.0f})
          for (float gainDb : {-24.0f, -0.1f, 3.0f, 24.0f})
            for (const auto& c : DesignEqBand(Band(EqBandType{type}, hz, gainDb, q, EqSlope::Db96), rate).sections)
              ASSERT_TRUE(c.a2 < 1 && std::abs(c.a1) < 1.0 + c.a2 && std::isfinite(c.b0 + c.b1 + c.b2))
                  << type << ": " << hz << " Hz, Q " << q << ", " << gainDb << " dB at " << rate;
}

TEST(Equalizer, MidAndSideBandsTouchOnlyTheirPart) {
  const Signal sine = Sine(1000, 9600, 0.1), inverse = Sine(1000, 9600, -0.1);
  for (EqPhase phase : {EqPhase::Minimum, EqPhase::Linear}) {
    for (EqRouting routing : {EqRouting::Mid, EqRouting::Side}) {
      for (bool isMono : {true, false}) {
        EqRig rig(Band(EqBandType::Peak, 1000, 12), phase);
        rig.params.eq.bands[2].routing = routing;
        const Signal right = rig.Run({sine, isMono ? sine : inverse}).right;
        // Equal channels are all mid and inverted ones all side, so the 12 dB appear only when the
        // routing matches the input; a side band leaves mono at 0 dB.
        EXPECT_NEAR(Db(Amplitude(Between(right, 0.1, 0.2), 1000) / 0.1), isMono == (routing == EqRouting::Mid) ? 12 : 0,
                    0.1);
      }
    }
  }
}

TEST(Equalizer, TiltTurnsRoundThePivot) {
  for (EqPhase phase : {EqPhase::Minimum, EqPhase::Linear}) {
    EqRig rig({}, phase);
    // This tilt belongs to the whole equalizer and not to a band. Its 8 dB are shared out as -4
    // below the pivot and +4 above.
    rig.params.eq.tiltDb = 8;
    rig.params.eq.pivotHz = 2000;
    EXPECT_NEAR(rig.GainDb(100, 0.1), -4, 0.1);
    EXPECT_NEAR(rig.GainDb(2000, 0.1), 0, 0.1);
    EXPECT_NEAR(rig.GainDb(16000, 0.1), 4, 0.1);
  }
}

TEST(Equalizer, LinearPhaseRingsEvenlyRoundItsLatency) {
  EqRig rig(Band(EqBandType::Peak, 2000, 12, 2), EqPhase::Linear);
  const Signal response = rig.Run(Impulse(4096, 100));
  ASSERT_EQ(rig.Latency(), 1024);
  // The impulse sits at 100 and the latency adds 1024. Linear phase means a response symmetrical
  // about this point.
  ASSERT_EQ(PeakIndex(response), 1124);
  for (int i = 1; i < 200; ++i) ASSERT_NEAR(response[1124 - i], response[1124 + i], 1e-5) << i;
}

TEST(Equalizer, AutoGainMatchesTheLoudnessAndKeepsItThroughSilence) {
  for (EqPhase phase : {EqPhase::Minimum, EqPhase::Linear}) {
    EqRig rig(Band(HighShelf, 500, 12), phase);
    rig.params.eq.autoGain = true;
    const Signal noise = WhiteNoise(96000, 0.1);
    EXPECT_NEAR(Db(Rms(Between(rig.Run(noise), 1.5, 2)) / Rms(noise)), 0, 0.3);
    // A second of silence must not make the matching gain drift. The next check listens from 0.03
    // s on, before a slow new match could hide such a drift.
    rig.Run(Signal(48000));
    EXPECT_NEAR(Db(Rms(Between(rig.Run(noise), 0.03, 0.1)) / Rms(noise)), 0, 1);
  }
}

TEST(Equalizer, ChangesDoNotClick) {
  const std::function<void(EqSettings&)> changes[] = {
      [](auto& eq) { eq.bands[2].type = HighPass; },
      [](auto& eq) { eq.bands[2].routing = EqRouting::Side; },
      [](auto& eq) { eq.bands[2].slope = EqSlope::Db96; },
      [](auto& eq) { eq.bands[2].on = false; },
      [](auto& eq) { eq.bands[2].frequencyHz = 5000; },
      [](auto& eq) { eq.bands[0] = Band(LowShelf, 500, -24); },
      [](auto& eq) { eq.tiltDb = 12; },
      [](auto& eq) { eq.phase = eq.phase == EqPhase::Linear ? EqPhase::Minimum : EqPhase::Linear; }};
  // Starting in each phase mode makes the last change, which flips the mode, run in both
  // directions.
  for (EqPhase phase : {EqPhase::Minimum, EqPhase::Linear}) {
    for (const auto& change : changes) {
      EqRig rig(Band(LowPass, 400), phase);
      EXPECT_LT(rig.ClickRatio([&] { change(rig.params.eq); }), 1.5) << &change - changes;
    }
  }
}

TEST(Equalizer, LinearPhaseTakesOverWithoutAGapOnceItHasHeardEnough) {
  for (int heard : {640, 4800}) {
    EqRig rig(Band(EqBandType::Peak, 1000, 6));
    rig.Run(Signal(heard, 0.5f));
    rig.params.eq.phase = EqPhase::Linear;
    const Signal output = rig.Run(Signal(4800, 0.5f));
    // A peak at 1000 Hz leaves a constant alone, so 0.5 should stay 0.5. After 640 samples the
    // linear filter has not heard enough and the output dips to 0; after 4800 it must not dip.
    EXPECT_NEAR(std::ranges::min(output), heard > 1536 ? 0.5 : 0, 0.01);
    EXPECT_NEAR(output.back(), 0.5, 0.01);
    // Holds for the dip too, which therefore has to be a fade and not a jump.
    EXPECT_LT(LargestStep(output), 0.01);
  }
}

}  // namespace
