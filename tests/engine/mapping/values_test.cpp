/*
 * Pins the numbers that parameters, modulation offsets and other inputs turn into. Most tests are
 * tables: Check builds a fresh rig for a row, sets its parameters and offsets, maps once and
 * compares one field with the expected value. The tests at the end keep one rig over several Map
 * calls instead, because they look at what a change does to settings that are already mapped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/mapping/fx_mapping.h"
#include "mapping_rig.h"
#include "model/routes/mod_route_list.h"
#include "model/shapes/lfo_shape.h"
#include "model/tuning.h"

namespace kvnode {
namespace {

using test::MappingRig;
using enum ModDestId;

// One row of a table. FIELD fills both fieldName and field, so a row is written as settings,
// offsets, FIELD and the expected value.
struct Case {
  std::vector<std::pair<ParamId, double>> settings;
  std::vector<std::pair<ModDestId, float>> offsets;
  const char* fieldName;
  std::function<double(const MappingRig&)> field;
  double expected;
};

// Expands to two initializers, the path as text and a function that reads it. The path is pasted
// after "rig.", so an expression with a second field has to write rig. before that one itself, as
// a row of the sampler's table does.
#define FIELD(path) #path, [](const MappingRig& rig) { return static_cast<double>(rig.path); }

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    MappingRig rig;
    for (const auto& [id, value] : c.settings) rig.values.Set(id, value);
    for (const auto& [dest, offset] : c.offsets) rig.params.modOffset.Set(dest, offset);
    rig.Map();
    // Mostly a relative tolerance, since many expected values are rounded: 1000 may be off by
    // about 0.2, and 0 by no more than 0.00001.
    EXPECT_NEAR(c.field(rig), c.expected, 1e-5 + 2e-4 * std::abs(c.expected)) << c.fieldName;
  }
}

TEST(Mapping, Oscillators) {
  // Offsets join before the curve of a knob: a level of 2.5 gives 0.25, which is 0.5 squared, and
  // an offset of 0.25 makes it 0.75 squared, or 0.5625. The two detune offsets sum to 0.25 and add
  // 375 to the 300 of the knob. The arpeggiator rows cross their switches and modes on purpose:
  // one counts as active when its own switch is on and its own mode is not 0.
  Check({
      {{{kOsc1Level, 2.5}, {kOsc1PhaseRev, 1}}, {}, FIELD(params.osc[0].level), -0.25},
      {{{kOsc2Level, 2.5}}, {{Osc2Level, 0.25f}}, FIELD(params.osc[1].level), 0.5625},
      {{{kOsc3Phase, 90}}, {}, FIELD(params.osc[2].phase), 0.25},
      {{{kOsc1RndPh, 0.5}, {kRandomPhase, 0.25}}, {{GlobalRandomPhase, 0.25f}}, FIELD(params.osc[0].randomPhase), 0.75},
      {{{kUnison, 4}}, {{Osc1UnisonVoices, 0.11f}}, FIELD(params.osc[0].unison.count), 6},
      {{{kO2UniStack, 10}, {kUnisonStack, 3}}, {}, FIELD(params.osc[1].unison.stack), 3},
      {{{kO1UniDet, 300}}, {{Osc1Detune, 0.1f}, {Detune, 0.15f}}, FIELD(params.osc[0].unison.detune), 675},
      {{{kO1DetPow, 0}}, {{UnisonDetuneCurve, 0.5f}}, FIELD(params.osc[0].unison.detunePower), 2},
      {{{kO3UniDrft, 10}, {kUniDrift, 5}}, {{UnisonDrift, 0.2f}}, FIELD(params.osc[2].unison.drift), 35},
      {{{kOsc2SubOct, 1}}, {}, FIELD(params.osc[1].sub.pitch), 1},
      {{{kOsc2SubOct, 1}, {kOsc2SubPitch, 7}}, {}, FIELD(params.osc[1].sub.pitch), 7},
      {{{kOsc1Source, 3}}, {}, FIELD(params.osc[0].source), 1},
      {{{kOsc1Source, 0}, {kOsc1GranularMix, 0.5}}, {}, FIELD(params.osc[0].source), 2},
      {{{kOsc1Source, 5}, {kOsc1GranularMix, 0.001}}, {}, FIELD(params.osc[0].source), 5},
      {{{kOsc1LoopXF, 100}}, {}, FIELD(params.osc[0].sample.loopXfade), 0.5},
      {{}, {{Osc2SpectralWarp3, 0.5f}, {SpectralWarp3Amount, -0.2f}}, FIELD(params.osc[1].warpAmount[2]), 0.3},
      {{{kOsc3F2Bind, 1}}, {}, FIELD(params.osc[2].toFilter[1]), 1},
      {{{kOsc2Bend, 0}}, {}, FIELD(params.voice.oscBendMask), 0b101},
      {{{kFm3To2, 0.4}}, {}, FIELD(params.voice.fmAmount[2][1]), 0.4},
      {{{kVolume, 3.5}}, {}, FIELD(params.voice.masterGain), 0.25},
      {{{kNoiseLevel, 0.25}}, {{NoiseLevel, 0.5f}}, FIELD(params.noise.level), 1},
      {{{kArpOn, 1}, {kArpMode, 0}, {kArp2On, 1}, {kArp2Mode, 1}}, {}, FIELD(params.arp.anyActive), 1},
      {{{kArpOn, 0}, {kArpMode, 1}, {kArp2On, 1}, {kArp2Mode, 0}}, {}, FIELD(params.arp.anyActive), 0},
  });
}

TEST(Mapping, FiltersOfVoicesAndUnits) {
  // A cutoff offset moves by ratio: a third takes 100 Hz to 1000 Hz, so a whole one would be a
  // factor of 1000. The first row's 0.2 would lift 440 Hz to about 1752 Hz, yet under the lock the
  // result is 481.5. An envelope amount runs from -1 to 1, so an offset of -0.1 takes off 0.2.
  // Comb feedback stops at 0.99, although 0.98 + 0.05 is more.
  Check({
      {{{kFilterCutoff, 440}, {kSolfeggioLock, 9}}, {{Filter1Cutoff, 0.2f}}, FIELD(params.filter[0].cutoffHz), 481.5},
      {{{kFilterRes, 0.5}, {kPhiQLadder, 1}}, {}, FIELD(params.filter[0].resonance), 0.5537},
      {{{kF2Res, 0.5}, {kPhiQLadder, 1}}, {}, FIELD(params.filter[1].resonance), 0.5},
      {{{kFilterEnvAmt, 0.9}}, {{Filter1EnvAmount, -0.1f}}, FIELD(params.filter[0].envAmount), 0.7},
      {{{kCombFeedback, 0.98}}, {{CombFilterFeedback, 0.05f}}, FIELD(params.filter[0].combFeedback), 0.99},
      {{{kF3EnvSus, 40}}, {}, FIELD(params.filter[2].env.sustain), 0.4},
      {{{kF3Cutoff, 100}}, {{Filter3Cutoff, 1.f / 3}}, FIELD(params.samplerFilterUnit.filter[2].cutoffHz), 1000},
      {{{kFormantVowel, 3}}, {}, FIELD(params.samplerFilterUnit.filter[0].vowelPosition), 0.75},
      {{{kFormantVowel, 3}, {kVowelMorph, 0.1}}, {}, FIELD(params.samplerFilterUnit.filter[0].vowelPosition), 0.1},
      {{{kNoiseType, 11}, {kMiniPlusNzToF3, 1}}, {}, FIELD(params.noiseFilterUnit.send[2]), 1},
      // The octave is in the note table too, so it cancels.
      {{{kOctave, 1}}, {}, FIELD(params.samplerFilterUnit.baseFrequencyHz), 261.6256},
  });
}

TEST(Mapping, Modulators) {
  // The units differ between envelopes: sustain and mix are percentages in the rows for envelopes
  // 2 and 3, and fractions in those for 4 and 6. Envelope 2's sustain keeps two values, 0.718 with
  // the offset and 0.618 without it in targets. The offset for Env3Mix must not show here, because
  // it is applied outside the mapper. An attack pushed far down stops at half a millisecond.
  Check({
      {{{kEnv1Delay, 2500}}, {}, FIELD(params.env[0].delaySec), 2.5},
      {{}, {{Env1Attack, -1}}, FIELD(params.env[0].attackSec), 0.0005},
      {{{kEnv4Release, 1250}}, {{Env4Release, 0.25f}}, FIELD(params.env[3].releaseSec), 4.21875},
      {{{kEnv2Sustain, 61.8}}, {{Env2Sustain, 0.1f}}, FIELD(params.env[1].sustain), 0.718},
      {{{kEnv2Sustain, 61.8}}, {{Env2Sustain, 0.1f}}, FIELD(params.env[1].targets.sustain.At(0)), 0.618},
      {{{kEnv4Sustain, 0.7}}, {}, FIELD(params.env[3].sustain), 0.7},
      {{{kEnv3Mix, 50}}, {{Env3Mix, 0.2f}}, FIELD(params.env[2].mix), 0.5},
      {{{kEnv6Mix, 0.5}}, {}, FIELD(params.env[5].mix), 0.5},
      {{{kEnv2Mode, 1}}, {}, FIELD(params.env[1].multiPoint), 1},
      {{{kEnv5Voicing, 1}}, {}, FIELD(params.env[4].global), 1},
      {{{kLfo6Sync, 9}}, {}, FIELD(params.lfo[5].plain.rateHz), 2},
      {{{kLfo2Stereo, -50}}, {}, FIELD(params.lfo[1].plain.stereo), -0.25},
      {{{kLfo1Shape, 5}}, {}, FIELD(params.lfo[0].shape == LfoShape::UserTable), 1},
      {{{kSweep, 0.9}}, {{Macro3, 0.3f}}, FIELD(params.macro[2].value), 1},
      {{{kXyPad2On, 0}}, {}, FIELD(params.xyPad[1].y), 0},
      {{}, {{Random3Rate, 2}}, FIELD(params.random[2].rateHz), 40},
  });
}

TEST(Mapping, Sampler) {
  // Tuning adds up in cents: an octave down is -1200, the knob adds 10 and the offset 20, which
  // makes -1170. Microphone levels are decibels, so 12 gives 10 to the power 12/20, or 3.981,
  // while -90 counts as silence. The sampler takes at most eight unison voices from an oscillator
  // that has sixteen: gain 7 sounds and gain 8 is zero.
  Check({
      {{{kSampPlayMode, 2}}, {}, FIELD(params.sampler.drumMode), 1},
      {{{kSampPlayMode, 4}},
       {},
       FIELD(params.sampler.reverse && rig.params.sampler.loopMode == SamplerLoop::Forward),
       1},
      {{}, {{SamplerPitch, -0.1f}}, FIELD(params.sampler.pitchSemitones), -5},
      {{{kOctave, -1}, {kMasterTune, 10}}, {{MasterTune, 0.1f}}, FIELD(params.sampler.globalTuneCents), -1170},
      {{{kMicTree, -90}}, {}, FIELD(params.sampler.orchestra.micTreeGain), 0},
      {{{kMicWide, 12}}, {}, FIELD(params.sampler.orchestra.micWideGain), 3.981},
      {{{kEnv1Mode, 1}}, {}, FIELD(params.sampler.env.following), 0},
      {{{kSamplerEnvSource, 2}, {kEnv2Mode, 1}}, {}, FIELD(params.sampler.env.following), 1},
      {{{kSamplerEnvSource, 4}, {kEnv4Decay, 800}, {kEnv4Sync, 9}}, {}, FIELD(params.sampler.env.decayMs), 400},
      {{{kSampUnisonOsc, 2}, {kOsc2Unison, 2}, {kO2UniDet, 120}}, {}, FIELD(params.sampler.unison.detune[1]), -0.1},
      {{{kSampUnisonOsc, 2}, {kOsc2Unison, 16}}, {}, FIELD(params.sampler.unison.gain[7] > 0), 1},
      {{{kSampUnisonOsc, 2}, {kOsc2Unison, 16}}, {}, FIELD(params.sampler.unison.gain[8]), 0},
      {{{kSampGranularOsc, 3}, {kOsc3GrDens, 77}}, {}, FIELD(params.sampler.grains.grain.density), 77},
  });
}

TEST(Mapping, Effects) {
  // The crossovers keep their order: with the low one at 1500 Hz, a high one set to 800 is raised
  // to 1550. The two offsets in the equalizer row act on the same band and cancel, so its gain
  // stays at 3.
  Check({
      {{{kDistTone, 0.5}}, {}, FIELD(fx.distortion.toneHz), 10200},
      {{{kCompKnee, 0.25}}, {{CompressorKnee, 0.25f}}, FIELD(fx.compressor.kneeDb), 6},
      {{{kCompRatio, 18}}, {}, FIELD(fx.compressor.ratio), 13},
      {{{kCompXoverLo, 1500}, {kCompXoverHi, 800}}, {}, FIELD(fx.compressor.crossoverHighHz), 1550},
      {{{kChoSync, 2}}, {{ChorusRate, 0.5f}}, FIELD(fx.chorus.rateHz), 4},
      {{{kChorusDepth, 0.4}}, {}, FIELD(fx.chorus.depthMs), 6},
      {{{kReservedExVintageJitter, 1}}, {{VintageJitter, 0.25f}}, FIELD(fx.vintageJitter), 0.25},
      {{{kRotaryLoDepth, 100}}, {{RotaryLoDepth, -0.3f}}, FIELD(fx.rotary.bands[0].depth), 0.7},
      {{{kDelayDamp, 0.5}}, {}, FIELD(fx.delay.dampHz), 1414.2},
      {{{kDelayDamp, 0.5}, {kDelayFilter, 1}}, {}, FIELD(fx.delay.dampHz), 200},
      {{{kEqB1Gain, 3}}, {{EqLowGain, 0.2f}, {EqBand2Gain, -0.2f}}, FIELD(fx.eq.bands[1].gainDb), 3},
      {{{kTremoloOnsetCurve, -0.5}}, {}, FIELD(fx.onsets[FxIndex(FxId::Tremolo)].curve), -0.5},
      {{{kBinaural, 7.834}}, {}, FIELD(fx.binauralHz), 7.83},
  });
}

TEST(Mapping, AnEffectIsOnTheMasterOrTakesSendsOrNeither) {
  MappingRig rig;
  const int reverb = FxIndex(FxId::Reverb);
  // A reference into the rig, so the lambda below sees the result of the latest Map.
  const BusSends& sends = rig.params.sends;
  const auto state = [&] {
    // The first three come from the mapped settings, the last from the parameter values alone.
    return std::array{sends.master.test(reverb), sends.osc[0].test(reverb), sends.sampler.test(reverb),
                      IsFxActive(rig.values, FxId::Reverb)};
  };
  rig.Map({{kOsc1ToReverb, 1}, {kSampToReverb, 1}, {kMasterToReverb, 0}});
  EXPECT_EQ(state(), (std::array{false, true, true, true}));
  EXPECT_FALSE(sends.osc[1][reverb]);
  // The send switches are still on from the step before, but the master takes precedence and
  // clears them.
  rig.Map({{kMasterToReverb, 1}});
  EXPECT_EQ(state(), (std::array{true, false, false, false}));
  rig.Map({{kFxAllOn, 0}});
  EXPECT_EQ(state(), (std::array{false, false, false, false}));
  // The limiter stays active even with the switch for all effects off.
  EXPECT_TRUE(IsFxActive(rig.values, FxId::Limiter));
}

TEST(Mapping, FollowsWhatIsNoParameter) {
  MappingRig rig;
  const TestParams& params = rig.params;
  // Prepares what the changes below act on: sixteen unison voices to be cut down, a waveform that
  // reads the user table, and a sampler that follows the first oscillator's unison.
  rig.Map({{kUnison, 16}, {kWaveform, 22}, {kSampUnisonOsc, 1}, {kO1DetMode, 7}});

  rig.context.engineQuality = 0;
  rig.params.data.userTableHz = {110, 220, 0};
  rig.Map();
  // The lowest quality caps unison at 4 of the 16 voices that were asked for.
  EXPECT_EQ(params.osc[0].unison.count, 4);
  EXPECT_EQ(params.voice.maxVoices, 8);
  EXPECT_EQ(params.osc[0].spectralBaseHz, 110);
  EXPECT_EQ(params.osc[1].spectralBaseHz, 0);

  rig.params.osc[0].unison.custom.pan[2] = -0.5f;
  // An edit of the custom unison goes with a new version number, and the sampler's copy must then
  // follow on the next Map.
  ++rig.params.osc[0].unison.custom.version;
  rig.Map();
  EXPECT_EQ(params.sampler.unison.pan[2], -0.5f);

  ModRouteList routes;
  // Random4 merely sets the depth of the slot that Random2 feeds, yet both must count as in use,
  // and the route alone is enough to switch the binaural beat on.
  routes.SetMatrixSlotDepth(routes.AddMatrixSlot(ModSourceId::Random2, BinauralBeat, 0), ModSourceId::Random4, 0.5f);
  routes.Refresh(rig.params.routes);
  rig.Map();
  EXPECT_TRUE(rig.fx.binauralOn && params.random[1].inUse && params.random[3].inUse);
  EXPECT_FALSE(params.random[0].inUse);
}

TEST(Mapping, NoteFrequenciesFollowTheTuning) {
  MappingRig rig;
  NoteTuning tuning{.customTuningActive = true, .tuningBaseHz = 300};
  rig.params.data.tuning = &tuning;
  rig.Map();
  // An active custom tuning is not enough; the key set has to be the custom one as well.
  EXPECT_FALSE(rig.params.notes.tuningTableActive);

  rig.Map({{kKeySet, kKeySetCustom}});
  EXPECT_FLOAT_EQ(rig.params.notes.noteFrequencyTable[60], 300);
  // 1200 cents raise note 60 by an octave, from 300 to 600 Hz. The version goes up along with the
  // edit, since the pointer to the tuning stays the same.
  tuning.noteCents[60] = 1200;
  ++rig.params.data.tuningVersion;
  rig.Map();
  EXPECT_FLOAT_EQ(rig.params.samplerFilterUnit.baseFrequencyHz, 600);
}

TEST(Mapping, AChangeOfVoiceModeClearsTheNoteMarksOnce) {
  MappingRig rig;
  // A reference to one note's mark, which shows whether a Map cleared it.
  bool& mark = rig.params.notes.layerSkipNotes[60];
  mark = true;
  EXPECT_TRUE(rig.Map({{kVoiceMode, 1}}).voiceModeChanged);
  EXPECT_FALSE(mark);
  mark = true;
  // The voice mode is still 1 but no longer new, so a change of another parameter must leave the
  // mark alone.
  EXPECT_FALSE(rig.Map({{kGlide, 10}}).voiceModeChanged);
  EXPECT_TRUE(mark);
}

}  // namespace
}  // namespace kvnode
