/*
 * Turns parameter values and modulation offsets into plain settings for both arpeggiators and the
 * X-Morph. MapArpSettings fills mode, sync and tempo for either arpeggiator, then passes an
 * enabled one through the note, rhythm and transport mappers, which share one ParamReader. Rate
 * modulation moves along a list ordered by step length, because the parameter's own order is not
 * monotonic.
 */
#include "engine/arp/arp_settings.h"

#include <cmath>

#include "engine/mapping/param_reader.h"
#include "model/params/param_families.h"
#include "model/tempo_divisions.h"

namespace kvnode {
namespace {

constexpr std::array kRateBeats{0.125,   0.25,    0.5,     1.0,    2.0,   4.0,  8.0, 1 / 12.0,
                                1 / 6.0, 1 / 3.0, 2 / 3.0, 0.1875, 0.375, 0.75, 1.5};
// Indices into kRateBeats by falling length, from 8 beats at index 6 down to 1/12 at index 7. It
// must hold each index once, or a modulated rate could not be found or reached.
constexpr std::array kRatesSlowestFirst{6, 5, 4, 14, 3, 13, 10, 2, 12, 9, 1, 11, 8, 0, 7};
constexpr int kLastRate = kRateBeats.size() - 1;
constexpr float kShortestGate = 0.05f;
constexpr double kShortestSweep = 0.25;

// With no source routed, neither arpeggiator counts as enabled, whatever its own switch says.
bool AnySourceIsRouted(const ParamReader& in) {
  return in.Switch(kOsc1ToArp) || in.Switch(kOsc2ToArp) || in.Switch(kOsc3ToArp) || in.Switch(kSampToArp);
}

int Rounded(float value) { return static_cast<int>(std::lround(value)); }

void MapNotes(const ParamReader& in, int arp, ArpSettings& out) {
  out.list.byPitch = in.Switch(kArpIds.order[arp]);
  out.list.octaves = Rounded(in.Modulated(kArpIds.octaves[arp]));
  out.list.play = in.Switch(kArpIds.play[arp]);
  out.latch = in.Switch(kArpIds.latch[arp]);
  out.restart = in.Switch(kArpIds.restart[arp]);
  out.followMidi = in.Switch(kArpIds.followMidi[arp]);
  out.fixedNotes = in.Switch(kArpIds.fixedNotes[arp]);
  out.keyTranspose = in.Switch(kArpIds.keyTranspose[arp]);
  out.transpose = Rounded(in.Modulated(kArpIds.transpose[arp]));
  // Shape 0 defers to the plain chord parameter; a higher value overrides it.
  const int chordShape = in.Int(kArpIds.chordShape[arp]);
  out.chordShape = chordShape > 0 ? chordShape : in.Int(kArpIds.chord[arp]);
  out.velocityMode = static_cast<ArpVelocityMode>(in.Int(kArpIds.velocity[arp]));
  out.accent = in.Plain(kArpIds.accent[arp]) / 100;
}

void MapRhythm(const ParamReader& in, int arp, ArpSettings& out) {
  out.rhythm = static_cast<ArpRhythmType>(in.Int(kArpIds.pattern[arp]));
  out.euclidSteps = Rounded(in.Modulated(kArpIds.euclidSteps[arp]));
  out.euclidPulses = Rounded(in.Modulated(kArpIds.euclidPulses[arp]));
  out.euclidRotation = Rounded(in.Modulated(kArpIds.euclidRotate[arp]));
  out.restProbability = in.Added(kArpIds.rest[arp]);
  out.swing = in.Added(kArpIds.swing[arp]);
  // The floor comes after the offset is added, so modulation cannot shrink the gate to nothing.
  out.gate = std::max(in.Added(kArpIds.gate[arp]), kShortestGate);
  out.gateCurve = static_cast<ArpGateCurve>(in.Int(kArpIds.gateCurve[arp]));
}

void MapTransport(const ParamReader& in, int arp, ArpSettings& out) {
  out.rateBeats = ArpRateBeats(ArpRateIndexWithMod(in.Int(kArpIds.rate[arp]), in.Offset(kArpIds.rate[arp])));
  out.speed = in.Modulated(kArpIds.speed[arp]);
  out.startDelayMs = in.Plain(kArpIds.startDelay[arp]);
  out.loop = in.Switch(kArpIds.loop[arp]);
  out.reverse = in.Switch(kArpIds.reverse[arp]);
  out.forwardReverse = in.Switch(kArpIds.forwardReverse[arp]);
  out.randomOrder = in.Switch(kArpIds.random[arp]);
}

ArpXMorphSettings MapXMorph(const ParamReader& in) {
  // 0 selects the first arpeggiator, 1 the second, and another value both. The sweep length
  // doubles with each step of its parameter: 0.25 * 2^n, so 2 gives 1 and 5 gives 8.
  const int which = in.Int(kArpXMorphArp);
  return {.target = static_cast<ArpXMorphTarget>(in.Int(kArpXMorphTarget)),
          .amount = in.Modulated(kArpXMorph),
          .patternA = in.Int(kArpXMorphA),
          .patternB = in.Int(kArpXMorphB),
          .motion = static_cast<ArpXMorphMotion>(in.Int(kArpXMorphMotion)),
          .length = std::ldexp(kShortestSweep, in.Int(kArpXMorphLength)),
          .sync = in.Switch(kArpXMorphSync),
          .appliesTo = {which != 1, which != 0}};
}

}  // namespace

double ArpSettings::Tempo(double hostBpm) const {
  if (!sync) return tempoBpm;
  // A tempo that is NaN, infinite or at most 1 gives way to the default, since callers divide by
  // the result.
  return hostBpm > 1 && std::isfinite(hostBpm) ? hostBpm : kDefaultTempoBpm;
}

ArpStageSettings MapArpSettings(const ParamValues& values, const ModOffsets& offsets) {
  ModDestSet destsRead;
  const ParamReader in(values, offsets, destsRead);
  const bool routed = AnySourceIsRouted(in);
  ArpStageSettings settings{.xMorph = MapXMorph(in)};
  for (int arp = 0; arp < kNumArps; ++arp) {
    ArpSettings& out = settings.arp[arp];
    out.mode = static_cast<ArpMode>(in.Int(kArpIds.mode[arp]));
    out.enabled = routed && in.Switch(kArpIds.on[arp]) && out.mode != ArpMode::Off;
    // X-Morph goes by the first arpeggiator's tempo even while that one is off.
    out.sync = in.Switch(kArpIds.sync[arp]);
    out.tempoBpm = values.Get(kArpIds.tempo[arp]);
    // A disabled arpeggiator keeps the struct's defaults in the remaining fields.
    if (!out.enabled) continue;
    out.myChord = MyChordIntervals(values);
    out.list.keyChord = GetChordIntervals(ArpChordType(values), out.myChord);
    MapNotes(in, arp, out);
    MapRhythm(in, arp, out);
    MapTransport(in, arp, out);
  }
  return settings;
}

int ArpRateIndexWithMod(int rateIndex, float offset) {
  // Index 2 (half a beat) stands at place 7. An offset of 0.25 adds 14 * 0.25 = 3.5, and 10.5
  // rounds to place 11, which is index 11 or 0.1875 beats. An unknown index gets place 15 and,
  // without an offset, is clamped to the fastest rate.
  const auto place = std::ranges::find(kRatesSlowestFirst, rateIndex) - kRatesSlowestFirst.begin();
  const float moved = place + (std::isfinite(offset) ? kLastRate * offset : 0);
  return kRatesSlowestFirst[Rounded(std::clamp<float>(moved, 0, kLastRate))];
}

double ArpRateBeats(int rateIndex) { return kRateBeats[std::clamp(rateIndex, 0, kLastRate)]; }

}  // namespace kvnode
