/*
 * Checks the formulas that turn filter knobs into coefficients by calling them directly, with no
 * audio rendered. One table pairs knob positions with expected values, the other sample rates with
 * time constants.
 */
#include "engine/filters/filter_laws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/filters/svf_bank8.h"

namespace kvnode {
namespace {

// Each law at the resonance knob's ends and at a point between, against figures worked out by hand.
TEST(FilterLaws, ResonanceAndDriveReachEachModelsRange) {
  // The lambdas fix the arguments a law takes besides the knob, so that one table holds them all.
  // The figures of `CurveToQ` fit 0.7 + 11.3 r^3: at 0.5 that is 0.7 + 1.4125 = 2.1125.
  const struct {
    const char* name;
    std::function<float(float)> law;
    float knob, expected;
  } cases[] = {
      {"resonance as Q", CurveToQ, 0, 0.7f},
      {"resonance as Q", CurveToQ, 0.5f, 2.1125f},
      {"resonance as Q", CurveToQ, 1, 12},
      {"SVF Q", [](float r) { return ResonanceToQ(r, 0); }, 0, 0.5f},
      {"SVF Q", [](float r) { return ResonanceToQ(r, 0); }, 0.5f, 2.1052f},
      {"SVF Q", [](float r) { return ResonanceToQ(r, 0); }, 1, 25},
      {"SVF Q with emphasis", [](float r) { return ResonanceToQ(r, 1); }, 0.2f, 2.5476f},
      {"Smooth Q", SmoothQ, 0, 0.5f},
      {"Smooth Q", SmoothQ, 0.5f, 4.3891f},
      {"Smooth Q", SmoothQ, 1, 6},
      {"ladder", [](float r) { return DriveCurve(r, false); }, 0.5f, 2.05f},
      {"ladder at 24 dB", [](float r) { return DriveCurve(r, true); }, 0.5f, 2.9929f},
      {"ladder at 24 dB", [](float r) { return DriveCurve(r, true); }, 1, 4.1f},
      {"SVF drive", [](float r) { return FilterDriveCompensation(FilterModel::Svf, 1, r); }, 0.5f, 0.39604f},
      {"SVF drive", [](float r) { return FilterDriveCompensation(FilterModel::Svf, 1, r); }, 1, 1.0f / 3},
      {"ladder drive", [](float r) { return FilterDriveCompensation(FilterModel::Ladder, 1, r); }, 1, 1},
      {"diode drive", [](float r) { return FilterDriveCompensation(FilterModel::Diode, 1, r); }, 1, 1},
      {"comb drive", [](float r) { return FilterDriveCompensation(FilterModel::Comb, 1, r); }, 0.5f, 0.8f},
  };
  // The tolerance is relative, 0.0025 for a Q of 25, so a row that expects 0 would demand an exact
  // match.
  for (const auto& c : cases) EXPECT_NEAR(c.law(c.knob), c.expected, 1e-4 * c.expected) << c.name << " " << c.knob;
}

// A 2 ms one-pole; below 8 kHz it keeps the steps it takes at 8 kHz, 16 samples a time constant.
TEST(FilterLaws, SaturationGlideTakesTwoMillisecondsDownToEightKilohertz) {
  // 48000 Hz times 2 ms is 96 samples. 4000 Hz would give 8 and 100 Hz only 0.2, but both are held
  // at 16, a coefficient of about 0.061.
  const struct {
    double rate, samplesPerTimeConstant;
  } cases[] = {{48000, 96}, {44100, 88.2}, {8000, 16}, {4000, 16}, {100, 16}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(SaturationGlideCoefficient(c.rate), 1 - std::exp(-1 / c.samplesPerTimeConstant)) << c.rate;
}

}  // namespace
}  // namespace kvnode
