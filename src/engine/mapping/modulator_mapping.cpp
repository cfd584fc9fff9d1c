/*
 * Fills the settings of the envelopes, LFOs, macros, XY pads, cross-morphs and random sources from
 * the parameters. Switches and simple knobs go through mapping tables, where the index picks the
 * member of a parameter family. The envelopes' times, levels and curves become ModTargets instead,
 * which keep a knob's base, range, curve and destination together for EnvelopeSettings::Modulate.
 * LFO knobs are stored without modulation, while macros, cross-morphs and random sources take
 * theirs here.
 */
#include "engine/mapping/modulator_mapping.h"

#include <algorithm>

#include "engine/mapping/mapping_table.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "model/routes/param_dests.h"
#include "model/routes/route_queries.h"
#include "model/shapes/lfo_shape.h"

namespace kvnode {
namespace {

using enum MapRule;

constexpr float kSecondsPerMs = 0.001f;
// 100 percent is half a cycle, 50 percent a quarter.
constexpr float kStereoCyclesPerPercent = 0.005f;
// Limits a synced rate to 1000 Hz and keeps a division of no length from dividing by 0.
constexpr float kShortestLfoPeriodSeconds = 0.001f;
constexpr std::array kVoicingIds = {kEnv4Voicing, kEnv5Voicing, kEnv6Voicing};
// The voicing switches belong to the last three envelopes, so this is the index that goes with
// kVoicingIds[0].
constexpr int kFirstEnvelopeWithVoicing = kNumEnvelopes - kVoicingIds.size();

constexpr std::tuple kEnvelopeTable{
    MapRow{kEnvIds.sync, Plain, &EnvelopeSettings::sync},
    MapRow{kEnvIds.mode, Plain, &EnvelopeSettings::multiPoint},
    MapRow{kEnvIds.loop, Plain, &EnvelopeSettings::loop},
    MapRow{kEnvIds.retrig, Plain, &EnvelopeSettings::legato},
    MapRow{kEnvIds.polarity, Plain, &EnvelopeSettings::bipolar},
};

// The targets share one type, so an array and a loop do here what the tuples do for fields of
// mixed types.
struct TargetRow {
  EnvParamIds::Ids ids;
  ModTarget EnvelopeTargets::*target;
  float scale = 1;
};

constexpr TargetRow kEnvelopeTargets[] = {
    {kEnvIds.delay, &EnvelopeTargets::delaySec, kSecondsPerMs},
    {kEnvIds.attack, &EnvelopeTargets::attackSec, kSecondsPerMs},
    {kEnvIds.hold, &EnvelopeTargets::holdSec, kSecondsPerMs},
    {kEnvIds.decay, &EnvelopeTargets::decaySec, kSecondsPerMs},
    {kEnvIds.sustain, &EnvelopeTargets::sustain},
    {kEnvIds.release, &EnvelopeTargets::releaseSec, kSecondsPerMs},
    {kEnvIds.attackPower, &EnvelopeTargets::attackCurve},
    {kEnvIds.decayPower, &EnvelopeTargets::decayCurve},
    {kEnvIds.releasePower, &EnvelopeTargets::releaseCurve},
    {kEnvIds.loopAmount, &EnvelopeTargets::loopAmount},
    {kEnvIds.keyTrack, &EnvelopeTargets::keyTrack},
};

constexpr std::tuple kLfoKnobTable{
    MapRow{kLfoIds.rate, Plain, &LfoKnobs::rateHz},
    MapRow{kLfoIds.depth, Plain, &LfoKnobs::depth},
    MapRow{kLfoIds.phase, Plain, &LfoKnobs::phase},
    MapRow{kLfoIds.smooth, Plain, &LfoKnobs::smooth},
    MapRow{kLfoIds.fadeIn, Plain, &LfoKnobs::fadeInMs},
    MapRow{kLfoIds.delay, Plain, &LfoKnobs::delayMs},
    MapRow{kLfoIds.stereo, Plain, &LfoKnobs::stereo, kStereoCyclesPerPercent},
    MapRow{kLfoIds.width, Plain, &LfoKnobs::width},
};

constexpr std::tuple kLfoTable{
    MapRow{kLfoIds.sync, Plain, &LfoSettings::sync},           MapRow{kLfoIds.retrig, Plain, &LfoSettings::retrig},
    MapRow{kLfoIds.mode, Plain, &LfoSettings::oneShot},        MapRow{kLfoIds.polarity, Plain, &LfoSettings::unipolar},
    MapRow{kLfoIds.transport, Plain, &LfoSettings::transport}, MapRow{kLfoIds.wtStart, Plain, &LfoSettings::wtStart},
    MapRow{kLfoIds.wtEnd, Plain, &LfoSettings::wtEnd},
};

constexpr std::array kMacroIds = {kEnergy, kSpace, kSweep, kMove};
// The same knob feeds two fields: value includes the modulation and stays within 0..1, raw is the
// knob as set.
constexpr std::tuple kMacroTable{
    MapRow{kMacroIds, Add, &MacroSettings::value},
    MapRow{kMacroIds, Plain, &MacroSettings::raw},
    MapRow{ParamRun<kNumMacros>(kMacro1Bipolar), Plain, &MacroSettings::bipolar},
};

constexpr std::array kXyPadSwitches = {kXyPad1On, kXyPad2On};
constexpr std::tuple kXyPadTable{
    MapRow{std::array{kXyPadX, kXyPad2X}, Plain, &XyPadSettings::x},
    MapRow{std::array{kXyPadY, kXyPad2Y}, Plain, &XyPadSettings::y},
};

constexpr std::array kXMorphIds = {kXMorph, kXMorph2};
constexpr std::tuple kXMorphTable{
    MapRow{kXMorphIds, Add, &XMorphSettings::value},
    MapRow{kXMorphIds, Plain, &XMorphSettings::raw},
    MapRow{std::array{kXMorphOn, kXMorph2On}, Plain, &XMorphSettings::on},
};

constexpr std::tuple kRandomTable{
    MapRow{kRandomIds.mode, Plain, &RandomSettings::mode},
    MapRow{kRandomIds.sync, Plain, &RandomSettings::sync},
    MapRow{kRandomIds.polarity, Plain, &RandomSettings::unipolar},
    MapRow{kRandomIds.rate, Mod, &RandomSettings::rateHz},
    MapRow{kRandomIds.stereo, Mod, &RandomSettings::stereo},
    MapRow{kRandomIds.smooth, Mod, &RandomSettings::smooth},
};

/// The exponent that puts the knob's middle where its shape does: a quarter of the range for Power2, an eighth for
/// Power3. No envelope knob is exponential, which would need a law of its own.
float ExponentOf(ParamShape shape) { return shape == ParamShape::Power3 ? 3 : shape == ParamShape::Power2 ? 2 : 1; }

// The base stays in the knob's own units and holds no offset; scale and destination travel beside
// it. An attack of 250 ms is kept as a base of 250 with a scale of 0.001.
ModTarget TargetFor(const ParamReader& in, ParamId id, float scale) {
  const ParamInfo& info = GetParamInfo(id);
  return {.base = in.Plain(id),
          .minimum = static_cast<float>(info.min),
          .range = static_cast<float>(info.max - info.min),
          .exponent = ExponentOf(info.shape),
          .scale = scale,
          .dest = ModDestForParam(id)};
}

/// The sustain and the mix of some envelopes are percentages, those of the others fractions.
float ToFraction(ParamId id) { return static_cast<float>(1 / GetParamInfo(id).max); }

}  // namespace

void MapEnvelope(const ParamReader& in, int index, EnvelopeSettings& env) {
  ApplyTable(kEnvelopeTable, in, env, index);
  // The comparison has to come first: for an earlier envelope the subtraction gives a negative
  // index, and && keeps it from being used.
  env.global = index >= kFirstEnvelopeWithVoicing && in.Switch(kVoicingIds[index - kFirstEnvelopeWithVoicing]);
  // A knob that ends at 100 is multiplied by 0.01 and one that ends at 1 by 1, so a half-way mix
  // is 0.5 either way.
  env.mix = env.mixRaw = in.Plain(kEnvIds.mix[index]) * ToFraction(kEnvIds.mix[index]);

  for (const TargetRow& row : kEnvelopeTargets) env.targets.*row.target = TargetFor(in, row.ids[index], row.scale);
  // Replaces the scale of 1 that the table gave, so it must follow the loop; it must also come
  // before Modulate, which is to find the targets complete.
  env.targets.sustain.scale = ToFraction(kEnvIds.sustain[index]);
  env.Modulate([&](ModDestId dest) { return in.Offset(dest); });
}

void MapLfo(const ParamReader& in, int index, const BeatClock& clock, LfoSettings& lfo) {
  ApplyTable(kLfoTable, in, lfo, index);
  ApplyTable(kLfoKnobTable, in, lfo.plain, index);
  lfo.shape = LfoShapeFromMenu(in.Int(kLfoIds.shape[index]));
  // Overwrites the knob's rate and tests the sync field, both of which the tables have just
  // written, so it cannot move above them. A division of 0.5 s gives 2 Hz.
  if (lfo.sync > 0) lfo.plain.rateHz = 1 / std::max(clock.SyncDivisionSeconds(lfo.sync), kShortestLfoPeriodSeconds);
}

void MapPerformanceSources(const ParamReader& in, TestParams& params) {
  ApplyTableToEach(kMacroTable, in, params.macro);
  ApplyTableToEach(kXMorphTable, in, params.xmorph);
  for (int i = 0; i < kNumXyPads; ++i) {
    // A pad that is switched off rests at 0, 0; without this it would keep the position it had
    // when last on.
    params.xyPad[i] = {0, 0};
    if (in.Switch(kXyPadSwitches[i])) ApplyTable(kXyPadTable, in, params.xyPad[i], i);
  }
  for (int i = 0; i < kNumRandomSources; ++i) {
    ApplyTable(kRandomTable, in, params.random[i], i);
    // Relies on the random sources following Random1 in order. A new route is noticed because
    // ParamMapper compares the route revision.
    params.random[i].inUse = IsModSourceInUse(params.routes.View(), ModSourceId::Random1 + i);
  }
}

}  // namespace kvnode
