#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/noise_sample.h"
#include "model/osc_sample_set.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "plugin_rig.h"

namespace test {
namespace {

constexpr int kNote = 45;
constexpr double kNoteHz = 110;
constexpr int kStepsPerOctave = 48;
constexpr double kFloorDb = -70;

using Settings = std::vector<std::pair<ParamId, double>>;

/// A choice of the voices, each of whose values must give a sound of its own.
struct ChoiceRow {
  const char* name;
  ParamId id;
  int first, last;
  Settings base;
  bool pitched = true;  ///< Compared by its harmonics; else by the levels of octave bands.
  /// A change retunes the copies at once, as a change of pitch does: their phases go on, but not their slopes.
  bool retunes = false;
  void (*load)(Ostralune&) = nullptr;
};

/// Two seconds of two tones that swap their levels, and a breath of noise: a sample with a place in it.
Signal SampleOfTones() {
  const Signal low = Sine(261.63, 2 * int(kRate)), high = Sine(784.9, 2 * int(kRate)),
               breath = WhiteNoise(2 * int(kRate), 0.05);
  Signal sample(low.size());
  for (size_t i = 0; i < sample.size(); ++i) {
    const double share = double(i) / double(sample.size());
    sample[i] = float((1 - share) * low[i] + share * high[i] + breath[i]);
  }
  return sample;
}

void LoadSamples(Ostralune& plug) {
  static const auto kSamples =
      std::make_shared<const OscSampleSet>(std::vector<SampleBuffer>{{SampleOfTones(), {}, kRate}});
  plug.Engine().Inputs().oscSamples[0].Publish(kSamples);
  plug.Engine().Inputs().noiseSample.Publish(
      std::make_shared<const NoiseSampleBuf>(SampleOfTones(), Signal(), kRate, ""));
}

const FilterParamIds& f = kFilterIds;
const OscParamIds& o = kOscIds;

// A sine, so that what each choice adds is its own. No drift, no random phases, no filter unless asked for.
Settings Plain(Settings more) {
  Settings settings = {{kWaveform, 0}, {kOsc1RndPh, 0}, {kUniDrift, 0}, {kOsc1FiltBind, 0}};
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

Settings Filtered(Settings more) {
  Settings settings = {{kWaveform, 2},        {kOsc1RndPh, 0},       {kUniDrift, 0},   {kOsc1FiltBind, 1},
                       {f.cutoff[0], 600},    {f.resonance[0], 0.6}, {kOsc1F2Bind, 1}, {f.cutoff[1], 2500},
                       {f.resonance[1], 0.5}, {f.model[1], 1},       {kOsc1F3Bind, 1}, {f.cutoff[2], 300},
                       {f.type[2], 1},        {f.resonance[2], 0.3}};
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

const std::vector<ChoiceRow>& Rows() {
  static const std::vector<ChoiceRow> rows = {
      {"warp 1 type", o.warp1Type[0], 0, 14, Plain({{o.warp1Amount[0], 0.55}})},
      {"warp 3 type", o.warp3Type[0], 0, 14, Plain({{o.warp3Amount[0], 0.55}})},
      {"spectral morph",
       o.specMorph[0],
       0,
       12,
       {{kWaveform, 70},
        {o.wtPos[0], 0.5},
        {kOsc1RndPh, 0},
        {kUniDrift, 0},
        {kOsc1FiltBind, 0},
        {o.specMorphAmount[0], 0.35}}},
      {"shaper", o.shape[0], 0, 4, Plain({{o.shapeAmount[0], 0.5}})},
      {"sub wave", o.subWave[0], 0, 3, Plain({{o.sub[0], 0.8}})},
      // "Master" (10) follows the instrument's own stack, which is "Normal".
      {"unison stack", o.uniStack[0], 0, 9, Plain({{kUnison, 16}, {o.uniDetune[0], 0}}), true, true},
      {"detune mode", o.detuneMode[0], 0, 8, Plain({{kUnison, 9}, {o.uniDetune[0], 400}})},
      {"filter model",
       f.model[0],
       0,
       24,
       {{kWaveform, 2},
        {kOsc1RndPh, 0},
        {kUniDrift, 0},
        {f.cutoff[0], 700},
        {f.resonance[0], 0.6},
        {f.svfMorph[0], 0.3}}},
      {"filter type",
       f.type[0],
       0,
       5,
       {{kWaveform, 2}, {kOsc1RndPh, 0}, {kUniDrift, 0}, {f.cutoff[0], 700}, {f.resonance[0], 0.3}}},
      {"filter routing", kFilterRouting, 0, 2, Filtered({})},
      // With any "Granular Mix", "Wavetable" and "Sample" play grains as "Gran WT" and "Gran Smp" do.
      {"plain source", o.source[0], 0, 1, Plain({{o.wave[0], 70}}), false, false, LoadSamples},
      {"granular source", o.source[0], 2, 5, Plain({{o.wave[0], 70}, {o.granularMix[0], 1}, {o.grainPos[0], 0.3}}),
       false, false, LoadSamples},
      {"noise type", kNoiseType, 0, 11, {{kOsc1Level, 0}, {kNoiseLevel, 1}}, false, false, LoadSamples},
  };
  return rows;
}

void Apply(PluginRig& rig, const Settings& settings) {
  for (const auto& [id, value] : settings) rig.Set(id, value);
}

/// Levels in dB on a grid of quarter tones, or of octave bands for what has no pitch; and the crest factor, which
/// tells phases apart.
std::vector<double> Fingerprint(SignalView sound, bool pitched) {
  std::vector<double> levels;
  if (pitched) {
    for (int step = 0; step <= 5 * kStepsPerOctave; ++step)
      levels.push_back(std::max(Db(Amplitude(sound, kNoteHz * std::exp2(double(step) / kStepsPerOctave))), kFloorDb));
  } else {
    for (double hz = 55; hz < 16000; hz *= 2) {
      double level = 0;
      for (int step = 0; step < kStepsPerOctave; ++step)
        level = std::hypot(level, Amplitude(sound, hz * std::exp2(double(step) / kStepsPerOctave)));
      levels.push_back(std::max(Db(level), kFloorDb));
    }
  }
  levels.push_back(Db(Peak(sound) / Rms(sound)));
  return levels;
}

double Distance(const std::vector<double>& a, const std::vector<double>& b) {
  double largest = 0;
  for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

Signal Play(const ChoiceRow& row, int value) {
  PluginRig rig;
  if (row.load) row.load(rig.Plug());
  Apply(rig, row.base);
  rig.Set(row.id, value);
  rig.NoteOn(kNote, 100);
  return rig.RenderSeconds(0.9).left;
}

TEST(VoiceChoices, EachValueSoundsAndSoundsOtherThanTheRest) {
  for (const ChoiceRow& row : Rows()) {
    std::vector<std::vector<double>> prints;
    for (int value = row.first; value <= row.last; ++value) {
      const Signal sound = Play(row, value);
      const SignalView steady = Between(sound, 0.4, 0.9);
      ASSERT_TRUE(AllFinite(sound)) << row.name << ' ' << value;
      EXPECT_GT(Rms(steady), 0.003) << row.name << ' ' << value;
      EXPECT_LT(Peak(sound), 4) << row.name << ' ' << value;
      prints.push_back(Fingerprint(steady, row.pitched));
      for (int other = row.first; other < value; ++other)
        EXPECT_GT(Distance(prints.back(), prints[other - row.first]), 1)
            << row.name << ' ' << value << " and " << other;
    }
  }
}

/// The largest change of slope, where a click shows however steep the wave, or for what has no pitch the largest
/// sample, over a stretch of the sound.
double Roughness(SignalView sound, bool pitched, double from, double to) {
  const SignalView stretch = Between(sound, from, to);
  if (!pitched) return Peak(stretch);
  double largest = 0;
  for (size_t i = 1; i + 1 < stretch.size(); ++i)
    largest = std::max(largest, std::abs(double(stretch[i + 1]) - 2.0 * stretch[i] + stretch[i - 1]));
  return largest;
}

TEST(VoiceChoices, ChangingValueUnderANoteDoesNotClick) {
  constexpr double kSwitchSeconds = 0.4, kSettledSeconds = 0.1;
  for (const ChoiceRow& row : Rows()) {
    if (row.retunes) continue;
    for (int value = row.first + 1; value <= row.last; ++value) {
      PluginRig rig;
      if (row.load) row.load(rig.Plug());
      Apply(rig, row.base);
      rig.Set(row.id, value - 1);
      rig.NoteOn(kNote, 100);
      Signal sound = rig.RenderSeconds(kSwitchSeconds).left;
      rig.Set(row.id, value);
      const Signal after = rig.RenderSeconds(0.3).left;
      sound.insert(sound.end(), after.begin(), after.end());

      const double before = Roughness(sound, row.pitched, kSwitchSeconds - kSettledSeconds, kSwitchSeconds);
      const double settled = Roughness(sound, row.pitched, kSwitchSeconds + kSettledSeconds, kSwitchSeconds + 0.3);
      const double change = Roughness(sound, row.pitched, kSwitchSeconds, kSwitchSeconds + kSettledSeconds);
      EXPECT_LT(change, 1.5 * std::max(before, settled) + 0.005) << row.name << ' ' << value - 1 << " to " << value;
    }
  }
}

}  // namespace
}  // namespace test
