#include <gtest/gtest.h>

#include "engine/filters/filter_curve.h"
#include "stage_rig.h"

namespace kvnode {
namespace {

using namespace test;
using enum FilterModel;
using enum FilterResponse;

/// The plot's floor: below it a curve and a measurement need not agree.
constexpr double kFloorDb = -60, kToleranceDb = 1.5;

double Value(auto choice) { return static_cast<int>(choice); }

/// The largest gap between the curve and the measured response, on a third of an octave from 20 Hz to 20 kHz.
struct Gap {
  double db = 0, hz = 0;
};

Gap LargestGap(EngineRig::Settings settings) {
  const FilterStageRun run = RunFilterStage(settings, kRate, 32768);
  const FilterCurve curve({.tone = run.tone, .modelRate = 2 * kRate});
  Gap gap;
  for (double hz = 20; hz <= 20001; hz *= std::pow(2.0, 1 / 6.0)) {
    const double measured = std::max(ResponseDb(run.response, hz), kFloorDb);
    const double drawn = std::max<double>(curve.Db(hz), kFloorDb);
    if (std::abs(measured - drawn) > gap.db) gap = {std::abs(measured - drawn), hz};
  }
  return gap;
}

TEST(FilterCurve, EveryModelDrawsTheResponseThatItsFilterHas) {
  for (int model = 0; model < kNumFilterModels; ++model) {
    const Gap gap = LargestGap({{kFilterModel, model}, {kFilterCutoff, 1000}, {kFilterRes, 0.4}});
    EXPECT_LT(gap.db, kToleranceDb) << model << " at " << gap.hz << " Hz";
  }
}

TEST(FilterCurve, TypesSlopesDriveAndMixDrawAsTheyFilter) {
  const struct {
    FilterModel model;
    FilterResponse type;
    bool slope24;
    double resonance, drive, mix;
  } cases[] = {
      {Svf, HighPass, false, 0.6, 0, 1},    {Svf, BandPass, true, 0.3, 0, 1},     {Svf, Notch, false, 0.2, 0, 1},
      {Svf, Peak, false, 0.5, 0, 1},        {Svf, AllPass, false, 0.5, 0, 0.5},   {Svf, LowPass, true, 0.7, 0.5, 1},
      {Ladder, HighPass, true, 0.5, 0, 1},  {Ladder, BandPass, false, 0.5, 0, 1}, {Ladder, LowPass, false, 0.2, 0.6, 1},
      {Smooth, Peak, false, 0.5, 0, 1},     {Smooth, AllPass, false, 0.5, 0, 1},  {Svf2x, HighPass, true, 0.8, 0, 1},
      {Scream, HighPass, true, 0.5, 0, 1},  {Scream, Notch, false, 0.6, 0, 1},    {Diode, LowPass, false, 0.8, 0.3, 1},
      {Morph, LowPass, false, 0.5, 0, 0.4}, {Phaser, LowPass, true, 0.7, 0, 1},   {Pi, LowPass, false, 0.9, 0, 0.6},
  };
  for (const auto& c : cases) {
    const Gap gap = LargestGap({{kFilterModel, Value(c.model)},
                                {kFilterType, Value(c.type)},
                                {kFilterSlope, c.slope24},
                                {kFilterCutoff, 700},
                                {kFilterRes, c.resonance},
                                {kFilterDrive, c.drive},
                                {kF1Mix, c.mix},
                                {kSvfMorph, 0.7}});
    EXPECT_LT(gap.db, kToleranceDb) << Value(c.model) << ' ' << Value(c.type) << " at " << gap.hz << " Hz";
  }
}

TEST(FilterCurve, CombsAndPhasersOfEitherPolarityDrawTheirTeeth) {
  for (const int negative : {0, 1}) {
    for (const double feedback : {0.3, 0.8}) {
      const Gap comb = LargestGap({{kFilterModel, Value(Comb)},
                                   {kFilterCutoff, 440},
                                   {kCombFeedback, feedback},
                                   {kCombDamp, 0.3},
                                   {kCombPolarity, negative}});
      EXPECT_LT(comb.db, kToleranceDb) << negative << ' ' << feedback << " at " << comb.hz << " Hz";
    }
    const Gap phaser =
        LargestGap({{kFilterModel, Value(Phaser)}, {kFilterCutoff, 2000}, {kFilterRes, 0.6}, {kF1PhaserPol, negative}});
    EXPECT_LT(phaser.db, kToleranceDb) << negative << " at " << phaser.hz << " Hz";
  }
}

TEST(FilterCurve, VowelsAndCutoffsAcrossTheRange) {
  for (const double vowel : {0.0, 2.0, 4.0}) {
    const Gap gap = LargestGap({{kFilterModel, Value(Formant)}, {kFilterCutoff, 3000}, {kFormantVowel, vowel}});
    EXPECT_LT(gap.db, kToleranceDb) << vowel << " at " << gap.hz << " Hz";
  }
  for (const double cutoff : {30.0, 8000.0, 19000.0}) {
    for (const FilterModel model : {Svf, Ladder, Fib, Phaser}) {
      const Gap gap = LargestGap({{kFilterModel, Value(model)}, {kFilterCutoff, cutoff}, {kFilterRes, 0.5}});
      EXPECT_LT(gap.db, kToleranceDb) << Value(model) << ' ' << cutoff << " at " << gap.hz << " Hz";
    }
  }
}

}  // namespace
}  // namespace kvnode
