/*
 * Works out the settings of one oscillator: its level, source mode, phase, shaping, unison,
 * grains, sample, sub and EQ. MapOscillator applies the tables first and then fills in or corrects
 * the fields that depend on several parameters or on a destination shared by the three
 * oscillators. Many knobs feed two fields, one with modulation and a raw one without it. MapUnison
 * and MapGrains write just the structure they are handed, so they can also be called apart from
 * MapOscillator.
 */
#include "engine/mapping/oscillator_mapping.h"

#include <algorithm>
#include <cmath>

#include "dsp/fast_math.h"
#include "engine/mapping/mapping_context.h"
#include "engine/mapping/mapping_table.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_families.h"

namespace kvnode {
namespace {

using enum MapRule;

constexpr float kMaxLevel = 10;
constexpr float kCyclesPerDegree = 1.f / 360;
// A crossfade of 100 percent is stored as 0.5, one of 50 percent as 0.25.
constexpr float kLoopXfadePerPercent = 0.005f;
// A granular mix below this counts as off when the source mode is chosen.
constexpr float kLeastGranularMix = 0.001f;
// The stack choice that stands for "use the global kUnisonStack".
constexpr int kStackFollowsMaster = 10;
// How far an offset of 1 on a destination shared by all three oscillators moves its settings.
constexpr float kSharedCentsRange = 100;
// Added to an exponent of 2, so a shared offset of 1 makes the detune power four times as large
// and an offset of -1 a quarter.
constexpr float kSharedDetunePowerRange = 2;

// Rows that name the same parameter twice keep the modulated value and the knob's own side by
// side. Level, source, random phase, warps, oscillator sync and filter sends have no complete row
// here, because MapOscillator and its helpers derive them.
constexpr std::tuple kOscTable{
    MapRow{kOscIds.on, Plain, &OscSettings::on},
    MapRow{kOscIds.solo, Plain, &OscSettings::solo},
    MapRow{kOscIds.wave, Plain, &OscSettings::wave},
    MapRow{kOscIds.wtPos, Add, &OscSettings::wtPos},
    MapRow{kOscIds.wtPos, Plain, &OscSettings::wtPosRaw},
    MapRow{kOscIds.wtStart, Plain, &OscSettings::wtStart},
    MapRow{kOscIds.wtEnd, Plain, &OscSettings::wtEnd},
    MapRow{kOscIds.phase, Plain, &OscSettings::phase, kCyclesPerDegree},
    MapRow{kOscIds.randomPhase, Plain, &OscSettings::randomPhaseRaw},
    MapRow{kOscIds.pan, Mod, &OscSettings::pan},
    MapRow{kOscIds.pan, Plain, &OscSettings::panRaw},
    MapRow{kOscIds.stereo, Mod, &OscSettings::stereo},
    MapRow{kOscIds.stereo, Plain, &OscSettings::stereoRaw},
    MapRow{kOscIds.velSens, Mod, &OscSettings::velSens},
    MapRow{kOscIds.velSens, Plain, &OscSettings::velSensRaw},
    MapRow{kOscIds.trueStereo, Plain, &OscSettings::trueStereo},
    MapRow{kOscIds.ampEnv, Plain, &OscSettings::ampEnv},
    MapRow{kArpOscSends, Plain, &OscSettings::toArp},
    MapRow{kOscIds.semi, Plain, &OscSettings::semi},
    MapRow{kOscIds.pitch12, Plain, &OscSettings::pitch12},
    MapRow{kOscIds.fine, Mod, &OscSettings::fine},
    MapRow{kOscIds.fine, Plain, &OscSettings::fineRaw},
    MapRow{kOscIds.keyTrack, Mod, &OscSettings::keyTrack},
    MapRow{kOscIds.glide, Mod, &OscSettings::glideMs},
    MapRow{kOscIds.glide, Plain, &OscSettings::glideRawMs},
    MapRow{kOscIds.glideTo, Plain, &OscSettings::glideTo},
    MapRow{kOscIds.keyLo, Plain, &OscSettings::keyLow},
    MapRow{kOscIds.keyHi, Plain, &OscSettings::keyHigh},
    MapRow{kOscIds.chord, Plain, &OscSettings::chord},
    MapRow{kOscIds.voice, Plain, &OscSettings::voiceMode},
    MapRow{kOscIds.shape, Plain, &OscSettings::shape},
    MapRow{kOscIds.shapeAmount, Plain, &OscSettings::shapeAmount},
    MapRow{kOscIds.feedback, Mod, &OscSettings::feedback},
    MapRow{kOscIds.specMorph, Plain, &OscSettings::specMorphMode},
    MapRow{kOscIds.specUnison, Plain, &OscSettings::specUnison},
};

// For detune, detune power, blend, spread, random and drift just the raw fields are filled here.
// MapUnison computes their modulated partners, since those also follow shared destinations that a
// row cannot express.
constexpr std::tuple kUnisonTable{
    MapRow{kOscIds.unison, Mod, &OscUnisonSettings::count},
    MapRow{kOscIds.unison, Plain, &OscUnisonSettings::countRaw},
    MapRow{kOscIds.uniStack, Plain, &OscUnisonSettings::stack},
    MapRow{kOscIds.detuneMode, Plain, &OscUnisonSettings::detuneMode},
    MapRow{kOscIds.uniPhase, Plain, &OscUnisonSettings::freePhase},
    MapRow{kOscIds.uniDetune, Plain, &OscUnisonSettings::detuneRaw},
    MapRow{kOscIds.detunePower, Plain, &OscUnisonSettings::detunePowerRaw},
    MapRow{kOscIds.uniBlend, Plain, &OscUnisonSettings::blendRaw, kFromPercent},
    MapRow{kOscIds.uniSpread, Plain, &OscUnisonSettings::spreadRaw, kFromPercent},
    MapRow{kOscIds.uniWidth, Mod, &OscUnisonSettings::width},
    MapRow{kOscIds.uniWidth, Plain, &OscUnisonSettings::widthRaw},
    MapRow{kOscIds.warpSpread, Mod, &OscUnisonSettings::warpSpread},
    MapRow{kOscIds.warpSpread, Plain, &OscUnisonSettings::warpSpreadRaw},
    MapRow{kOscIds.uniRandom, Plain, &OscUnisonSettings::randomRaw},
    MapRow{kOscIds.uniDrift, Plain, &OscUnisonSettings::driftRaw},
    MapRow{kOscIds.uniJitter, Mod, &OscUnisonSettings::jitter},
    MapRow{kOscIds.uniJitter, Plain, &OscUnisonSettings::jitterRaw},
    MapRow{kOscIds.wtSpread, Plain, &OscUnisonSettings::wtSpread, kFromPercent},
    MapRow{kOscIds.wtSpread, Plain, &OscUnisonSettings::wtSpreadRaw, kFromPercent},
    MapRow{kOscIds.wtSpreadMode, Plain, &OscUnisonSettings::wtSpreadMode},
    MapRow{kOscIds.distSpread, Plain, &OscUnisonSettings::distSpread, kFromPercent},
    MapRow{kOscIds.distSpread, Plain, &OscUnisonSettings::distSpreadRaw, kFromPercent},
};

constexpr std::tuple kGrainTable{
    MapRow{kOscIds.grainShape, Plain, &OscGrainSettings::shape},
    MapRow{kOscIds.grainDensity, Mod, &OscGrainSettings::density},
    MapRow{kOscIds.grainDensity, Plain, &OscGrainSettings::densityRaw},
    MapRow{kOscIds.grainSize, Mod, &OscGrainSettings::size},
    MapRow{kOscIds.grainSize, Plain, &OscGrainSettings::sizeRaw},
    MapRow{kOscIds.grainPos, Mod, &OscGrainSettings::pos},
    MapRow{kOscIds.grainPos, Plain, &OscGrainSettings::posRaw},
    MapRow{kOscIds.grainScan, Mod, &OscGrainSettings::scan},
    MapRow{kOscIds.grainScan, Plain, &OscGrainSettings::scanRaw},
    MapRow{kOscIds.grainSpray, Mod, &OscGrainSettings::spray},
    MapRow{kOscIds.grainSpray, Plain, &OscGrainSettings::sprayRaw},
    MapRow{kOscIds.grainJitter, Mod, &OscGrainSettings::jitter},
    MapRow{kOscIds.grainJitter, Plain, &OscGrainSettings::jitterRaw},
    MapRow{kOscIds.grainPitch, Mod, &OscGrainSettings::pitch},
    MapRow{kOscIds.grainPitch, Plain, &OscGrainSettings::pitchRaw},
    MapRow{kOscIds.grainShimmer, Mod, &OscGrainSettings::shimmer},
    MapRow{kOscIds.grainShimmer, Plain, &OscGrainSettings::shimmerRaw},
    MapRow{kOscIds.grainSpread, Mod, &OscGrainSettings::stereo},
    MapRow{kOscIds.grainSpread, Plain, &OscGrainSettings::stereoRaw},
    MapRow{kOscIds.grainReverse, Plain, &OscGrainSettings::reverse},
};

constexpr std::tuple kSampleTable{
    MapRow{kOscIds.root, Plain, &OscSampleSettings::rootNote},
    MapRow{kOscIds.sampleStart, Plain, &OscSampleSettings::start},
    MapRow{kOscIds.sampleEnd, Plain, &OscSampleSettings::end},
    MapRow{kOscIds.loop, Plain, &OscSampleSettings::loopMode},
    MapRow{kOscIds.loopCrossfade, Mod, &OscSampleSettings::loopXfade, kLoopXfadePerPercent},
    MapRow{kOscIds.startJitter, Mod, &OscSampleSettings::startJitter, kFromPercent},
};

constexpr std::tuple kSubTable{
    MapRow{kOscIds.sub, Mod, &OscSubSettings::level},
    MapRow{kOscIds.subPitch, Plain, &OscSubSettings::pitch},
    MapRow{kOscIds.subFine, Mod, &OscSubSettings::fine},
    MapRow{kOscIds.subWave, Plain, &OscSubSettings::wave},
};

constexpr std::tuple kEqTable{
    MapRow{kOscIds.eqLow, Plain, &OscEqSettings::lowDb},       MapRow{kOscIds.eqMid, Plain, &OscEqSettings::midDb},
    MapRow{kOscIds.eqHigh, Plain, &OscEqSettings::highDb},     MapRow{kOscIds.eqLoMid, Plain, &OscEqSettings::lowMidHz},
    MapRow{kOscIds.eqMidHi, Plain, &OscEqSettings::midHighHz},
};

// The first index of these three arrays is the filter or warp stage, the second the oscillator:
// kWarpTypes[2][0] is the third warp of the first oscillator.
constexpr std::array kFilterBinds = {kOscIds.filter1Bind, kOscIds.filter2Bind, kOscIds.filter3Bind};
constexpr std::array kWarpTypes = {kOscIds.warp1Type, kOscIds.warp2Type, kOscIds.warp3Type};
constexpr std::array kWarpAmounts = {kOscIds.warp1Amount, kOscIds.warp2Amount, kOscIds.warp3Amount};

// Reversing the phase is done by negating the level. With the knob at 5 and the switch on,
// ModulatedLevel receives 0.5 and its result is negated, while levelRaw becomes -5: the raw field
// keeps the knob's scale of 0..10 and the other one is divided by kMaxLevel.
void MapLevel(const ParamReader& in, int osc, OscSettings& settings) {
  const ParamId level = kOscIds.level[osc];
  const float sign = in.Switch(kOscIds.phaseReverse[osc]) ? -1 : 1;
  settings.level = sign * ModulatedLevel(in.Plain(level) / kMaxLevel, in.Offset(level));
  settings.levelRaw = sign * in.Plain(level);
}

void MapShaping(const ParamReader& in, int osc, OscSettings& settings) {
  settings.specMorphAmount = in.Modulated(kOscIds.specMorphAmount[osc], ModDestId::SpectralMorphAmount);
  for (int stage = 0; stage < kNumWarpStages; ++stage) {
    settings.warpType[stage] = in.Int(kWarpTypes[stage][osc]);
    // Adding the stage to SpectralWarp1Amount requires the destinations of the warp stages to be
    // consecutive and in the same order as kWarpAmounts.
    settings.warpAmount[stage] = in.Modulated(kWarpAmounts[stage][osc], ModDestId::SpectralWarp1Amount + stage);
  }
}

/// The global knob randomises whatever share of the phase the oscillator's own leaves.
float RandomPhase(const ParamReader& in, int osc) {
  // With 0.5 of its own and 0.4 from the global knob the result is 0.5 + 0.5 * 0.4 = 0.7. An own
  // share of 1 leaves the global knob nothing to add, so the sum cannot pass 1 while both lie
  // within 0..1.
  const float own = in.Modulated(kOscIds.randomPhase[osc]);
  return own + (1 - own) * in.Added(kRandomPhase);
}

// The knob is a percentage but both offsets are fractions, so it is scaled before they are added.
// A knob of 40 with offsets of 0.2 and 0.5 comes to 1.1 and is held at 1.
float PercentWithShared(const ParamReader& in, ParamId id, ModDestId shared) {
  return std::clamp(in.Plain(id) * kFromPercent + in.Offset(id) + in.Offset(shared), 0.f, 1.f);
}

// Takes cents that already include the oscillator's own modulation. 10 cents with a shared offset
// of -0.2 would be -10 and become 0; there is no upper limit here.
float CentsWithShared(const ParamReader& in, float cents, ModDestId shared) {
  return std::max(0.f, cents + kSharedCentsRange * in.Offset(shared));
}

}  // namespace

bool IsFollowingSource(int sourceChoice) { return sourceChoice >= 4; }

// The lowest bit of the choice tells a sample (1) from a wave (0), and the granular mix decides
// whether grains are added. Choice 5 gives 1 + 4 = 5 with a mix of 0.5 but 1 with a mix of 0;
// choice 2 gives 2 or 0 in the same way.
int EffectiveOscSource(int sourceChoice, float granularMix) {
  const int playsSample = sourceChoice & 1;
  if (granularMix < kLeastGranularMix) return playsSample;
  return playsSample + (IsFollowingSource(sourceChoice) ? 4 : 2);
}

void MapUnison(const ParamReader& in, int osc, int engineQuality, OscUnisonSettings& unison) {
  ApplyTable(kUnisonTable, in, unison, osc);
  unison.cap = MaxUnisonVoicesForQuality(engineQuality);
  // The limit applies to the modulated count, while countRaw keeps what the knob says: at quality
  // 1 a count of 12 becomes 8.
  unison.count = std::min(unison.count, unison.cap);
  // Must follow the table, which has just stored the oscillator's own choice, and replaces it
  // before anyone uses the marker value as a stack.
  if (unison.stack == kStackFollowsMaster) unison.stack = in.Int(kUnisonStack);

  // Each of these also follows a destination that moves all three oscillators.
  const float drift = in.Modulated(kOscIds.uniDrift[osc]) + in.Plain(kUniDrift);
  const float sharedPower = kSharedDetunePowerRange * in.Offset(ModDestId::UnisonDetuneCurve);
  unison.detune = in.Modulated(kOscIds.uniDetune[osc], ModDestId::Detune);
  // The knob holds an exponent of 2, and the shared offset is added before the power is taken. A
  // knob of 1 and an offset of 0.5 give 2 to the power of 1 + 1, about 4.
  unison.detunePower = FastExp2(in.Modulated(kOscIds.detunePower[osc]) + sharedPower);
  unison.blend = PercentWithShared(in, kOscIds.uniBlend[osc], ModDestId::UnisonBlend);
  unison.spread = PercentWithShared(in, kOscIds.uniSpread[osc], ModDestId::UnisonSpread);
  unison.random = CentsWithShared(in, in.Modulated(kOscIds.uniRandom[osc]), ModDestId::UnisonRandomize);
  // The drift passed in is the sum of the oscillator's modulated knob and the global kUniDrift
  // knob, so the floor at 0 applies to the total.
  unison.drift = CentsWithShared(in, drift, ModDestId::UnisonDrift);
}

void MapGrains(const ParamReader& in, int osc, OscGrainSettings& grain) {
  ApplyTable(kGrainTable, in, grain, osc);
  // The dry share is what the grains leave: a granular mix of 0.3 gives 0.7. It uses the knob as
  // set, without modulation.
  grain.wtDryMix = 1 - in.Plain(kOscIds.granularMix[osc]);
}

void MapOscillator(const ParamReader& in, int osc, int engineQuality, OscSettings& settings) {
  ApplyTable(kOscTable, in, settings, osc);
  ApplyTable(kSampleTable, in, settings.sample, osc);
  ApplyTable(kEqTable, in, settings.eq, osc);
  ApplyTable(kSubTable, in, settings.sub, osc);
  // A sub pitch of 0 hands over to the octave choice. The table rewrites the pitch on each call,
  // so an octave stored by an earlier call is not mistaken for a pitch.
  if (settings.sub.pitch == 0) settings.sub.pitch = in.Int(kOscIds.subOctave[osc]);

  // The granular mix is read plain, so modulation cannot switch the source mode while a note
  // sounds.
  settings.source = EffectiveOscSource(in.Int(kOscIds.source[osc]), in.Plain(kOscIds.granularMix[osc]));
  settings.randomPhase = RandomPhase(in, osc);
  // The first oscillator is the one the others sync to, so it has no switch and is set to false.
  settings.syncToOsc1 = osc > 0 && in.Switch(osc == 1 ? kOsc2SyncToOsc1 : kOsc3SyncToOsc1);
  for (size_t filter = 0; filter < kFilterBinds.size(); ++filter)
    settings.toFilter[filter] = in.Switch(kFilterBinds[filter][osc]);

  MapLevel(in, osc, settings);
  MapShaping(in, osc, settings);
  MapUnison(in, osc, engineQuality, settings.unison);
  MapGrains(in, osc, settings.grain);
}

}  // namespace kvnode
