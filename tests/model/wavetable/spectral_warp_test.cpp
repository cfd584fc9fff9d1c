/*
 * Feeds small sets of cosine harmonics through ApplySpectralWarp and checks where their energy
 * lands. A helper turns a map of bin to value into a spectrum and returns the warped one. One
 * table-driven test covers the kinds that move or filter harmonics; the tests after it take up the
 * high-pass edge, smearing, phase turns and random thinning.
 */
#include "model/wavetable/spectral_warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using enum SpectralWarpKind;
using Harmonics = std::map<int, float>;

FrameSpectrumBins Warp(SpectralWarpSetting setting, const Harmonics& cosines, int binCount = 100) {
  FrameSpectrumBins source, target;
  for (const auto& [bin, value] : cosines) source.re[bin] = value;
  // Stale values in the target reveal any bin the warp fails to write, even above binCount.
  target.re.fill(9);
  ApplySpectralWarp(setting, source, binCount, target);
  return target;
}

double Magnitude(const FrameSpectrumBins& bins, int bin) { return std::hypot(bins.re[bin], bins.im[bin]); }

// Each kind has a neutral amount that must return the source: 0.5, 0 or 1. Elsewhere the figures
// can be traced: HarmStretch at 1 spreads the spacing 16 times, so 7 goes to 1 + 6 x 16 = 97,
// while 8 would reach 113, past the 100 bins, and is dropped.
TEST(SpectralWarp, MovesHarmonicsWhereItsKindSays) {
  const Harmonics four{{1, 0.8f}, {2, 0.4f}, {3, 0.2f}, {4, 0.1f}};
  const struct {
    SpectralWarpSetting setting;
    Harmonics source, expected;
  } cases[] = {
      {{HarmStretch, 0.5f}, four, four},
      {{Inharmonic, 0.5f}, four, four},
      {{FibShift, 0.5f}, four, four},
      {{PhiScale, 0.5f}, four, four},
      {{FormantScale, 0.5f}, four, four},
      {{Smear, 0}, four, four},
      {{Randomize, 0}, four, four},
      {{ShepardTone, 1}, four, four},
      {{HarmStretch, 0.625f}, four, {{1, 0.8f}, {3, 0.4f}, {5, 0.2f}, {7, 0.1f}}},
      {{HarmStretch, 1}, {{7, 1}, {8, 1}}, {{97, 1}}},
      {{FibShift, 0.75f}, {{2, 1}}, {{2, 0.382f}, {3, 0.618f}}},
      {{Inharmonic, 11 / 12.0f}, four, {{1, 0.8f}, {3, 0.4f}, {7, 0.2f}, {13, 0.1f}}},
      {{FormantScale, 0.25f}, {{8, 1}}, {{4, 2}}},
      {{FormantScale, 0.25f}, {{7, 1}}, {{3, 1}}},
      {{PhiScale, 0.25f}, {{16, 1}}, {{10, 1.472f}}},
      {{Vocode, 0.5f, 2}, {{8, 1}}, {{4, 2}}},
      {{LowPass, 0}, four, {{1, 0.8f}}},
      {{LowPass, 0.1585f}, four, {{1, 0.8f}, {2, 0.4f}, {3, 0.2f}}},
      {{HighPass, 0.1f}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{2, 0.998f}, {3, 1}}},
      {{ShepardTone, 0}, four, {{2, 0.8f}, {4, 0.4f}, {6, 0.2f}, {8, 0.1f}}},
  };
  for (const auto& c : cases) {
    const FrameSpectrumBins out = Warp(c.setting, c.source);
    for (int bin = 0; bin < kFrameBins; ++bin) {
      ASSERT_NEAR(out.re[bin], c.expected.contains(bin) ? c.expected.at(bin) : 0, 1e-3) << &c - cases << " " << bin;
      ASSERT_NEAR(out.im[bin], 0, 1e-3);
    }
  }
}

// The edge stands a 1025th above 2^(10 x amount): at 0 the first harmonic keeps 0.9990244, at one half harmonic 32
// keeps 33 - 32.03122.
TEST(SpectralWarp, TheHighPassEdgeStandsJustAboveItsPowerOfTwo) {
  const Harmonics flat{{0, 1}, {1, 1}, {2, 1}, {32, 1}, {33, 1}};
  const FrameSpectrumBins atZero = Warp({HighPass, 0}, flat), atHalf = Warp({HighPass, 0.5f}, flat);
  EXPECT_EQ(atZero.re[0], 0);
  EXPECT_NEAR(atZero.re[1], 0.9990244f, 2e-7);
  EXPECT_EQ(atZero.re[2], 1);
  EXPECT_EQ(atHalf.re[2], 0);
  EXPECT_NEAR(atHalf.re[32], 33 - 32 * (1 + 1 / 1025.0), 2e-6);
  EXPECT_EQ(atHalf.re[33], 1);
}

// The carry climbs two bins at a time, 1 to 3 to 5, each step building on the one before, so bin 4
// stays exactly 0.
TEST(SpectralWarp, SmearCarriesAHarmonicUpThroughItsOwnParity) {
  const FrameSpectrumBins out = Warp({Smear, 0.5f}, {{1, 1}});
  EXPECT_NEAR(out.re[1], 0.125, 1e-5);
  EXPECT_NEAR(out.im[3], 0.125 * 0.875, 1e-5);
  EXPECT_NEAR(out.im[5], 0.125 * 0.875 * 1.25 * 0.875, 1e-5);
  EXPECT_EQ(Magnitude(out, 4), 0);
}

TEST(SpectralWarp, DisperseTurnsPhasesOnly) {
  const FrameSpectrumBins out = Warp({PhaseDisperse, 0}, {{1, 1}, {48, 1}, {90, 1}});
  // The turn is -2.35 radians, within atan2's range of -pi to pi, so no unwrapping is needed.
  EXPECT_NEAR(std::atan2(out.im[1], out.re[1]), -0.05 * 47, 1e-4);
  EXPECT_NEAR(out.re[48], 1, 1e-5);
  EXPECT_NEAR(Magnitude(out, 90), 1, 1e-5);
}

TEST(SpectralWarp, RandomizeThinsOutButNeverSilences) {
  Harmonics flat;
  for (int bin = 1; bin <= 100; ++bin) flat[bin] = 0.01f;
  // The input energy is 100 x 0.01^2 = 0.01. It must survive although fewer than 25 harmonics do,
  // so those left have to grow louder.
  const FrameSpectrumBins out = Warp({Randomize, 0.4f}, flat);
  double energy = 0;
  int left = 0;
  for (int bin = 1; bin <= 100; ++bin) energy += std::pow(out.re[bin], 2), left += out.re[bin] > 0;
  EXPECT_NEAR(energy, 0.01, 1e-5);
  EXPECT_LT(left, 25);
  for (float amount = 0; amount <= 1; amount += 0.01f) EXPECT_GT(Warp({Randomize, amount}, {{1, 0.5f}}).re[1], 0.4);
}

}  // namespace
