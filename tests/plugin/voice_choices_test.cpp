/*
 * Renders a held note offline under many settings and judges the sound by numbers. One table of
 * rows drives two tests: the first reduces the steady part of each note to a list of levels and
 * compares the lists pair by pair, the other steps from each value to the next while the note
 * sounds. The remaining tests have cases of their own and share PlayAcross, which renders, makes a
 * change, renders on and measures roughness before, during and after it. Each case builds its own
 * plug-in, so no voice or setting carries over. Samples and routes that a case needs are loaded
 * before its settings and the note.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/noise_sample.h"
#include "model/osc_sample_set.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "model/routes/mod_dests.h"
#include "plugin_rig.h"

namespace test {
namespace {

// Note 45 lies two octaves under note 69 of 440 Hz, so it sounds at 440 / 4 = 110 Hz. The two
// constants must change together, since Fingerprint places its bins by the frequency.
constexpr int kNote = 45;
constexpr double kNoteHz = 110;
// Quieter levels are raised to this one, so that -90 against -120 dB, which nobody hears, counts
// as no difference.
constexpr double kFloorDb = -70;

using Settings = std::vector<std::pair<ParamId, double>>;

/// A choice of the voices, each of whose values must give a sound of its own.
struct ChoiceRow {
  const char* name;
  ParamId id;
  // The order matters to the test under a held note, which goes from each value to the next: {1,
  // 4, 5} tries 1 to 4 and 4 to 5.
  std::vector<int> values;
  Settings base;
  bool pitched = true;  ///< Compared by its harmonics; else by the levels of octave bands.
  /// A change retunes the copies at once, as a change of pitch does: their phases go on, but not their slopes.
  bool retunes = false;
  // Runs before the settings are applied, for what no parameter can set up, such as a sample or a
  // route. Null where nothing is needed.
  void (*load)(Ostralune&) = nullptr;
};

/// Two seconds of two tones that swap their levels, and a breath of noise: a sample with a place in it.
Signal SampleOfTones() {
  // The upper tone is the third harmonic of the lower one, 3 x 261.63 = 784.89 Hz.
  const Signal low = Sine(261.63, 2 * int(kRate)), high = Sine(784.9, 2 * int(kRate)),
               breath = WhiteNoise(2 * int(kRate), 0.05);
  Signal sample(low.size());
  for (size_t i = 0; i < sample.size(); ++i) {
    // Grows from 0 to just under 1. A quarter of the way in, the mix is 0.75 of the low tone and
    // 0.25 of the high one, so the balance of the two tells which part of the sample was played.
    const double share = double(i) / double(sample.size());
    sample[i] = float((1 - share) * low[i] + share * high[i] + breath[i]);
  }
  return sample;
}

void LoadSamples(Ostralune& plug) {
  // Built at the first call and then shared by the plug-ins of later cases, which is possible
  // because the set is const. Only the first slot of the oscillators is filled, so a row that
  // needs a sample must play it on oscillator 1.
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
  // Added after the defaults, so that they win when Apply goes through the list:
  // Plain({{kWaveform, 2}}) sets wave 0 and then wave 2.
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

// The right side is set last and so overrides the left one where both name a parameter.
Settings operator+(Settings settings, const Settings& more) {
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

Settings Filtered(Settings more) {
  // Each filter has a cutoff and a resonance of its own, with cutoffs of 600, 2500 and 300, so
  // that another way of connecting them shows in the levels.
  Settings settings = {{kWaveform, 2},        {kOsc1RndPh, 0},       {kUniDrift, 0},   {kOsc1FiltBind, 1},
                       {f.cutoff[0], 600},    {f.resonance[0], 0.6}, {kOsc1F2Bind, 1}, {f.cutoff[1], 2500},
                       {f.resonance[1], 0.5}, {f.model[1], 1},       {kOsc1F3Bind, 1}, {f.cutoff[2], 300},
                       {f.type[2], 1},        {f.resonance[2], 0.3}};
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

// Both ends are included: Values(0, 14) gives 15 values. With `last` below `first` the list is
// empty, and a row with it would pass without playing anything.
std::vector<int> Values(int first, int last) {
  std::vector<int> values;
  for (int value = first; value <= last; ++value) values.push_back(value);
  return values;
}

// An LFO is heard only through what it moves, so its shapes need a route before they can differ.
void RouteLfoToPitch(Ostralune& plug) {
  plug.Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Osc1Pitch, 0.01f);
}

/// Six envelopes that hold six levels: the first three count in percent, the others in fractions.
Settings SixEnvelopes() {
  const EnvParamIds& e = kEnvIds;
  Settings settings;
  // Needs one entry for each of the kCount envelopes. Taken as amplitudes, the closest two, 100
  // and 75 percent, are 2.5 dB apart, which is more than the 1 dB that the test demands.
  const double sustains[] = {100, 75, 50, 0.35, 0.2, 0.1};
  for (int env = 0; env < EnvParamIds::kCount; ++env) {
    settings.push_back({e.decay[env], env < 3 ? 0.05 : 50});
    settings.push_back({e.sustain[env], sustains[env]});
  }
  return settings;
}

// A row added here joins both the test of distinct sounds and, unless it retunes, the test for
// clicks. Its base must bring the choice into play: the vowel needs filter model 3, the polarity
// of the comb model 2, and a sub wave some level of the sub. The static is built at the first
// call, so it does not depend on the order in which globals are initialized, and references to its
// rows stay valid.
const std::vector<ChoiceRow>& Rows() {
  static const std::vector<ChoiceRow> rows = {
      {"warp 1 type", o.warp1Type[0], Values(0, 14), Plain({{o.warp1Amount[0], 0.55}})},
      {"warp 3 type", o.warp3Type[0], Values(0, 14), Plain({{o.warp3Amount[0], 0.55}})},
      {"spectral morph",
       o.specMorph[0],
       Values(0, 12),
       {{kWaveform, 70},
        {o.wtPos[0], 0.5},
        {kOsc1RndPh, 0},
        {kUniDrift, 0},
        {kOsc1FiltBind, 0},
        {o.specMorphAmount[0], 0.35}}},
      {"shaper", o.shape[0], Values(0, 4), Plain({{o.shapeAmount[0], 0.5}})},
      {"sub wave", o.subWave[0], Values(0, 3), Plain({{o.sub[0], 0.8}})},
      // "Master" (10) follows the instrument's own stack, which is "Normal".
      {"unison stack", o.uniStack[0], Values(0, 9), Plain({{kUnison, 16}, {o.uniDetune[0], 0}}), true, true},
      {"detune mode", o.detuneMode[0], Values(0, 8), Plain({{kUnison, 9}, {o.uniDetune[0], 400}})},
      {"filter model",
       f.model[0],
       Values(0, 24),
       {{kWaveform, 2},
        {kOsc1RndPh, 0},
        {kUniDrift, 0},
        {f.cutoff[0], 700},
        {f.resonance[0], 0.6},
        {f.svfMorph[0], 0.3}}},
      {"filter type",
       f.type[0],
       Values(0, 5),
       {{kWaveform, 2}, {kOsc1RndPh, 0}, {kUniDrift, 0}, {f.cutoff[0], 700}, {f.resonance[0], 0.3}}},
      {"filter routing", kFilterRouting, Values(0, 2), Filtered({})},
      // With any "Granular Mix", "Wavetable" and "Sample" play grains as "Gran WT" and "Gran Smp" do.
      {"plain source", o.source[0], Values(0, 1), Plain({{o.wave[0], 70}}), false, false, LoadSamples},
      {"granular source", o.source[0], Values(2, 5),
       Plain({{o.wave[0], 70}, {o.granularMix[0], 1}, {o.grainPos[0], 0.3}}), false, false, LoadSamples},
      {"grain window", o.grainShape[0], Values(0, 4),
       Plain({{o.source[0], 3}, {o.granularMix[0], 1}, {o.grainSize[0], 40}, {o.grainDensity[0], 40}}), false, false,
       LoadSamples},
      {"sample loop", o.loop[0], Values(0, 4),
       Plain({{o.source[0], 1}, {o.sampleStart[0], 0.2}, {o.sampleEnd[0], 0.3}}), false, false, LoadSamples},
      {"position spread", o.wtSpreadMode[0], Values(0, 2), Plain({{o.wave[0], 70}, {kUnison, 7}, {o.wtSpread[0], 60}})},
      {"unison pan", kUniPan, Values(0, 1), Plain({{kUnison, 6}, {o.uniDetune[0], 30}})},
      {"filter slope", f.slope[0], Values(0, 1), {{kWaveform, 2}, {kOsc1RndPh, 0}, {kUniDrift, 0}, {f.cutoff[0], 700}}},
      // "Custom" and "Step" play the user's shape, and stand still without one.
      {"voice lfo shape",
       kLfoIds.shape[0],
       {0, 1, 2, 3, 4, 7, 8},
       Plain({{kLfoIds.rate[0], 7}}),
       true,
       false,
       RouteLfoToPitch},
      {"vowel", f.vowel[0], Values(0, 4), {{kWaveform, 2}, {kOsc1RndPh, 0}, {kUniDrift, 0}, {f.model[0], 3}}},
      {"comb polarity",
       f.combPolarity[0],
       Values(0, 1),
       {{kWaveform, 2}, {kOsc1RndPh, 0}, {kUniDrift, 0}, {f.model[0], 2}}},
      {"phaser polarity",
       f.phaserPolarity[0],
       Values(0, 1),
       {{kWaveform, 2}, {kOsc1RndPh, 0}, {kUniDrift, 0}, {f.model[0], 24}, {f.resonance[0], 0.7}}},
      {"sub octave", o.subOctave[0], Values(0, 1), Plain({{o.sub[0], 1}})},
      {"amp envelope", o.ampEnv[0], Values(0, 5), Plain(SixEnvelopes())},
      {"noise envelope", kMiniEnvSource, Values(0, 5), SixEnvelopes() + Settings{{kOsc1Level, 0}, {kNoiseLevel, 1}},
       false},
      // "Off" is silent. A region that ends within the stretch compared shows every way through it, and a shorter one,
      // every loop.
      {"noise sample play",
       kNoiseSampleMode,
       {1, 2, 3},
       {{kOsc1Level, 0}, {kNoiseLevel, 1}, {kNoiseType, 11}, {kNoiseSampleEnd, 0.3}},
       false,
       false,
       LoadSamples},
      {"noise sample loop",
       kNoiseSampleMode,
       {1, 4, 5},
       {{kOsc1Level, 0}, {kNoiseLevel, 1}, {kNoiseType, 11}, {kNoiseSampleStart, 0.3}, {kNoiseSampleEnd, 0.36}},
       false,
       false,
       LoadSamples},
      {"noise type", kNoiseType, Values(0, 11), {{kOsc1Level, 0}, {kNoiseLevel, 1}}, false, false, LoadSamples},
  };
  return rows;
}

/// Offline, so that every table that the sound needs is there from its first sample.
PluginRig Offline() { return PluginRig({.offline = true}); }

// Goes in the order of the list, on which the overriding in Plain, Filtered and operator+ rests.
void Apply(PluginRig& rig, const Settings& settings) {
  for (const auto& [id, value] : settings) rig.Set(id, value);
}

/// Levels in dB of the bins from the note up five octaves, or of octave bands in four stretches of time for what has
/// no pitch; and the crest factor, which tells phases apart.
std::vector<double> Fingerprint(SignalView sound, bool pitched) {
  std::vector<double> levels;
  // The bins run evenly from 0 to half the sample rate, both included. With 1025 bins, a quarter
  // of the sample rate falls on bin 0.25 x 2 x 1024 = 512; fractions are cut off.
  const auto binOf = [](size_t bins, double hz) { return static_cast<size_t>(hz / kRate * 2 * double(bins - 1)); };
  if (pitched) {
    const std::vector<double> bins = Spectrum(sound);
    // Begins at 55 Hz, an octave below the note, so that a sub oscillator counts too, and includes
    // the bin of 32 x 110 = 3520 Hz. The tiny number added to each bin keeps an empty one from
    // reaching the logarithm as 0.
    for (size_t bin = binOf(bins.size(), kNoteHz / 2); bin <= binOf(bins.size(), 32 * kNoteHz); ++bin)
      levels.push_back(std::max(Db(bins[bin] + 1e-9), kFloorDb));
  } else {
    // Splitting the time lets sounds differ that have the same levels overall but in another
    // order, such as a sample played forwards and backwards.
    constexpr int kStretches = 4;
    for (int stretch = 0; stretch < kStretches; ++stretch) {
      // The start is multiplied before it is divided, which spreads the remainder: 10 samples give
      // starts at 0, 2, 5 and 7, each with 2 samples, and none reaches past the end.
      const std::vector<double> bins =
          Spectrum(sound.subspan(stretch * sound.size() / kStretches, sound.size() / kStretches));
      // Eight bands, the lowest from 110 Hz and the highest from 14080 Hz. With four stretches and
      // the crest factor, a print of one channel has 33 entries.
      for (double hz = 110; hz < 16000; hz *= 2) {
        double power = 0;
        // The top band reaches past the highest bin.
        const size_t end = std::min(binOf(bins.size(), 2 * hz), bins.size());
        // The end is excluded, so a bin on the border of two bands counts once. Powers are added,
        // not levels, because the partials of noise have no common phase.
        for (size_t bin = binOf(bins.size(), hz); bin < end; ++bin) power += bins[bin] * bins[bin];
        // The root turns the power back into an amplitude, so the same floor serves here as for
        // single bins.
        levels.push_back(std::max(Db(std::sqrt(power) + 1e-9), kFloorDb));
      }
    }
  }
  // Two sounds with equal harmonics but other phases differ only here: a sine has a crest factor
  // of 3 dB, a square wave 0 dB. Silence has none, as both peak and RMS are 0.
  levels.push_back(Db(Peak(sound) / Rms(sound)));
  return levels;
}

// Takes the largest single difference, not the mean, so one harmonic that changes is enough even
// if hundreds of bins agree. {-10, -20} and {-12, -20.5} are 2 apart. Both lists must have the
// same length, which holds within a row, whose sounds are equally long and measured in the same
// way.
double Distance(const std::vector<double>& a, const std::vector<double>& b) {
  double largest = 0;
  for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

StereoAudio Play(const ChoiceRow& row, int value) {
  PluginRig rig = Offline();
  if (row.load) row.load(rig.Plug());
  Apply(rig, row.base);
  rig.Set(row.id, value);
  // The note comes last, so that it starts with the value in place and the sound holds no trace of
  // a change.
  rig.NoteOn(kNote, 100);
  return rig.RenderSeconds(0.9);
}

TEST(VoiceChoices, EachValueSoundsAndSoundsOtherThanTheRest) {
  for (const ChoiceRow& row : Rows()) {
    std::vector<std::vector<double>> prints;
    for (const int value : row.values) {
      const StereoAudio sound = Play(row, value);
      std::vector<double> print;
      // The prints of left and right are joined into one, so values that differ only in their
      // place between the channels are still told apart.
      for (const Signal* channel : {&sound.left, &sound.right}) {
        // Leaves out the first 0.4 seconds, where the attack and the decay would blur the
        // comparison.
        const SignalView steady = Between(*channel, 0.4, 0.9);
        // Ends the whole test at once, as the measures below mean nothing for a sound with
        // infinite or undefined samples. The other checks only report and go on to the next value.
        ASSERT_TRUE(AllFinite(*channel)) << row.name << ' ' << value;
        EXPECT_GT(Rms(steady), 0.003) << row.name << ' ' << value;
        // Looks at the whole channel, with its attack. The limit is about 12 dB above full scale,
        // so resonance has room but a runaway feedback is caught.
        EXPECT_LT(Peak(*channel), 4) << row.name << ' ' << value;
        const std::vector<double> own = Fingerprint(steady, row.pitched);
        print.insert(print.end(), own.begin(), own.end());
      }
      // Compares with the earlier values only, so each pair is met once: the 25 filter models are
      // rendered 25 times and compared in 300 pairs.
      for (size_t other = 0; other < prints.size(); ++other)
        EXPECT_GT(Distance(print, prints[other]), 1) << row.name << ' ' << value << " and " << row.values[other];
      // Stored after the comparison, or the sound would meet itself at distance 0. The prints keep
      // the order of row.values, from which the message takes the other value.
      prints.push_back(std::move(print));
    }
  }
}

/// The largest change of slope, where a click shows however steep the wave, or for what has no pitch the largest
/// sample, over a stretch of the sound.
double Roughness(SignalView sound, bool pitched, double from, double to) {
  const SignalView stretch = Between(sound, from, to);
  // Noise changes its slope from sample to sample anyway, so only its size can tell a click.
  if (!pitched) return Peak(stretch);
  double largest = 0;
  // The second difference is 0 along a straight ramp such as 0, 1, 2, and 1 at a step such as 0,
  // 0, 1. Writing the bound as i + 1 avoids the wrap of size() - 1 for an empty stretch; with
  // fewer than three samples the result is 0.
  for (size_t i = 1; i + 1 < stretch.size(); ++i)
    largest = std::max(largest, std::abs(double(stretch[i + 1]) - 2.0 * stretch[i] + stretch[i - 1]));
  return largest;
}

/// The roughness of a held note before a change, while it settles and after.
struct AroundAChange {
  // With 0.01 before and 0.04 settled, a click starts at 1.5 x 0.04 + 0.005 = 0.065. Taking the
  // rougher side lets a change lead to a brighter sound. The added 0.005 keeps a nearly smooth
  // sound from failing over a tiny unevenness.
  double before, change, settled;

  /// A click stands out of both the sound before and the sound after.
  bool Clicks() const { return change >= 1.5 * std::max(before, settled) + 0.005; }
};

/// Plays the note with `velocity` for a while, makes `change` and plays on.
template <class Change>
AroundAChange PlayAcross(PluginRig& rig, bool pitched, Change change, int velocity = 100) {
  // The three stretches measured are 0.3 to 0.4, 0.4 to 0.5 and 0.5 to 0.7 seconds from the start
  // of the note. The first one begins late enough to leave out the attack.
  constexpr double kChangeSeconds = 0.4, kSettlingSeconds = 0.1, kAfterSeconds = 0.3;
  rig.NoteOn(kNote, velocity);
  // Only the left channel is judged, also for changes of pan and width.
  Signal sound = rig.RenderSeconds(kChangeSeconds).left;
  change(rig);
  const Signal after = rig.RenderSeconds(kAfterSeconds).left;
  // Joined into one signal, so that all three stretches are counted from the start of the note.
  sound.insert(sound.end(), after.begin(), after.end());
  return {Roughness(sound, pitched, kChangeSeconds - kSettlingSeconds, kChangeSeconds),
          Roughness(sound, pitched, kChangeSeconds, kChangeSeconds + kSettlingSeconds),
          Roughness(sound, pitched, kChangeSeconds + kSettlingSeconds, kChangeSeconds + kAfterSeconds)};
}

// Steps upward between neighbours only, in a new plug-in for each step: the 25 filter models take
// 24 runs, where every ordered pair would take 600.
TEST(VoiceChoices, ChangingValueUnderANoteDoesNotClick) {
  for (const ChoiceRow& row : Rows()) {
    // Such a change breaks the slope of the wave by design, which Roughness cannot tell from a
    // click.
    if (row.retunes) continue;
    for (size_t index = 1; index < row.values.size(); ++index) {
      const int value = row.values[index], previous = row.values[index - 1];
      PluginRig rig = Offline();
      if (row.load) row.load(rig.Plug());
      Apply(rig, row.base);
      rig.Set(row.id, previous);
      const auto set = [&](PluginRig& played) { played.Set(row.id, value); };
      EXPECT_FALSE(PlayAcross(rig, row.pitched, set).Clicks()) << row.name << ' ' << previous << " to " << value;
    }
  }
}

TEST(VoiceKnobs, AJumpUnderANoteDoesNotClick) {
  // Oscillator 2 sounds a fifth above, for the cross-modulations to act on.
  const Settings twoSines = Plain({{o.wave[1], 0}, {o.level[1], 5}, {o.semi[1], 7}, {kOsc2RndPh, 0}});
  const struct {
    ParamId id;
    // The ends of the jump, each used once as the start and once as the goal.
    double from, to;
    Settings base;
    void (*load)(Ostralune&) = nullptr;
  } cases[] = {
      {o.level[0], 10, 0, Plain({})},
      {o.pan[0], -1, 1, Plain({})},
      {o.wtPos[0], 0, 1, Plain({{o.wave[0], 70}})},
      {o.fine[0], -100, 100, Plain({})},
      {o.shapeAmount[0], 0, 1, Plain({{o.shape[0], 2}})},
      {o.warp1Amount[0], 0, 1, Plain({{o.warp1Type[0], 5}})},
      {o.specMorphAmount[0], 0, 1, Plain({{o.wave[0], 2}, {o.specMorph[0], 2}})},
      {o.uniDetune[0], 0, 1200, Plain({{kUnison, 3}})},
      {o.sub[0], 0, 1, Plain({})},
      {o.eqMid[0], -18, 18, Plain({{o.wave[0], 2}})},
      {o.feedback[0], 0, 1, Plain({})},
      {kFm2To1, 0, 1, twoSines},
      {kRingMod, 0, 1, twoSines},
      {kRm1x3, 0, 1, twoSines + Settings{{o.wave[2], 0}, {o.level[2], 5}, {o.semi[2], 4}}},
      {f.cutoff[0], 100, 20000, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}})},
      {f.resonance[0], 0, 1, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.cutoff[0], 800}})},
      {f.drive[0], 0, 1, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.cutoff[0], 800}})},
      {f.mix[0], 0, 1, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.cutoff[0], 300}})},
      {kNoiseLevel, 0, 1, Plain({{kNoiseColor, 1}})},
      {f.drive[0], 0, 1, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.cutoff[0], 800}, {f.model[0], 1}})},
      {f.drive[0], 0, 1, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.cutoff[0], 800}, {f.model[0], 4}})},
      {f.drive[0], 0, 1, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.cutoff[0], 800}, {f.model[0], 7}})},
      {f.drive[0], 0, 1, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.cutoff[0], 800}, {f.model[0], 8}})},
      {f.drive[0], 0, 1, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.cutoff[0], 800}, {f.model[0], 5}})},
      {f.cutoff[0], 200, 5000, Plain({{kOsc1FiltBind, 1}, {f.model[0], 2}})},
      {f.cutoff[0], 200, 5000, Plain({{kOsc1FiltBind, 1}, {f.model[0], 3}})},
      {f.cutoff[0], 200, 5000, Plain({{kOsc1FiltBind, 1}, {f.model[0], 24}})},
      {f.cutoff[0], 200, 5000, Plain({{kOsc1FiltBind, 1}, {f.model[0], 10}})},
      {f.resonance[0], 0, 1, Plain({{kOsc1FiltBind, 1}, {f.cutoff[0], 600}, {f.model[0], 1}})},
      {f.combFeedback[0], 0, 0.99, Plain({{kOsc1FiltBind, 1}, {f.model[0], 2}})},
      {f.vowel[0], 0, 4, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.model[0], 3}})},
      {f.vowelMorph[0], 0, 1, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.model[0], 3}})},
      {f.svfMorph[0], 0, 1, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.cutoff[0], 600}, {f.model[0], 23}})},
      {o.uniBlend[0], 0, 100, Plain({{kUnison, 4}})},
      {o.uniSpread[0], 0, 100, Plain({{kUnison, 4}})},
      {o.uniWidth[0], 0, 2, Plain({{kUnison, 4}})},
      {o.stereo[0], 0, 1, Plain({{kUnison, 4}})},
      {o.wtSpread[0], 0, 100, Plain({{o.wave[0], 70}, {kUnison, 4}})},
      {o.eqLow[0], -18, 18, Plain({{o.wave[0], 2}})},
      {o.eqHigh[0], -18, 18, Plain({{o.wave[0], 2}})},
      {o.eqLoMid[0], 40, 1000, Plain({{o.wave[0], 2}, {o.eqLow[0], 12}})},
      {o.subPitch[0], 0, 10, Plain({{o.sub[0], 1}})},
      {kNoiseColor, 0, 1, Plain({{kNoiseLevel, 0.5}})},
      {o.sampleStart[0], 0, 0.8, Plain({{o.source[0], 1}}), LoadSamples},
      {o.grainSize[0], 5, 500, Plain({{o.source[0], 3}, {o.granularMix[0], 1}}), LoadSamples},
      {o.grainPitch[0], -24, 24, Plain({{o.source[0], 3}, {o.granularMix[0], 1}}), LoadSamples},
      {o.granularMix[0], 0, 1, Plain({{o.source[0], 2}})},
      // With no filter in use, only the shaper changes its rate.
      {kOversample, 0, 3, Plain({{o.shape[0], 1}, {o.shapeAmount[0], 0.6}, {kMiniPlusNzToF1, 0}})},
      {kOversample, 1, 2, Plain({{o.shape[0], 2}, {o.shapeAmount[0], 0.6}, {kMiniPlusNzToF1, 0}})},
      {kOversample, 0, 1, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.cutoff[0], 900}, {f.resonance[0], 0.5}})},
      {kOversample, 0, 1,
       Plain({{kWaveform, 2}, {o.wave[1], 2}, {o.level[1], 5}, {kOsc2FiltBind, 1}, {f.cutoff[0], 900}})},
      {kWtInterp, 0, 1, Plain({{o.wave[0], 2}})},
      // At these intervals every reset of the synced oscillator is a jump, so the first one is no louder.
      {kOsc2SyncToOsc1, 0, 1, Plain({{o.wave[1], 0}, {o.level[1], 8}, {o.semi[1], 5}, {kOsc2RndPh, 0}})},
      {kOsc3SyncToOsc1, 0, 1, Plain({{o.wave[2], 0}, {o.level[2], 8}, {o.semi[2], 5}, {kOsc3RndPh, 0}})},
  };
  for (const auto& c : cases) {
    // Both directions count, since a sound that comes in and one that is cut off can fail
    // separately.
    for (const auto& [from, to] : {std::pair{c.from, c.to}, std::pair{c.to, c.from}}) {
      PluginRig rig = Offline();
      if (c.load) c.load(rig.Plug());
      Apply(rig, c.base);
      rig.Set(c.id, from);
      const auto set = [&](PluginRig& played) { played.Set(c.id, to); };
      // Everything here is measured by its slope, even the noise. Noise that comes in is rough
      // once settled, and Clicks compares with that side, so its arrival alone does not fail.
      EXPECT_FALSE(PlayAcross(rig, true, set).Clicks()) << GetParamInfo(c.id).name << " from " << from << " to " << to;
    }
  }
}

// The velocity is the source because it stays the same for the whole note: the new route then acts
// as one sudden jump.
TEST(VoiceRoutes, ARouteMadeUnderANoteDoesNotClick) {
  const struct {
    ModDestId destination;
    float amount;
    Settings base;
  } cases[] = {
      {ModDestId::Amp, -1, Plain({})},
      {ModDestId::Osc1Level, -1, Plain({})},
      {ModDestId::Osc1Pan, 1, Plain({})},
      {ModDestId::Osc1WtPosition, 1, Plain({{o.wave[0], 70}})},
      {ModDestId::Filter1Cutoff, -0.5f, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.cutoff[0], 4000}})},
      {ModDestId::Filter1Resonance, 1, Plain({{kWaveform, 2}, {kOsc1FiltBind, 1}, {f.cutoff[0], 800}})},
      {ModDestId::Osc1Phase, 0.5f, Plain({})},
      {ModDestId::Detune, 1, Plain({{kUnison, 3}})},
  };
  for (const auto& c : cases) {
    PluginRig rig = Offline();
    Apply(rig, c.base);
    const auto route = [&](PluginRig& played) {
      played.Plug().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Velocity, c.destination, c.amount);
    };
    // 127 is the highest velocity, so the source stands at its top and the jump is as large as the
    // amount allows.
    EXPECT_FALSE(PlayAcross(rig, true, route, 127).Clicks()) << ModDestName(c.destination);
  }
}

TEST(VoicePlaying, ANewNoteTakesOverWithoutAClick) {
  constexpr int kSecond = kNote + 7;
  const struct {
    const char* name;
    Settings settings;
    // A plain function pointer, so the lambdas must capture nothing. They can still use kSecond,
    // because it is constexpr.
    void (*play)(PluginRig&);
  } cases[] = {
      {"legato glide", {{kVoiceMode, 2}, {kGlide, 60}}, [](PluginRig& rig) { rig.NoteOn(kSecond, 100); }},
      {"mono retrigger", {{kVoiceMode, 1}, {kGlide, 60}}, [](PluginRig& rig) { rig.NoteOn(kSecond, 60); }},
      {"the same key again",
       {},
       [](PluginRig& rig) {
         // Nothing is rendered between release and new press, so the key returns while its old
         // note is still sounding.
         rig.NoteOff(kNote);
         rig.NoteOn(kNote, 70, 64);
       }},
      {"a chord", {}, [](PluginRig& rig) { rig.NoteOn(kSecond, 100); }},
      {"a release", {{kRelease, 30}}, [](PluginRig& rig) { rig.NoteOff(kNote); }},
  };
  for (const auto& c : cases) {
    PluginRig rig = Offline();
    Apply(rig, Plain(c.settings));
    // The new note may add its own sound, so only the sound before counts.
    const AroundAChange heard = PlayAcross(rig, true, c.play);
    // Allows more than Clicks does, a factor of 2 instead of 1.5: a roughness of 0.01 before gives
    // a limit of 0.025.
    EXPECT_LT(heard.change, 2 * heard.before + 0.005) << c.name;
  }
}

}  // namespace
}  // namespace test
