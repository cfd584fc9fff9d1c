/*
 * Maps the parameters of the voices, the noise source and the arpeggiator routing. MapVoice and
 * MapNoise apply a table first, then write the fields that need a formula, a limit or a loop,
 * while MapArpRouting only combines switches and modes. OctaveCents also serves the sampler
 * mapping, so both layers shift by the same amount.
 */
#include "engine/mapping/voice_mapping.h"

#include <algorithm>

#include "engine/mapping/mapping_context.h"
#include "engine/mapping/mapping_table.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "model/params/param_laws.h"

namespace kvnode {
namespace {

using enum MapRule;

constexpr float kCentsPerOctaveStep = 1200;

// kMasterTune, kStackPhase and kVelSens have two rows each, one with modulation and one that keeps
// the plain value in a Raw field.
constexpr std::tuple kVoiceTable{
    MapRow{kVoiceMode, Plain, &VoiceSettings::voiceMode},
    MapRow{kNotePriority, Plain, &VoiceSettings::notePriority},
    MapRow{kVoiceOverride, Plain, &VoiceSettings::steal},
    MapRow{kMasterTune, Mod, &VoiceSettings::masterTune},
    MapRow{kMasterTune, Plain, &VoiceSettings::masterTuneRaw},
    MapRow{kPitchBendUp, Plain, &VoiceSettings::bendRangeUp},
    MapRow{kPitchBendDown, Plain, &VoiceSettings::bendRangeDown},
    MapRow{kGlide, Mod, &VoiceSettings::glideMs},
    MapRow{kGlideCurve, Plain, &VoiceSettings::glideCurve},
    MapRow{kGlideForce, Plain, &VoiceSettings::glideAlways},
    MapRow{kOscDrift, Mod, &VoiceSettings::drift},
    MapRow{kVoiceTolerance, Mod, &VoiceSettings::voiceTolerance, kFromPercent},
    MapRow{kRandomPhase, Plain, &VoiceSettings::globalRandomPhaseRaw},
    MapRow{kUniDrift, Plain, &VoiceSettings::globalUniDriftRaw},
    MapRow{kStackPhase, Mod, &VoiceSettings::stackPhase},
    MapRow{kStackPhase, Plain, &VoiceSettings::stackPhaseRaw},
    MapRow{kStereoUnison, Mod, &VoiceSettings::stereoUnison},
    MapRow{kUniPan, Plain, &VoiceSettings::uniPanAlternate},
    MapRow{kWtInterp, Plain, &VoiceSettings::wavetableInterpolation},
    MapRow{kVelSens, Mod, &VoiceSettings::velSens},
    MapRow{kVelSens, Plain, &VoiceSettings::velSensRaw},
    MapRow{kChakraVol, Mod, &VoiceSettings::chakraVolume},
    MapRow{kChakraOsc, Plain, &VoiceSettings::chakraOsc},
};

constexpr std::tuple kNoiseTable{
    MapRow{kNoiseType, Plain, &NoiseSettings::type},
    MapRow{kNoiseColor, Add, &NoiseSettings::color},
    MapRow{kNoisePan, Mod, &NoiseSettings::pan},
    MapRow{kMiniEnvSource, Plain, &NoiseSettings::ampEnv},
    MapRow{kNoiseSampleMode, Plain, &NoiseSettings::sampleMode},
    MapRow{kNoiseSampleStart, Plain, &NoiseSettings::sampleStart},
    MapRow{kNoiseSampleEnd, Plain, &NoiseSettings::sampleEnd},
    MapRow{kNoiseSampleKeytrack, Plain, &NoiseSettings::sampleKeytrack},
    MapRow{kNoiseSampleTune, Mod, &NoiseSettings::sampleTune},
    MapRow{kNzSmpRndStart, Plain, &NoiseSettings::sampleRandomStart},
};

struct OscPair {
  ParamId amount;
  int first, second;
};

// FM has a direction, so all six ordered pairs of the three oscillators have their own amount. No
// pair joins an oscillator to itself, and MapVoice leaves those cells of `fmAmount` unwritten.
constexpr OscPair kFmPairs[] = {{kFmDepth, 0, 1}, {kFm1To3, 0, 2}, {kFm2To1, 1, 0},
                                {kFm2To3, 1, 2},  {kFm3To1, 2, 0}, {kFm3To2, 2, 1}};
// One amount per pair, stored with the lower index first; `rmAmount[1][0]`, for example, is not
// written.
constexpr OscPair kRingPairs[] = {{kRingMod, 0, 1}, {kRm1x3, 0, 2}, {kRm2x3, 1, 2}};

// Bit n stands for oscillator n, counted from 0: switches on for 0 and 2 give 1 | 4 = 5.
int OscBendMask(const ParamReader& in) {
  int mask = 0;
  for (int osc = 0; osc < kNumOscs; ++osc)
    if (in.Switch(kOscIds.bend[osc])) mask |= 1 << osc;
  return mask;
}

// An arp that is switched on but has mode 0 counts as inactive.
bool IsArpActive(const ParamReader& in, int arp) { return in.Switch(kArpIds.on[arp]) && in.Int(kArpIds.mode[arp]) > 0; }

}  // namespace

float OctaveCents(const ParamReader& in) { return in.Plain(kOctave) * kCentsPerOctaveStep; }

void MapVoice(const ParamReader& in, int engineQuality, VoiceSettings& voice) {
  ApplyTable(kVoiceTable, in, voice);
  // The quality setting can only lower the chosen limit: 32 voices under a cap of 16 give 16.
  voice.maxVoices = std::min(in.Int(kMaxVoices), MaxVoicesForQuality(engineQuality));
  voice.octaveCents = OctaveCents(in);
  voice.oscBendMask = OscBendMask(in);
  voice.masterGain = VolumeToGain(in.Plain(kVolume));
  // Takes the parameter's default, so a stored value for it has no effect here.
  voice.stereoWidthBase = static_cast<float>(GetParamInfo(kReservedExStereoWidth).DefaultNormalized());
  for (const OscPair& pair : kFmPairs) voice.fmAmount[pair.first][pair.second] = in.Modulated(pair.amount);
  for (const OscPair& pair : kRingPairs) voice.rmAmount[pair.first][pair.second] = in.Modulated(pair.amount);
}

void MapNoise(const ParamReader& in, NoiseSettings& noise) {
  ApplyTable(kNoiseTable, in, noise);
  // Value and offset are passed separately, so that ModulatedLevel and not the reader decides how
  // they combine.
  noise.level = ModulatedLevel(in.Plain(kNoiseLevel), in.Offset(kNoiseLevel));
  for (int filter = 0; filter < FilterParamIds::kCount; ++filter)
    noise.toFilter[filter] = in.Switch(kFilterIds.miniAndNoiseBind[filter]);
}

void MapArpRouting(const ParamReader& in, ArpRouting& arp) {
  // The second arp is not read while the first is active. The mapper misses nothing by that, as
  // Switch and Int record no destinations.
  arp.anyActive = IsArpActive(in, 0) || IsArpActive(in, 1);
  arp.samplerToArp = in.Switch(kSampToArp);
  arp.unroutedOscsPlay = in.Switch(kArpUnroutedOscs);
}

}  // namespace kvnode
