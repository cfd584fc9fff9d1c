/*
 * Checks that the filter curve drawn by the editor matches what a held note's filter does to
 * noise. PlayNoise renders the same patch with the filter mixed in and with its mix at zero,
 * MeanPower turns both renders into averaged spectra, and LargestGap compares their ratio in
 * decibels with the response of FilterCurve. Taking the ratio cancels the noise's own spectrum and
 * whatever else both renders pass through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/filters/filter_curve.h"
#include "support/engine_rig.h"

namespace kvnode {
namespace {

using namespace test;
using enum FilterModel;

constexpr int kSegment = 4096;
constexpr double kSettleSeconds = 0.3, kSeconds = 3.3;
// Below this the curve and a measurement of noise need not agree: the estimate's spread grows as the level falls.
constexpr double kFloorDb = -36, kToleranceDb = 1.5;

/// The mean power of each bin over half-overlapping segments of the steady part of a render.
std::vector<double> MeanPower(SignalView signal) {
  std::vector<double> power(kSegment / 2 + 1);
  int segments = 0;
  // Segments start 2048 samples apart and a tail shorter than a segment is dropped. At 48 kHz,
  // three seconds give 69 of them. The signal must hold at least one, since the sums are divided
  // by their count.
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
  EngineRig rig({{kOsc1Level, 0}, {kNoiseLevel, 0.25}});
  rig.Set(settings);
  // Set after the caller's settings, so that it also overrides a mix among them.
  if (dry) rig.Set({{kF1Mix, 0}});
  rig.engine->PostNoteOn(57, 1, 1);
  const Signal left = rig.Render(kSeconds).left;
  const EngineReadouts& readouts = rig.Readouts();
  FilterTone tone = rig.engine->Params().samplerFilterUnit.filter[0];
  // The curve is drawn at the cutoff that the engine reports after the render, not at the knob's
  // value, so whatever moved it during the note is in the drawing too.
  tone.cutoffHz = readouts.filters[0].cutoffHz.Get();
  const auto model = static_cast<FilterModel>(tone.model);
  return {MeanPower(Between(left, kSettleSeconds, kSeconds)),
          {.tone = tone,
           .modelRate = FilterModelRate(model, readouts.sampleRate.Get(), readouts.filterOversampling.Get() >= 2),
           .bankMix = tone.mix}};
}

struct Gap {
  double db = 0, hz = 0;
};

/// The largest gap, on thirds of an octave, between the drawn curve and noise played through the filter against noise
/// played dry.
Gap LargestGap(EngineRig::Settings settings) {
  // Both runs share all settings but the mix. The curve comes from the wet one, since the dry
  // one's would have a mix of zero.
  const Played wet = PlayNoise(settings, false), dry = PlayNoise(settings, true);
  const FilterCurve curve(wet.curve);
  const double binHz = kRate / kSegment;
  Gap gap;
  for (double centre = 100; centre <= 16000; centre *= std::cbrt(2.0)) {
    double played = 0, reference = 0, drawn = 0;
    int bins = 0;
    // A band reaches a sixth of an octave to either side of its centre: around 1000 Hz, from 891
    // to 1122 Hz. At 48 kHz a bin is 11.72 Hz wide, so the lowest band, around 100 Hz, holds just
    // bins 8 and 9.
    for (int k = static_cast<int>(std::ceil(centre / std::pow(2.0, 1 / 6.0) / binHz));
         k * binHz <= centre * std::pow(2.0, 1 / 6.0); ++k, ++bins) {
      played += wet.power[k];
      reference += dry.power[k];
      drawn += std::norm(curve.Response(k * binHz));
    }
    if (bins == 0 || reference <= 0) continue;
    const double drawnDb = 10 * std::log10(drawn / bins);
    // The drawn level decides, not the measured one, so a band that is drawn loud but played
    // quietly still counts.
    if (drawnDb < kFloorDb) continue;
    const double measuredDb = 10 * std::log10(played / reference);
    if (std::abs(measuredDb - drawnDb) > gap.db) gap = {std::abs(measuredDb - drawnDb), centre};
  }
  return gap;
}

TEST(PlayedFilterCurve, NoiseThroughAHeldNotesFilterSoundsAsTheCurveIsDrawn) {
  for (int model = 0; model < kNumFilterModels; ++model) {
    const Gap gap = LargestGap({{kFilterModel, model}, {kFilterCutoff, 1200}, {kFilterRes, 0.4}});
    EXPECT_LT(gap.db, kToleranceDb) << model << " at " << gap.hz << " Hz";
  }
}

TEST(PlayedFilterCurve, TypesSlopesDriveAndMixSoundAsDrawn) {
  using enum FilterResponse;
  const struct {
    FilterModel model;
    FilterResponse type;
    bool slope24;
    double resonance, drive, mix;
  } cases[] = {
      {Svf, HighPass, true, 0.7, 0, 1},     {Svf, BandPass, false, 0.5, 0.3, 1}, {Ladder, LowPass, true, 0.4, 0.5, 1},
      {Diode, LowPass, false, 0.7, 0.5, 1}, {Acid, LowPass, false, 0.6, 0.4, 1}, {Scream, Notch, false, 0.5, 0, 1},
      {Morph, LowPass, true, 0.5, 0, 0.6},  {Smooth, Peak, false, 0.6, 0, 1},    {Svf2x, HighPass, true, 0.8, 0, 1},
      {Phaser, LowPass, true, 0.7, 0, 0.5},
  };
  for (const auto& c : cases) {
    // The mix of the case reaches both the sound and the curve's bankMix, so the rows with 0.6 and
    // 0.5 test how the filtered and the direct signal add up.
    const Gap gap = LargestGap({{kFilterModel, static_cast<int>(c.model)},
                                {kFilterType, static_cast<int>(c.type)},
                                {kFilterSlope, c.slope24},
                                {kFilterCutoff, 900},
                                {kFilterRes, c.resonance},
                                {kFilterDrive, c.drive},
                                {kF1Mix, c.mix},
                                {kSvfMorph, 0.7}});
    EXPECT_LT(gap.db, kToleranceDb) << static_cast<int>(c.model) << ' ' << static_cast<int>(c.type) << " at " << gap.hz
                                    << " Hz";
  }
}

}  // namespace
}  // namespace kvnode
