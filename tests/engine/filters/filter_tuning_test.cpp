#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/filters/comb8.h"
#include "engine/filters/formant8.h"

namespace kvnode {
namespace {

TEST(CombTuning, TheDelayMakesUpForTheLoopFilters) {
  constexpr float kRate = 48000, kPassing = 1;
  const double w = 2 * std::numbers::pi * 1000 / kRate;
  const double halfPoleLag = std::atan2(std::sin(w) * 0.5, 1 - std::cos(w) * 0.5) / w;
  const struct {
    float hz, first, second;
    double delay;
  } cases[] = {
      {1000, kPassing, kPassing, 48},            // no filter in the loop
      {1000, 0.9995f, 0.9995f, 48},              // filters that pass nearly all count as none
      {1000, 0.5f, kPassing, 48 - halfPoleLag},  // one pole's phase delay is taken off
      {10, kPassing, kPassing, 2400},            // below 20 Hz the comb rings at 20 Hz
      {20000, kPassing, kPassing, 4},            // never shorter than 4 samples
  };
  for (const auto& c : cases)
    EXPECT_NEAR(CombDelayForCutoff(c.hz, kRate, c.first, c.second), std::max(c.delay, 4.0), 2e-4) << &c - cases;
}

TEST(VowelFormants, BandsFollowVowelSizeScaleAndRate) {
  const auto bands = [](float vowel, float size, float scale, float resonance, float rate) {
    return ComputeVowelFormants<float>(vowel, size, scale, resonance, rate);
  };
  // Half-way between E and I: F1 between 530 and 270, F2 between 1840 and 2290.
  EXPECT_FLOAT_EQ(bands(0.375f, 0.5f, 1, 0.5f, 48000)[0].hz, 400);
  EXPECT_FLOAT_EQ(bands(0.375f, 0.5f, 1, 0.5f, 48000)[1].hz, 2065);
  // The last place is U itself, and places beyond the ends are A and U.
  EXPECT_FLOAT_EQ(bands(1, 0.5f, 1, 0.5f, 48000)[1].hz, 870);
  EXPECT_FLOAT_EQ(bands(7, 0.5f, 1, 0.5f, 48000)[1].hz, 870);
  EXPECT_FLOAT_EQ(bands(-1, 0.5f, 1, 0.5f, 48000)[1].hz, 1090);
  // The largest size raises only the first formant, by half an octave; its bandwidth with it.
  const auto large = bands(0, 1, 1, 0.5f, 48000);
  EXPECT_NEAR(large[0].hz, 730 * std::numbers::sqrt2, 1e-2);
  EXPECT_NEAR(large[0].q, 730.0 / 90, 1e-4);
  EXPECT_FLOAT_EQ(large[1].hz, 1090);
  // At 8 kHz nothing stands above 3600 Hz.
  EXPECT_FLOAT_EQ(bands(0, 0.5f, 1.1f, 0.5f, 8000)[3].hz, 3600);
  EXPECT_FLOAT_EQ(bands(0, 0.5f, 1, 0.5f, 8000)[3].hz, 3500);
  // No resonance quarters the Q of the bandwidth (730 / 90 / 4), and the most multiplies it by 4; a resonance beyond
  // the ends is held at them.
  EXPECT_NEAR(bands(0, 0.5f, 1, 0, 48000)[0].q, 2.02778, 1e-4);
  EXPECT_NEAR(bands(0, 0.5f, 1, 1, 48000)[0].q, 32.4444, 1e-3);
  EXPECT_EQ(bands(0, 0.5f, 1, 3, 48000)[0].q, bands(0, 0.5f, 1, 1, 48000)[0].q);
  EXPECT_EQ(bands(0, 0.5f, 1, -1, 48000)[0].q, bands(0, 0.5f, 1, 0, 48000)[0].q);
  // A tiny scale puts every band at 20 Hz, with bandwidths under 1 Hz that count as 1 Hz: Q = 20 x 4.
  EXPECT_FLOAT_EQ(bands(0, 0.5f, 0.001f, 1, 48000)[2].q, 80);
  // A huge one puts them at the top, so wide that the Q stops at 0.5.
  EXPECT_EQ(bands(0, 0.5f, 100, 0, 48000)[3].q, 0.5);
  // Inputs that are not numbers, or a rate that is none, give A at the middle size at 48 kHz, at scale 1 and with
  // no resonance.
  const auto unset = bands(NAN, NAN, NAN, NAN, 0);
  const auto plain = bands(0, 0.5f, 1, 0, 48000);
  for (int k = 0; k < kFilterFormants; ++k) {
    EXPECT_EQ(unset[k].hz, plain[k].hz) << k;
    EXPECT_EQ(unset[k].q, plain[k].q) << k;
    EXPECT_EQ(unset[k].gain, plain[k].gain) << k;
  }
  EXPECT_FLOAT_EQ(plain[3].gain, 0.3548134f);
}

TEST(VowelFormants, LanesGiveTheBandsOfEachOnAlone) {
  // Each lane its own scale and resonance, a lane that is not a number among them, as one alone gives.
  const float scales[kLanes] = {1, 0.25f, 2, NAN, 0.5f, 1, 1.5f, 0.001f};
  const float resonances[kLanes] = {0, 0.5f, 1, 0.3f, NAN, 2, 0.7f, 1};
  const auto lanes = ComputeVowelFormants(0.6f, 0.3f, Float8::Load(scales), Float8::Load(resonances), 44100);
  for (int lane = 0; lane < kLanes; ++lane) {
    const auto alone = ComputeVowelFormants<float>(0.6f, 0.3f, scales[lane], resonances[lane], 44100);
    for (int k = 0; k < kFilterFormants; ++k) {
      EXPECT_FLOAT_EQ(lanes[k].hz[lane], alone[k].hz) << lane << ' ' << k;
      EXPECT_FLOAT_EQ(lanes[k].q[lane], alone[k].q) << lane << ' ' << k;
    }
  }
}

}  // namespace
}  // namespace kvnode
