/*
 * Builds the list of effect test families, each a name, the parameters it covers, a patch in which
 * they can be heard, and optionally further patches and modulation destinations. Patches are sums:
 * the two-sided source, the settings that make one effect audible, the switch that puts it on the
 * master, then what the family needs in particular. AddEffectFamilies first derives the routing
 * families from the send table, then appends the hand-written ones. A pair of ids in a parameter
 * list stands for a first and a last id, so these lists depend on the order of the parameter enum.
 */
#include "content.h"
#include "model/effects/fx_sends.h"
#include "patch.h"

namespace test {
namespace {

using Dest = ModDestId;

/// Bright, and unlike on the two sides.
const Patch kSource =
    With({{kWaveform, 2}, {kOsc1Pan, -0.4}, {kOsc2Wave, 3}, {kOsc2Level, 5}, {kOsc2Semi, -17}, {kOsc2Pan, 0.6}});

// Used where upward compression is wanted: the source has to lie below the upper thresholds for
// the compressor to lift it.
const Patch kQuiet = With({{kOsc1Level, 2}, {kOsc2Level, 2}});

/// Settings with which the effect is heard at once.
Patch Working(FxId effect) {
  // Mix scales differ, 0.5 for some effects and 80 for others, so values cannot be copied from
  // case to case. An effect without a case gets an empty patch and no warning, and its families
  // would then run with the default settings.
  switch (effect) {
    case FxId::Eq: return With({{kEqB3On, 1}, {kEqB3Gain, 9}});
    case FxId::Distortion: return With({{kDistMix, 0.8}, {kTeslaDist, 0.5}});
    case FxId::Compressor: return With({{kSacredComp, 0.8}, {kCompThreshold, -30}});
    case FxId::Chorus: return With({{kChorusMix, 0.5}, {kChorusDepth, 0.5}, {kChorusRate, 5}});
    case FxId::Delay: return With({{kPiDelay, 0.5}, {kDelayTime, 40}});
    case FxId::Reverb: return With({{kFibReverb, 0.5}});
    case FxId::Flanger: return With({{kFlangerMix, 0.5}, {kFlangerDepth, 0.5}, {kFlangerRate, 5}});
    case FxId::Phaser: return With({{kPhaserMix, 0.5}, {kPhaserDepth, 0.5}, {kPhaserRate, 5}});
    case FxId::Tremolo: return With({{kTremoloMix, 80}});
    case FxId::Bitcrusher: return With({{kCrushMix, 0.8}, {kBitCrush, 0.6}, {kCrushSr, 0.4}});
    case FxId::RingMod: return With({{kRingMix, 0.5}});
    case FxId::Granular: return With({{kGranMix, 0.5}, {kGranSize, 40}, {kGranPos, 0.01}, {kGranJitter, 0.02}});
    case FxId::Transient: return With({{kTransientMix, 80}, {kTransientAttack, 50}});
    case FxId::AutoWah: return With({{kWahMix, 80}});
    case FxId::Gate: return With({{kGateMix, 80}, {kGateThreshold, -18}, {kGateHold, 5}});
    case FxId::Filter: return With({{kFilterFxMix, 80}});
    default: return {};
  }
}

// The effect must have an entry in the send table, since the result of the lookup is used
// directly. Effects outside that table, such as the limiter, build their patch from kSource
// instead.
Patch OnMaster(FxId effect) { return kSource + Working(effect) + With({{FindFxSends(effect)->masterSwitch, 1}}); }

void AddSends(Families& families, const FxSendInfo& effect) {
  std::string name(FxName(effect.id));
  // Spaces go, so that name and suffix join into a single word.
  std::erase(name, ' ');
  const Patch working = kSource + Working(effect.id);
  // Starts from the working patch and not from OnMaster, because the master switch is itself among
  // the parameters covered. The third oscillator is turned up so that its send has a signal to
  // carry.
  families.push_back({name + "Sends",
                      {effect.masterSwitch, effect.oscSends[0], effect.oscSends[1], effect.oscSends[2]},
                      working + With({{kOsc3Level, 5}})});
  // The noise has to sound here, or opening its send would change nothing; the sampler family
  // below loads a zone and switches the sampler on for the same reason.
  families.push_back({name + "NoiseSend", {effect.miniSend}, working + With({{kNoiseLevel, 0.5}})});
  families.push_back(
      {name + "SamplerSend", {effect.samplerSend}, working + Loaded(LoadOneZone) + With({{kSamplerOn, 1}})});
  families.push_back({name + "Switch", {effect.onSwitch}, OnMaster(effect.id)});
  // Only some effects have an onset delay. Those that do need three adjacent ids, and the middle
  // one is set to 200 in the patch.
  if (const std::optional<ParamId> onset = effect.onsetDelay)
    families.push_back({name + "Onset", {{*onset, *onset + 2}}, OnMaster(effect.id) + With({{*onset + 1, 200}})});
}

void AddEqualizer(Families& families) {
  // The distance between two bands is taken from the enum, so all eight bands must list their
  // parameters in the same order. For band 3, kEqB0Gain + 3 * kBandParams is then kEqB3Gain.
  constexpr int kBands = 8, kBandParams = kEqB1On - kEqB0On, kPeak = 0, kLowPass = 3;
  Patch allBands;
  for (int band = 0; band < kBands; ++band) {
    const int offset = band * kBandParams;
    const Patch peak =
        With({{kEqB0On + offset, 1}, {kEqB0Type + offset, kPeak}, {kEqB0Freq + offset, 800}, {kEqB0Gain + offset, 3}});
    allBands = allBands + peak;
    // A slope belongs to a cut filter and a gain to a peak, so one band type cannot bring out
    // both; the second patch turns the band into a low-pass.
    families.push_back({"EqBand" + std::to_string(band),
                        {{kEqB0On + offset, kEqB0Slope + offset}},
                        OnMaster(FxId::Eq) + peak,
                        {With({{kEqB0Type + offset, kLowPass}})}});
  }
  // Covers what acts on the equalizer as a whole, with all eight peaks on at once. The empty
  // braces hold the place of the further patches, so that the destinations land in the field after
  // them.
  families.push_back(
      {"Eq",
       {{kEqAutoGain, kEqPhase}, kFxAllOn},
       OnMaster(FxId::Eq) + allBands + With({{kEqTilt, 3}}),
       {},
       {Dest::EqLowGain, Dest::EqMidGain, Dest::EqHighGain, Dest::EqMidFrequency, Dest::EqHighpassFrequency,
        Dest::EqHighFrequency, Dest::EqLowFrequency, Dest::EqMidQ, Dest::EqHighQ}});
}

void AddDynamicsAndDrive(Families& families) {
  constexpr int kUpAndDown = 3;
  // The first extra patch adds an input signal, which the base patch lacks. The second pairs the
  // quiet source with a downward threshold of -3 and an upward one of -10, leaving room for the
  // upward stage to work.
  families.push_back({"Compressor",
                      {kSacredComp,
                       {kCompThreshold, kCompKnee},
                       kCompSacred,
                       kCompScHp,
                       {kCompDetect, kCompLookahead},
                       kCompTopology,
                       kCompVintage,
                       kCompMultiband,
                       kCompKey,
                       {kCompMode, kCompAutoRel},
                       kCompUpwardCap},
                      OnMaster(FxId::Compressor),
                      {WithInput() + With({{kCompTopology, kUpAndDown}, {kCompAutoMakeup, 0}, {kCompThreshold, -10}}),
                       kQuiet + With({{kCompTopology, kUpAndDown}, {kCompThreshold, -3}, {kCompLoUpThr, -10}})}});
  // Each band carries only part of the signal, so the base thresholds sit at -45 to make all three
  // compress. The extra patch turns this round: thresholds of -3 stay out of the way while the
  // upward ones at -15 lift the quiet source.
  families.push_back(
      {"CompressorBands",
       {kCompXoverLo, kCompXoverHi, {kCompLowGain, kCompHiRel}, {kCompLoUpThr, kCompHiUpRatio}},
       OnMaster(FxId::Compressor) +
           With({{kCompMultiband, 1}, {kCompLoThresh, -45}, {kCompMidThresh, -45}, {kCompHiThresh, -45}}),
       {kQuiet + With({{kCompTopology, kUpAndDown},
                       {kCompLoThresh, -3},
                       {kCompMidThresh, -3},
                       {kCompHiThresh, -3},
                       {kCompLoUpThr, -15},
                       {kCompMidUpThr, -15},
                       {kCompHiUpThr, -15},
                       {kCompUpwardCap, 30}})}});
  // The filter is on in the base patch, so that its settings have something to shape. The extra
  // patch drives a louder oscillator at full amount into a resonant filter.
  families.push_back({"Distortion",
                      {kTeslaDist,
                       kDistType,
                       kDistTone,
                       kDistMix,
                       kDistSacred,
                       kDistOs,
                       kDistBias,
                       {kDistFilter, kDistMbMode},
                       kDistAutoGain,
                       kDistSafePeak,
                       kDistFPre},
                      OnMaster(FxId::Distortion) + With({{kDistFilter, 1}}),
                      {With({{kOsc1Level, 10}, {kTeslaDist, 1}, {kDistFRes, 0.9}})}});
  // The band controls need the multiband mode, and each band gets a drive of 0.5 so that its own
  // type and mix can be told apart.
  families.push_back({"DistortionBands",
                      {{kDistXLo, kDistHiMix}, {kDistLoType, kDistHiType}},
                      OnMaster(FxId::Distortion) +
                          With({{kDistMbMode, 1}, {kDistLoDrive, 0.5}, {kDistMidDrive, 0.5}, {kDistHiDrive, 0.5}})});
  families.push_back({"Bitcrusher",
                      {{kCrushSr, kCrushMix}, kCrushSacred, {kCrushDrive, kCrushDc}, {kCrushHold, kCrushNs}},
                      OnMaster(FxId::Bitcrusher),
                      {With({{kCrushFilterHz, 2000}})}});
  families.push_back({"Transient", {{kTransientMix, kTransientLink}}, OnMaster(FxId::Transient)});
  // The extra patch raises the threshold from -18 to -8 and shortens the release, so the gate
  // closes sooner and faster.
  families.push_back(
      {"Gate", {{kGateMix, kGateDetect}}, OnMaster(FxId::Gate), {With({{kGateThreshold, -8}, {kGateRelease, 10}})}});
  // The ceiling of -18 lies well under the source level, which keeps the limiter at work
  // throughout.
  families.push_back({"Limiter", {{kLimMix, kLimLookahead}}, kSource + With({{kLimMix, 1}, {kLimCeiling, -18}})});
}

void AddSweeps(Families& families) {
  // Four voices and the kChorusBbd switch are tried together in the extra patch, since the base
  // patch sets neither.
  families.push_back({"Chorus",
                      {{kChorusRate, kChorusMix},
                       kChorusVoices,
                       kChorusSpread,
                       kChoSync,
                       kChorusSacred,
                       kChorusBbd,
                       kChorusStereo,
                       kChorusEnsemble,
                       {kChoTzf, kChoTone},
                       kChorusBrilliance,
                       kChorusFeedback,
                       kChorusDelay},
                      OnMaster(FxId::Chorus),
                      {With({{kChorusVoices, 4}, {kChorusBbd, 1}})},
                      {Dest::VintageJitter}});
  families.push_back({"Flanger",
                      {{kFlangerRate, kFlangerMix},
                       kFlgSync,
                       kFlangerSacred,
                       kFlangerTzf,
                       kFlangerStereo,
                       kFlangerBarber,
                       kFlangerCenter,
                       kFlgLfoShape},
                      OnMaster(FxId::Flanger),
                      {},
                      {Dest::VintageJitter}});
  families.push_back({"Phaser",
                      {{kPhaserRate, kPhaserMix},
                       kPhaserStages,
                       kPhaserSacred,
                       kPhaserStereo,
                       kPhaser3D,
                       {kPhsLfoShape, kPhsWetPan},
                       kPhsHpHz,
                       kPhsMS,
                       kPhaserCenter},
                      OnMaster(FxId::Phaser) + With({{kPhaserFb, 0.4}}),
                      {},
                      {Dest::VintageJitter}});
  // Working has no case for the rotary, so its mix is added to the patch of the phaser, which
  // stays audible beside it.
  families.push_back({"Rotary", {{kRotaryMix, kRotaryHiLevel}}, OnMaster(FxId::Phaser) + With({{kRotaryMix, 80}})});
  // The slow playing comes as an extra patch, so the parameters are also tried on a different
  // performance and not just on other settings.
  families.push_back(
      {"Tremolo", {{kTremoloMix, kTremoloRetrig}, kTremoloVibrato}, OnMaster(FxId::Tremolo), {Played(Playing::Slow)}});
  families.push_back({"RingMod",
                      {kRingFreq, kRingMix, kRingSacred, {kRingShape, kRingEnv}, kRingSub, kRingBell},
                      OnMaster(FxId::RingMod)});
  families.push_back({"AutoWah", {{kWahMix, kWahSacred}}, OnMaster(FxId::AutoWah)});
  families.push_back({"FilterEffect", {{kFilterFxMix, kFilterFxDrive}}, OnMaster(FxId::Filter)});
}

void AddSpace(Families& families) {
  constexpr int kFreeRightTime = 6;
  // The right side has a time of its own, which the base patch leaves at its default mode; the
  // extra patch selects the free mode and adds damping.
  families.push_back({"Delay",
                      {kPiDelay,
                       {kDelayTime, kDelayPingPong},
                       kDelayFilter,
                       kDelayTimeR,
                       kDelayRMode,
                       kDelaySacred,
                       kDelayDrive,
                       kDelayHold,
                       kDelayFlutter,
                       kDelPhiMod,
                       kDelFibLattice,
                       {kDelDiffusion, kDelReverse}},
                      OnMaster(FxId::Delay),
                      {With({{kDelayRMode, kFreeRightTime}, {kDelayDamp, 0.5}})}});
  // An impulse mix needs an impulse to mix in, so the first extra patch loads one. The second
  // switches the gate on with a short time of 40, as the gate time means nothing while the gate is
  // off.
  families.push_back({"Reverb",
                      {kFibReverb,
                       {kRevSize, kRevWidth},
                       kRevShimmer,
                       kRevSacred,
                       kReverbHold,
                       kReverbMod,
                       kRevDampLo,
                       kShimmerPitch,
                       kRevGate,
                       kRevGateMs,
                       kRevIrMix,
                       {kRevAlgorithm, kRevReverse},
                       {kRevDiffusion, kRevMatrix},
                       kRevRoom,
                       kRevModRate},
                      OnMaster(FxId::Reverb),
                      {Loaded(LoadImpulses) + With({{kRevShimmer, 0.5}, {kReverbMod, 0.5}, {kRevDuck, 0.5}}),
                       With({{kRevGate, 1}, {kRevGateMs, 40}})}});
  // The first extra patch sets both rate and depth of the window modulation, because either one
  // alone at zero would leave it still.
  families.push_back(
      {"Granular",
       {{kGranDensity, kGranFreeze}, kGranShape, {kGranPq, kGranSpray}, kGranScrub, kGranShimmer, kGranTexture},
       OnMaster(FxId::Granular),
       {With({{kGranPitch, 3.4}, {kGranWLfoHz, 5}, {kGranWLfoDep, 0.5}}), Played(Playing::Slow)}});
  // Built from kSource with its own mix at 1, as it has no case in Working; a width of 1.4 changes
  // the sound because the source differs between left and right.
  families.push_back(
      {"StereoTool", {{kStToolMix, kStToolBalance}}, kSource + With({{kStToolMix, 1}, {kStToolWidth, 1.4}})});
}

}  // namespace

void AddEffectFamilies(Families& families) {
  // A new entry in the send table gets its routing families here by itself, but it still needs a
  // case in Working and, for its own parameters, a family in one of the functions below.
  for (const FxSendInfo& effect : kFxSends) AddSends(families, effect);
  AddEqualizer(families);
  AddDynamicsAndDrive(families);
  AddSweeps(families);
  AddSpace(families);
}

}  // namespace test
