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
  const auto bands = [](float vowel, float size, float scale, float sharpness, float rate) {
    return ComputeVowelFormants<float>(vowel, size, scale, sharpness, rate);
  };
  // Half-way between E and I: F1 between 530 and 270, F2 between 1840 and 2290.
  EXPECT_FLOAT_EQ(bands(0.375f, 0.5f, 1, 1, 48000)[0].hz, 400);
  EXPECT_FLOAT_EQ(bands(0.375f, 0.5f, 1, 1, 48000)[1].hz, 2065);
  // The largest size raises only the first formant, by half an octave; its bandwidth with it.
  const auto large = bands(0, 1, 1, 1, 48000);
  EXPECT_NEAR(large[0].hz, 730 * std::numbers::sqrt2, 1e-2);
  EXPECT_NEAR(large[0].q, 730.0 / 90, 1e-4);
  EXPECT_FLOAT_EQ(large[1].hz, 1090);
  // At 8 kHz nothing stands above 3600 Hz.
  EXPECT_FLOAT_EQ(bands(0, 0.5f, 1.1f, 1, 8000)[3].hz, 3600);
  EXPECT_FLOAT_EQ(bands(0, 0.5f, 1, 1, 8000)[3].hz, 3500);
  // Sharpness 0.25 (no resonance): Q = 730 / 90 / 4; Q stays within 0.5..120.
  EXPECT_NEAR(bands(0, 0.5f, 1, 0.25f, 48000)[0].q, 2.02778, 1e-4);
  EXPECT_EQ(bands(0, 0.5f, 1, 100, 48000)[0].q, 120);
  EXPECT_EQ(bands(0, 0.5f, 1, 0.001f, 48000)[3].q, 0.5);
  // A vowel or size that is not a number, or a rate that is none, give A at the middle size at 48 kHz.
  const auto unset = bands(NAN, NAN, 1, 1, 0);
  const auto plain = bands(0, 0.5f, 1, 1, 48000);
  for (int k = 0; k < kFilterFormants; ++k) {
    EXPECT_EQ(unset[k].hz, plain[k].hz) << k;
    EXPECT_EQ(unset[k].q, plain[k].q) << k;
    EXPECT_EQ(unset[k].gain, plain[k].gain) << k;
  }
  EXPECT_FLOAT_EQ(plain[3].gain, 0.3548134f);
}

}  // namespace
}  // namespace kvnode
