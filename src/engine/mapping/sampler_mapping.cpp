/*
 * Fills the sampler layer's settings from the parameters. MapSampler applies the large table
 * first, then writes what a single row cannot express: the tuning sums, the envelope copied from
 * one of the six, the play mode, and the orchestra block with its microphone gains. Modulation
 * offsets arrive through the reader, and the beat clock matters only for the times of the copied
 * envelope. Nothing is kept between calls.
 */
#include "engine/mapping/sampler_mapping.h"

#include <algorithm>

#include "dsp/scalar.h"
#include "engine/mapping/mapping_table.h"
#include "engine/mapping/modulator_mapping.h"
#include "engine/mapping/voice_mapping.h"
#include "model/tuning.h"

namespace kvnode {
namespace {

using enum MapRule;

// At or below this level a microphone is switched off instead of being left very quiet: by the
// usual amplitude formula -90 dB would still be a gain of about 0.00003.
constexpr float kSilentMicDb = -90;
// The floor for attack, decay and release. Delay and hold have none and may be 0.
constexpr float kShortestStageMs = 0.5f;

// Each row writes a field of its own, so the order of the rows does not matter. Fields that need a
// sum, a lookup or a second parameter have no row and are set in MapSampler. The two bend ranges
// come from the same parameters as those in the voice table, so both layers bend alike.
constexpr std::tuple kSamplerTable{
    MapRow{kSamplerOn, Plain, &SamplerSettings::enabled},
    MapRow{kInterp, Plain, &SamplerSettings::interpolationMode},
    MapRow{kSampLevel, Mod, &SamplerSettings::level},
    MapRow{kSampMakeup, Mod, &SamplerSettings::makeupDb},
    MapRow{kSampPan, Mod, &SamplerSettings::pan},
    MapRow{kSampAutoNorm, Plain, &SamplerSettings::autoNormalize},
    MapRow{kSampVelSens, Mod, &SamplerSettings::velocitySensitivity, kFromPercent},
    MapRow{kSampVelCurve, Plain, &SamplerSettings::velocityCurve},
    MapRow{kSampFollowSfzVel, Plain, &SamplerSettings::followSfzVelocity},
    MapRow{kSampRoot, Mod, &SamplerSettings::rootNote},
    MapRow{kSampPitch, Mod, &SamplerSettings::pitchSemitones},
    MapRow{kSampFine, Mod, &SamplerSettings::fineCents},
    MapRow{kPitchBendUp, Plain, &SamplerSettings::bendUpSemitones},
    MapRow{kPitchBendDown, Plain, &SamplerSettings::bendDownSemitones},
    MapRow{kSampKeyExt, Plain, &SamplerSettings::keyExtend},
    MapRow{kSampTimeStretch, Mod, &SamplerSettings::timeStretch},
    MapRow{kSampStart, Add, &SamplerSettings::sampleStart},
    MapRow{kSampEnd, Add, &SamplerSettings::sampleEnd},
    MapRow{kLoopStart, Add, &SamplerSettings::loopStart},
    MapRow{kLoopEnd, Add, &SamplerSettings::loopEnd},
    MapRow{kSampLoopXfade, Mod, &SamplerSettings::loopCrossfade},
    MapRow{kSampFilt, Plain, &SamplerSettings::filterType},
    MapRow{kSampCutoff, Mod, &SamplerSettings::filterCutoffHz},
    MapRow{kSampRes, Add, &SamplerSettings::filterResonance},
    MapRow{kSampVelF, Mod, &SamplerSettings::filterVelocity},
    MapRow{kSampFltEnv, Mod, &SamplerSettings::filterEnvAmount},
};

// The volumes in this table are handed on in dB, just as the parameters hold them. The four
// microphone levels have no row because they are turned into linear gains with a mute at the
// bottom, which MapOrchestra does after the table.
constexpr std::tuple kOrchestraTable{
    MapRow{kSampSection, Plain, &OrchestraSettings::section},
    MapRow{kSampArticul, Plain, &OrchestraSettings::articulation},
    MapRow{kArtAuto, Plain, &OrchestraSettings::articulationAuto},
    MapRow{kSampCc1ArtBlend, Plain, &OrchestraSettings::cc1ArticulationBlend},
    MapRow{kArtXf, Mod, &OrchestraSettings::articulationCrossfadeMs},
    MapRow{kArtEnv, Mod, &OrchestraSettings::articulationEnvelope},
    MapRow{kDivisi, Plain, &OrchestraSettings::divisi},
    MapRow{kRrMode, Plain, &OrchestraSettings::roundRobinMode},
    MapRow{kRrTail, Mod, &OrchestraSettings::roundRobinTail},
    MapRow{kLockVar, Plain, &OrchestraSettings::lockVariation},
    MapRow{kSampNotePriority, Plain, &OrchestraSettings::notePriority},
    MapRow{kOffVel, Plain, &OrchestraSettings::releaseVelocityMode},
    MapRow{kNRepDead, Mod, &OrchestraSettings::noteRepeatDeadMs},
    MapRow{kHoldSust, Mod, &OrchestraSettings::holdSustainMs},
    MapRow{kLongVol, Mod, &OrchestraSettings::longVolumeDb},
    MapRow{kSpicVol, Mod, &OrchestraSettings::spiccatoVolumeDb},
    MapRow{kPizzVol, Mod, &OrchestraSettings::pizzicatoVolumeDb},
    MapRow{kTremVol, Mod, &OrchestraSettings::tremoloVolumeDb},
    MapRow{kAccentVol, Plain, &OrchestraSettings::accentVolumeDb},
    MapRow{kLegatoMode, Plain, &OrchestraSettings::legatoMode},
    MapRow{kSampLegato, Mod, &OrchestraSettings::legatoMs},
    MapRow{kLegIvSc, Mod, &OrchestraSettings::legatoIntervalScale},
    MapRow{kLegDip, Mod, &OrchestraSettings::legatoDipDb},
    MapRow{kAutoVib, Mod, &OrchestraSettings::autoVibrato},
    MapRow{kVibDelay, Mod, &OrchestraSettings::vibratoDelayMs},
    MapRow{kVibFade, Mod, &OrchestraSettings::vibratoFadeMs},
    MapRow{kVibMw, Mod, &OrchestraSettings::vibratoFromModWheel},
    MapRow{kDynamics, Mod, &OrchestraSettings::dynamics},
    MapRow{kBrightness, Mod, &OrchestraSettings::brightness},
    MapRow{kPanSpread, Mod, &OrchestraSettings::panSpread},
    MapRow{kAir, Mod, &OrchestraSettings::air},
    MapRow{kNoteSpread, Mod, &OrchestraSettings::noteSpread},
    MapRow{kSympathetic, Mod, &OrchestraSettings::sympathetic},
    MapRow{kSympPedal, Plain, &OrchestraSettings::sympatheticPedal},
    MapRow{kBowAlt, Mod, &OrchestraSettings::bowAlternation},
    MapRow{kAtkNoise, Mod, &OrchestraSettings::attackNoise},
    MapRow{kMechNoise, Mod, &OrchestraSettings::mechanicalNoise},
    MapRow{kTimingHumanize, Mod, &OrchestraSettings::timingHumanizeMs},
    MapRow{kPitchHum, Mod, &OrchestraSettings::pitchHumanizeCents},
    MapRow{kGainHum, Mod, &OrchestraSettings::gainHumanizeDb},
    MapRow{kStartHum, Mod, &OrchestraSettings::startHumanizeMs},
    MapRow{kAntiPop, Mod, &OrchestraSettings::antiPopMs},
    MapRow{kBusHp, Mod, &OrchestraSettings::busHighPassHz},
    MapRow{kIr, Plain, &OrchestraSettings::impulseResponseOn},
    MapRow{kIrMix, Mod, &OrchestraSettings::impulseResponseMix},
    MapRow{kMpeMode, Plain, &OrchestraSettings::mpeMode},
    MapRow{kMwCurve, Plain, &OrchestraSettings::modWheelCurve},
    MapRow{kMwCut, Mod, &OrchestraSettings::modWheelToCutoff},
    MapRow{kSampCc1ToVol, Mod, &OrchestraSettings::cc1ToVolume},
    MapRow{kAtToFilter, Mod, &OrchestraSettings::aftertouchToFilter},
    MapRow{kSampAtToVol, Plain, &OrchestraSettings::aftertouchToVolume},
    MapRow{kPressToCut, Mod, &OrchestraSettings::pressureToCutoffOct},
    MapRow{kPressToVib, Mod, &OrchestraSettings::pressureToVibrato},
    MapRow{kPbSmooth, Mod, &OrchestraSettings::pitchBendSmoothMs},
};

// The separate flags behind one entry of the play mode list. The defaults describe plain forward
// playback without a loop, which is entry 0.
struct PlayMode {
  SamplerLoop loop = SamplerLoop::Off;
  bool oneShot = false;
  bool reverse = false;
};

// Off, Loop, One-Shot, Reverse, Loop Rev, Loop F-R.
constexpr PlayMode kPlayModes[] = {{},
                                   {.loop = SamplerLoop::Forward},
                                   {.oneShot = true},
                                   {.reverse = true},
                                   {.loop = SamplerLoop::Forward, .reverse = true},
                                   {.loop = SamplerLoop::BackAndForth}};

// The parameter is used directly as an index into kPlayModes, so the array needs one entry for
// each choice, in the order of the list. Choice 4, for example, gives a forward loop with reverse
// set and one-shot off.
void MapPlayMode(const ParamReader& in, SamplerSettings& sampler) {
  const PlayMode& mode = kPlayModes[in.Int(kSampPlayMode)];
  sampler.loopMode = mode.loop;
  sampler.oneShot = mode.oneShot;
  sampler.reverse = mode.reverse;
  // One-shot playback implies drum mode, so the switch only makes a difference in the other five
  // modes. With choice 2 this is true even when kSampDrumMode is off.
  sampler.drumMode = mode.oneShot || in.Switch(kSampDrumMode);
}

// The offset turns the dB knob before the conversion, so modulation that pulls a level down to the
// floor mutes the microphone completely.
float MicGain(const ParamReader& in, ParamId id) {
  const float db = in.Modulated(id);
  return db <= kSilentMicDb ? 0 : DbToGain(db);
}

void MapOrchestra(const ParamReader& in, OrchestraSettings& orchestra) {
  ApplyTable(kOrchestraTable, in, orchestra);
  orchestra.micCloseGain = MicGain(in, kMicClose);
  orchestra.micTreeGain = MicGain(in, kMicTree);
  orchestra.micAmbientGain = MicGain(in, kMicAmb);
  orchestra.micWideGain = MicGain(in, kMicWide);
}

// Maps the chosen envelope into a local copy and converts that to the sampler's fields, so the
// settings of the modulation envelope itself stay untouched. The fields are filled for the choice
// "SFZ" as well, from the first envelope; `fromSource` tells whether an envelope was really
// chosen.
void BorrowEnvelope(const ParamReader& in, const BeatClock& clock, SamplerEnvelopeSettings& borrowed) {
  const int choice = in.Int(kSamplerEnvSource);  // "SFZ", then the six envelopes.
  // "SFZ" is choice 0 and would give -1, so the index is held at 0 to stay valid. Choice 3 reads
  // the envelope with index 2.
  const int index = std::max(choice - 1, 0);
  EnvelopeSettings env;
  MapEnvelope(in, index, env);
  // The division's length acts as a factor on the stage values, followed by the step from seconds
  // to milliseconds. A stage of 0.25 becomes 250 ms with a factor of 1, and 125 ms with a factor
  // of 0.5.
  const float toMs = 1000 * clock.SyncDivisionSeconds(env.sync);

  borrowed.fromSource = choice > 0;
  borrowed.sourceIndex = index;
  // Tests the choice again because `env` holds the first envelope under "SFZ", and that one being
  // multi-point must not set the flag.
  borrowed.following = choice > 0 && env.multiPoint;
  borrowed.delayMs = env.delaySec * toMs;
  // The floor is applied after the sync factor, so it holds for the final time: 0.0002 s at a
  // factor of 1 would be 0.2 ms and is raised to 0.5 ms.
  borrowed.attackMs = std::max(env.attackSec * toMs, kShortestStageMs);
  borrowed.holdMs = env.holdSec * toMs;
  borrowed.decayMs = std::max(env.decaySec * toMs, kShortestStageMs);
  borrowed.releaseMs = std::max(env.releaseSec * toMs, kShortestStageMs);
  borrowed.sustain = env.sustain;
  borrowed.attackCurve = env.attackCurve;
  borrowed.decayCurve = env.decayCurve;
  borrowed.releaseCurve = env.releaseCurve;
  borrowed.keyTrack = env.keyTrack;
  borrowed.loop = env.loop;
  borrowed.loopAmount = env.loopAmount;
  borrowed.legato = env.legato;
}

}  // namespace

void MapSampler(const ParamReader& in, const BeatClock& clock, SamplerSettings& sampler) {
  ApplyTable(kSamplerTable, in, sampler);
  sampler.octaveCents = OctaveCents(in);
  // Needs `octaveCents` from the line above. An octave of -1 and a master tune of 30 cents give
  // -1200 + 30 = -1170. The tune includes its modulation, while the octave is read plain.
  sampler.globalTuneCents = sampler.octaveCents + in.Modulated(kMasterTune);
  sampler.customTuning = in.Int(kKeySet) == kKeySetCustom;
  BorrowEnvelope(in, clock, sampler.env);
  MapPlayMode(in, sampler);
  MapOrchestra(in, sampler.orchestra);
}

}  // namespace kvnode
