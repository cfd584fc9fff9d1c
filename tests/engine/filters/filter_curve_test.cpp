#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/filters/filter_curve.h"
#include "stage_rig.h"
#include "support/engine_rig.h"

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

constexpr int kSegment = 4096;
constexpr double kSettleSeconds = 0.3, kSeconds = 3.3;
// Below this the curve and a measurement of noise need not agree: the estimate's spread grows as the level falls.
constexpr double kPlayedFloorDb = -36;
// The curve is the response to a quiet signal: loud noise through a driven model meets its saturators.
constexpr double kQuietNoise = 0.05;

/// The mean power of each bin over half-overlapping segments of the steady part of a render.
std::vector<double> MeanPower(SignalView signal) {
  std::vector<double> power(kSegment / 2 + 1);
  int segments = 0;
  for (size_t at = 0; at + kSegment <= signal.size(); at += kSegment / 2, ++segments) {
    const std::vector<double> amplitudes = Spectrum(signal.subspan(at, kSegment));
    for (size_t k = 0; k < power.size(); ++k) power[k] += amplitudes[k] * amplitudes[k];
  }
  for (double& p : power) p /= segments;
  return power;
}

struct Played {
  std::vector<double> power;
  FilterCurveSettings curve;
};

/// Noise through the first filter of a held note, and the curve that the editor draws of that filter.
Played PlayNoise(EngineRig::Settings settings, bool dry) {
  EngineRig rig({{kOsc1Level, 0}, {kNoiseLevel, kQuietNoise}});
  rig.Set(settings);
  if (dry) rig.Set({{kF1Mix, 0}});
  rig.engine->PostNoteOn(57, 1, 1);
  const Signal left = rig.Render(kSeconds).left;
  const EngineReadouts& readouts = rig.Readouts();
  FilterTone tone = rig.engine->Params().samplerFilterUnit.filter[0];
  tone.cutoffHz = readouts.filters[0].cutoffHz.Get();
  const auto model = static_cast<FilterModel>(tone.model);
  return {MeanPower(Between(left, kSettleSeconds, kSeconds)),
          {.tone = tone,
           .modelRate = FilterModelRate(model, readouts.sampleRate.Get(), readouts.filterOversampling.Get() >= 2),
           .bankMix = tone.mix}};
}

/// The largest gap, on thirds of an octave, between the drawn curve and noise played through the filter against noise
/// played dry.
Gap PlayedGap(EngineRig::Settings settings) {
  const Played wet = PlayNoise(settings, false), dry = PlayNoise(settings, true);
  const FilterCurve curve(wet.curve);
  const double binHz = kRate / kSegment;
  Gap gap;
  for (double centre = 100; centre <= 16000; centre *= std::cbrt(2.0)) {
    double played = 0, reference = 0, drawn = 0;
    int bins = 0;
    for (int k = static_cast<int>(std::ceil(centre / std::pow(2.0, 1 / 6.0) / binHz));
         k * binHz <= centre * std::pow(2.0, 1 / 6.0); ++k, ++bins) {
      played += wet.power[k];
      reference += dry.power[k];
      drawn += std::norm(curve.Response(k * binHz));
    }
    if (bins == 0 || reference <= 0) continue;
    const double drawnDb = 10 * std::log10(drawn / bins);
    if (drawnDb < kPlayedFloorDb) continue;
    const double measuredDb = 10 * std::log10(played / reference);
    if (std::abs(measuredDb - drawnDb) > gap.db) gap = {std::abs(measuredDb - drawnDb), centre};
  }
  return gap;
}

TEST(FilterCurve, EveryModelDrawsTheResponseThatItsFilterHas) {
  for (int model = 0; model < kNumFilterModels; ++model) {
    const EngineRig::Settings settings = {{kFilterModel, model}, {kFilterCutoff, 1000}, {kFilterRes, 0.4}};
    const Gap gap = LargestGap(settings), played = PlayedGap(settings);
    EXPECT_LT(gap.db, kToleranceDb) << model << " at " << gap.hz << " Hz";
    EXPECT_LT(played.db, kToleranceDb) << model << " played, at " << played.hz << " Hz";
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
    const EngineRig::Settings settings = {
        {kFilterModel, Value(c.model)}, {kFilterType, Value(c.type)}, {kFilterSlope, c.slope24}, {kFilterCutoff, 700},
        {kFilterRes, c.resonance},      {kFilterDrive, c.drive},      {kF1Mix, c.mix},           {kSvfMorph, 0.7}};
    const Gap gap = LargestGap(settings), played = PlayedGap(settings);
    EXPECT_LT(gap.db, kToleranceDb) << Value(c.model) << ' ' << Value(c.type) << " at " << gap.hz << " Hz";
    // The diode's feedback saturates more steeply below zero than above, so no one response is quite what it plays:
    // the curve takes the mean of its two slopes, and at high resonance the peak it plays stands a few dB higher. The
    // phaser's impulse response meets its curve, but its first notch, near 135 Hz, falls 12 dB within a third: the
    // 12 Hz bins of the noise measurement smear the slope and read up to a dB and a half above it there.
    const double tolerance = c.model == Diode && c.resonance > 0.6 ? 4 : c.model == Phaser ? 2 : kToleranceDb;
    EXPECT_LT(played.db, tolerance) << Value(c.model) << ' ' << Value(c.type) << " played, at " << played.hz << " Hz";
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
