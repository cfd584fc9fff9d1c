/*
 * Fills the list of test families that covers the voice: oscillators, filters, noise, unison and
 * tuning. A family joins parameters and extra modulation destinations to a patch meant to make
 * them audible, and to variants that are added to that patch for whatever it alone does not bring
 * out. AddVoiceFamilies calls AddOscillator and AddFilter once per index, then appends the
 * families that belong to no single oscillator or filter. The list passed in is the only state,
 * and these functions only append to it.
 */
#include "content.h"
#include "model/params/param_families.h"
#include "patch.h"

namespace test {
namespace {

using Dest = ModDestId;

// Values of the parameters that choose a wave, a source or a filter model. They must keep to the
// numbering those parameters use, or a family would play another model than the one its parameters
// belong to.
constexpr int kSaw = 2, kMorphingWave = 70;
constexpr int kSampleSource = 1, kGrainSampleSource = 3;
constexpr int kCombModel = 2, kFormantModel = 3, kMorphModel = 23, kPhaserModel = 24;

// Oscillators 2 and 3 get a level and lie 7 semitones up and 5 down, twelve apart, so that they do
// not merely double each other.
const Patch kThreeOscs = With({{kOsc2Level, 6}, {kOsc3Level, 5}, {kOsc2Semi, 7}, {kOsc3Semi, -5}});

// Adds the families of one oscillator, counted from 0 while the names count from 1: index 0 gives
// "Osc1", "Osc1Tone" and so on. The names become test names, so they must be unique and hold only
// letters and digits.
void AddOscillator(Families& families, int osc) {
  const OscParamIds& o = kOscIds;
  const std::string name = "Osc" + std::to_string(osc + 1);
  const Patch sounding = kThreeOscs + With({{o.wave[osc], kMorphingWave}, {o.wtPos[osc], 0.5}});
  // Each column holds one parameter for all oscillators; this picks the entry of the current one,
  // so the lists below serve every index.
  const auto of = [osc](std::initializer_list<OscParamIds::Ids> columns) {
    std::vector<ParamRun> params;
    for (const auto& column : columns) params.push_back(column[osc]);
    return params;
  };

  // The variant adds a chord, a forced glide, a sub level and an envelope attack, for parameters
  // that have little to act on in the plain patch.
  families.push_back(
      {name,
       of({o.on,    o.solo,  o.wave,    o.wtPos,  o.wtStart, o.wtEnd,   o.phase,   o.randomPhase, o.phaseReverse,
           o.level, o.pan,   o.velSens, o.ampEnv, o.semi,    o.fine,    o.pitch12, o.keyTrack,    o.bend,
           o.keyLo, o.keyHi, o.chord,   o.voice,  o.glide,   o.glideTo, o.unison,  o.feedback}),
       sounding,
       {With({{kChordType, 2}, {kGlideForce, 1}, {o.glide[osc], 100}, {o.sub[osc], 0.5}, {kEnv5Attack, 100}})}});
  families.push_back(
      {name + "Tone",
       of({o.eqLow, o.eqMid, o.eqHigh, o.eqLoMid, o.eqMidHi, o.sub, o.subWave, o.subOctave, o.subPitch, o.subFine}),
       sounding + With({{o.eqMid[osc], 6}, {o.sub[osc], 0.5}})});
  // A type needs an amount to be heard and an amount needs a type, so the patch sets both for the
  // shape and for the three warps.
  families.push_back({name + "Shaping",
                      of({o.shape, o.shapeAmount, o.specMorph, o.specMorphAmount, o.warp1Type, o.warp2Type, o.warp3Type,
                          o.warp1Amount, o.warp2Amount, o.warp3Amount}),
                      sounding + With({{o.shape[osc], 2},
                                       {o.shapeAmount[osc], 0.4},
                                       {o.specMorphAmount[osc], 0.7},
                                       {o.warp1Type[osc], 1},
                                       {o.warp2Type[osc], 2},
                                       {o.warp3Type[osc], 3},
                                       {o.warp1Amount[osc], 0.3},
                                       {o.warp2Amount[osc], 0.3},
                                       {o.warp3Amount[osc], 0.3}})});
  // The destination is found by adding the index, so the spectral spreads of the oscillators must
  // follow one another in ModDestId: index 1 gives the one right after Osc1SpectralSpread.
  families.push_back({name + "Unison",
                      of({o.stereo, o.trueStereo, o.uniStack, o.uniDetune, o.uniBlend, o.uniSpread, o.uniWidth,
                          o.detunePower, o.detuneMode, o.uniPhase, o.uniRandom, o.uniDrift, o.uniJitter, o.wtSpread,
                          o.wtSpreadMode, o.warpSpread, o.distSpread, o.specUnison}),
                      sounding + With({{o.unison[osc], 5}, {o.wtSpread[osc], 40}}),
                      {With({{o.shape[osc], 2},
                             {o.shapeAmount[osc], 0.4},
                             {o.specMorphAmount[osc], 0.7},
                             {o.warp1Type[osc], 1},
                             {o.warp1Amount[osc], 0.3}})},
                      {Dest::Osc1SpectralSpread + osc}});

  // Built from the three plain oscillators instead of `sounding`, since here a loaded sample takes
  // the place of the morphing wave.
  const Patch sampled = kThreeOscs + Loaded(LoadOscSamples);
  families.push_back({name + "Sample",
                      of({o.source, o.root, o.sampleStart, o.sampleEnd, o.loop, o.loopCrossfade, o.startJitter}),
                      sampled + With({{o.source[osc], kSampleSource}, {o.sampleStart[osc], 0.2}})});
  families.push_back({name + "Grains",
                      of({o.granularMix, o.grainDensity, o.grainSize, o.grainSpray, o.grainShape, o.grainPos,
                          o.grainScan, o.grainJitter, o.grainPitch, o.grainShimmer, o.grainReverse, o.grainSpread}),
                      sampled + With({{o.source[osc], kGrainSampleSource}, {o.granularMix[osc], 0.8}})});
}

void AddFilter(Families& families, int filter) {
  const FilterParamIds& f = kFilterIds;
  const std::string name = "Filter" + std::to_string(filter + 1);
  // One row of switches, indexed by oscillator, for this filter. The array has three entries, so
  // FilterParamIds::kCount must not exceed 3.
  const OscParamIds::Ids binds = std::array{kOscIds.filter1Bind, kOscIds.filter2Bind, kOscIds.filter3Bind}[filter];
  // A saw is rich in harmonics, so a cutoff of 900 has something to remove. Only the first
  // oscillator's switch into this filter is set here.
  const Patch filtering =
      kThreeOscs + With({{kWaveform, kSaw}, {binds[0], 1}, {f.cutoff[filter], 900}, {f.resonance[filter], 0.4}});
  const auto of = [filter](std::initializer_list<FilterParamIds::Ids> columns) {
    std::vector<ParamRun> params;
    for (const auto& column : columns) params.push_back(column[filter]);
    return params;
  };
  const auto model = [&](int index) { return With({{f.model[filter], static_cast<double>(index)}}); };

  // The variant binds oscillator 2 to all three filters, so the same one fits whichever index is
  // being built.
  families.push_back({name,
                      of({f.model, f.type, f.slope, f.cutoff, f.resonance, f.drive, f.keyTrack, f.mix, f.crossFm}),
                      filtering,
                      {With({{kOsc2FiltBind, 1}, {kOsc2F2Bind, 1}, {kOsc2F3Bind, 1}})}});
  // The noise gets a level because its switch into the filter would otherwise have nothing to let
  // through.
  families.push_back({name + "Inputs",
                      {binds[0], binds[1], binds[2], f.miniAndNoiseBind[filter]},
                      filtering + With({{kNoiseLevel, 0.5}})});
  // Panning oscillator 1 makes the channels differ; with equal channels, an exchange between them
  // could go unheard.
  families.push_back({name + "Comb", of({f.combFeedback, f.combDamp, f.combCross, f.combPolarity}),
                      filtering + model(kCombModel) + With({{kOsc1Pan, 0.5}})});
  families.push_back({name + "Formant",
                      of({f.vowel, f.vowelMorph, f.formantY}),
                      filtering + model(kFormantModel),
                      {With({{f.vowelMorph[filter], 0.5}})}});
  // The variant sets the model a second time, so it counts on the later setting replacing the
  // earlier one when patches are added.
  families.push_back({name + "Morph", of({f.svfMorph}), filtering + model(kMorphModel), {model(0)}});
  families.push_back({name + "Phaser", of({f.phaserPolarity}), filtering + model(kPhaserModel)});
  // The amount must not be zero, or the times and curves would move nothing. Attack, decay and
  // sustain are set so that those stages have a course to shape.
  families.push_back({name + "Envelope",
                      of({f.envAmount, f.envDelay, f.envAttack, f.envHold, f.envDecay, f.envSustain, f.envRelease,
                          f.envAttackPower, f.envDecayPower, f.envReleasePower}),
                      filtering + With({{f.envAmount[filter], 0.5},
                                        {f.envAttack[filter], 20},
                                        {f.envDecay[filter], 60},
                                        {f.envSustain[filter], 50}})});
}

}  // namespace

void AddVoiceFamilies(Families& families) {
  for (int osc = 0; osc < OscParamIds::kCount; ++osc) AddOscillator(families, osc);
  for (int filter = 0; filter < FilterParamIds::kCount; ++filter) AddFilter(families, filter);

  families.push_back({"Voice",
                      {kVolume, kOctave, kMasterTune, kVelSens, kRandomPhase, kOscDrift, kUniDrift, kVoiceTolerance,
                       kWtInterp, kBinaural, kSolfeggioLock, kPitchBendUp, kPitchBendDown, kRefFreq},
                      With({{kWaveform, kSaw}}),
                      {With({{kUnison, 3}}), With({{kWaveform, kMorphingWave}, {kOsc1WtPos, 0.4}, {kOctave, -2}})},
                      {Dest::Pitch, Dest::Pan}});
  // Has no parameters, only destinations that act across oscillators. The morph and the three
  // warps get a type, without which a change of their amounts would have nothing to work on.
  families.push_back(
      {"Spectral",
       {},
       With({{kSpecMorph, 2}, {kOsc1Warp1Type, 1}, {kOsc1Warp2Type, 2}, {kOsc1Warp3Type, 3}}),
       {},
       {Dest::SpectralMorphAmount, Dest::SpectralWarp1Amount, Dest::SpectralWarp2Amount, Dest::SpectralWarp3Amount}});
  families.push_back({"Tuning", {kKeySet}, Loaded(LoadTuning)});
  families.push_back({"Unison",
                      {kUnisonStack, kStackPhase, kUniPan, kStereoUnison},
                      With({{kUnison, 5}}),
                      {With({{kUnisonStack, 1}})},
                      {Dest::Detune, Dest::StereoWidth, Dest::UnisonBlend, Dest::UnisonSpread, Dest::UnisonDetuneCurve,
                       Dest::UnisonRandomize}});
  // A pair in inner braces is a run of ids with both ends included, so it also takes in whatever
  // ParamId places between them.
  families.push_back(
      {"CrossModulation", {kFmDepth, kRingMod, {kFm1To3, kRm2x3}, kOsc2SyncToOsc1, kOsc3SyncToOsc1}, kThreeOscs});
  // The two cutoffs, 900 and 2000, differ so that the way the filters are connected changes the
  // sound.
  families.push_back({"Filters",
                      {kFilterRouting, kOversample, kPhiQLadder},
                      With({{kWaveform, kSaw},
                            {kOsc1F2Bind, 1},
                            {kFilterCutoff, 900},
                            {kFilterRes, 0.4},
                            {kFilterDrive, 0.5},
                            {kF2Cutoff, 2000}})});
  families.push_back({"Noise", {{kNoiseType, kNoiseColor}, kMiniEnvSource}, With({{kNoiseLevel, 0.5}})});
  families.push_back({"NoiseSample",
                      {kNoiseSampleTune, kNzSmpRndStart, kNoiseSampleKeytrack, {kNoiseSampleMode, kNoiseSampleEnd}},
                      Loaded(LoadNoiseSample) + With({{kNoiseLevel, 0.5}, {kNoiseType, 11}})});
}

}  // namespace test
