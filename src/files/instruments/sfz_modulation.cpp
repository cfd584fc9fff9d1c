/*
 * Applies to a zone the SFZ opcodes for pitch and filter envelopes, LFOs, equaliser bands and MIDI
 * controllers. ApplySfzModulation offers the opcode to one group of settings after another, and
 * the first that takes it ends the search. Names are looked up in tables of member pointers once a
 * prefix such as "fileg" has been cut off. The result tells the caller whether the opcode is dealt
 * with, which for controllers includes some that change nothing.
 */
#include "files/instruments/sfz_region.h"

namespace {

using namespace kvnode;

// Factors from the file's seconds and percentages to the zone's milliseconds and fractions: an
// attack of 0.2 becomes 200, a sustain of 50 becomes 0.5.
constexpr float kMs = 1000, kPercent = 0.01f;

/// The first version's three LFOs take the first places, and the numbered ones the rest.
constexpr int kPitchLfo = 0, kFilterLfo = 1, kAmpLfo = 2, kFirstNumberedLfo = 3;
// For bands that the file uses without naming a frequency.
constexpr float kEqFrequenciesHz[Zone::kEqBands] = {50, 500, 5000};

// Pairs the name left after the prefix with the member it sets and the factor into that member's
// unit. As a template it lets SetField serve envelopes, LFOs and equaliser bands alike.
template <class Record>
struct FieldRow {
  std::string_view name;
  float Record::*field;
  float scale = 1;
};

constexpr FieldRow<ZoneEnvelope> kEnvelopeFields[] = {
    {"delay", &ZoneEnvelope::delayMs, kMs},        {"attack", &ZoneEnvelope::attackMs, kMs},
    {"hold", &ZoneEnvelope::holdMs, kMs},          {"decay", &ZoneEnvelope::decayMs, kMs},
    {"sustain", &ZoneEnvelope::sustain, kPercent}, {"release", &ZoneEnvelope::releaseMs, kMs},
    {"depth", &ZoneEnvelope::depthCents}};

constexpr FieldRow<ZoneLfo> kLfoFields[] = {{"freq", &ZoneLfo::rateHz},        {"delay", &ZoneLfo::delayMs, kMs},
                                            {"fade", &ZoneLfo::fadeMs, kMs},   {"pitch", &ZoneLfo::pitchCents},
                                            {"cutoff", &ZoneLfo::cutoffCents}, {"volume", &ZoneLfo::volumeDb},
                                            {"pan", &ZoneLfo::panPercent}};

constexpr FieldRow<ZoneEqBand> kEqFields[] = {
    {"freq", &ZoneEqBand::frequencyHz}, {"gain", &ZoneEqBand::gainDb}, {"bw", &ZoneEqBand::bandwidthOctaves}};

// What "depth" sets depends on the prefix: pitchCents for pitchlfo_depth, but cutoffCents for
// fillfo_depth.
constexpr struct {
  std::string_view prefix;
  int index;
  float ZoneLfo::*depth;
} kFixedLfos[] = {{"pitchlfo", kPitchLfo, &ZoneLfo::pitchCents},
                  {"fillfo", kFilterLfo, &ZoneLfo::cutoffCents},
                  {"amplfo", kAmpLfo, &ZoneLfo::volumeDb}};

// Two names for one target share one modulation, so a later gain_oncc7 replaces the depth of
// volume_oncc7.
constexpr std::pair<std::string_view, ControllerTarget> kTargets[] = {
    {"volume", ControllerTarget::VolumeDb},           {"gain", ControllerTarget::VolumeDb},
    {"pitch", ControllerTarget::PitchCents},          {"tune", ControllerTarget::PitchCents},
    {"cutoff", ControllerTarget::CutoffCents},        {"pan", ControllerTarget::PanPercent},
    {"amplitude", ControllerTarget::AmplitudePercent}};

/// SFZ moves pan from its value by 0..depth as the controller goes from 0 to 127, where the sampler's own default
/// curve would move it by -depth..depth.
constexpr std::int16_t kSfzUnipolarCurve = 0;

constexpr std::pair<std::string_view, std::int16_t ZoneCrossfade::*> kCrossfadePoints[] = {
    {"xfinloccN", &ZoneCrossfade::inLow},
    {"xfinhiccN", &ZoneCrossfade::inHigh},
    {"xfoutloccN", &ZoneCrossfade::outLow},
    {"xfouthiccN", &ZoneCrossfade::outHigh}};

/// What follows the prefix in the opcode's pattern; empty when it has another.
std::string_view After(std::string_view prefix, const SfzOpcode& opcode) {
  // The empty text matches no table row, so callers can hand the result straight to SetField.
  return opcode.pattern.starts_with(prefix) ? std::string_view(opcode.pattern).substr(prefix.size()) : "";
}

// Tells whether the table has the name. A value that is no number still counts as found and stores
// 0.
template <class Record, std::size_t kCount>
bool SetField(const FieldRow<Record> (&rows)[kCount], std::string_view name, const SfzOpcode& opcode, Record& record) {
  const auto* row = std::ranges::find(rows, name, &FieldRow<Record>::name);
  if (row != std::end(rows)) record.*row->field = opcode.Number() * row->scale;
  return row != std::end(rows);
}

/// Changes the entry that is like `fresh`, which is added when there is none and there is room.
template <class List, class Entry, class IsSame, class Change>
void ChangeEntry(List& list, const Entry& fresh, IsSame isSame, Change change) {
  // When nothing matched, `entry` points one past the last element, which is where Add puts the
  // new one. This holds as long as adding does not move the list's storage. With a full list
  // nothing changes.
  Entry* entry = std::ranges::find_if(list, isSame);
  if (entry != list.end() || list.Add(fresh)) change(*entry);
}

// Numbers without a case of their own become square waves. A value that is no number reads as 0,
// hence a triangle.
ZoneLfoWave WaveOf(int number) {
  switch (number) {
    case 0: return ZoneLfoWave::Triangle;
    case 1: return ZoneLfoWave::Sine;
    case 6: return ZoneLfoWave::SawUp;
    case 7: return ZoneLfoWave::SawDown;
    case 12: return ZoneLfoWave::SampleAndHold;
    default: return ZoneLfoWave::Square;
  }
}

bool ApplyLfo(const SfzOpcode& opcode, Zone& zone) {
  for (const auto& fixed : kFixedLfos) {
    const std::string_view name = After(fixed.prefix, opcode);
    if (name == "depth") zone.lfos[fixed.index].*fixed.depth = opcode.Number();
    if (name == "depth" || SetField(kLfoFields, name, opcode, zone.lfos[fixed.index])) return true;
  }
  const std::string_view name = After("lfoN", opcode);
  if (name.empty() || opcode.FirstIndex() < 1 || opcode.FirstIndex() > Zone::kMaxLfos) return false;
  // Numbered LFOs start behind the three fixed ones, and the last three numbers wrap round to
  // share places 0 to 2 with them: number kMaxLfos - 2 gives place 0.
  ZoneLfo& lfo = zone.lfos[(kFirstNumberedLfo + opcode.FirstIndex() - 1) % Zone::kMaxLfos];
  if (name == "wave") lfo.wave = WaveOf(opcode.Whole());
  return name == "wave" || SetField(kLfoFields, name, opcode, lfo);
}

bool ApplyEq(const SfzOpcode& opcode, Zone& zone) {
  const std::string_view name = After("eqN", opcode);
  const int band = opcode.FirstIndex() - 1;
  if (name.empty() || band < 0 || band >= Zone::kEqBands) return false;
  // A band still at its defaults gets its frequency first, so that a gain alone is enough to use
  // it. After SetField the changed gain would hide that the band was new.
  if (zone.eq[band] == ZoneEqBand()) zone.eq[band].frequencyHz = kEqFrequenciesHz[band];
  return SetField(kEqFields, name, opcode, zone.eq[band]);
}

// The two end points come first, and the file's points then join or replace them:
// amp_velcurve_64=0.5 gives (0, 0), (64, 0.5), (127, 1).
void AddVelocityPoint(const SfzOpcode& opcode, Zone& zone) {
  auto& points = zone.velocityPoints;
  if (points.empty()) {
    points.Add({0, 0});
    points.Add({127, 1});
  }
  const auto velocity = static_cast<std::uint8_t>(opcode.LastIndex());
  ChangeEntry(
      points, VelocityPoint{velocity}, [&](const VelocityPoint& point) { return point.velocity == velocity; },
      [&](VelocityPoint& point) { point.gain = std::clamp(opcode.Number(), 0.0f, 1.0f); });
  // A new point is appended, so the order by velocity has to be restored.
  std::ranges::sort(points, {}, &VelocityPoint::velocity);
}

// Returns true for a pattern that ends in a valid controller number even if no branch below
// matched, so the caller looks no further. Repeating an opcode, as a region may do with one from
// its group, changes the existing entry instead of adding a second.
bool ApplyController(const SfzOpcode& opcode, Zone& zone) {
  if (!opcode.pattern.ends_with('N') || opcode.LastIndex() >= kSamplerControllers) return false;
  const auto controller = static_cast<std::int16_t>(opcode.LastIndex());
  const auto level = static_cast<std::int16_t>(std::clamp(opcode.Whole(), 0, 127));
  const auto sameController = [&](const auto& entry) { return entry.controller == controller; };

  if (opcode.pattern == "loccN" || opcode.pattern == "hiccN") {
    ChangeEntry(zone.controllerConditions, ControllerCondition{controller}, sameController,
                [&](ControllerCondition& range) { (opcode.pattern == "loccN" ? range.low : range.high) = level; });
  }
  for (const auto& row : kCrossfadePoints) {
    if (opcode.pattern != row.first) continue;
    ChangeEntry(zone.controllerCrossfades, ControllerCrossfade{controller}, sameController,
                [&](ControllerCrossfade& fade) { fade.range.*row.second = level; });
  }
  for (const auto& row : kTargets) {
    const std::string_view name = After(row.first, opcode);
    if (name != "ccN" && name != "curveccN") continue;
    const bool unipolar = row.second == ControllerTarget::PanPercent;
    // Depth and curve are separate opcodes and may come in either order. The first one makes the
    // entry, with depth 0 or the default curve standing in until the other arrives.
    ChangeEntry(
        zone.controllerModulations,
        ControllerModulation{controller, row.second, 0, unipolar ? kSfzUnipolarCurve : std::int16_t{-1}},
        [&](const ControllerModulation& entry) { return sameController(entry) && entry.target == row.second; },
        [&](ControllerModulation& entry) {
          if (name == "ccN") entry.depth = opcode.Number();
          if (name == "curveccN") entry.curve = std::clamp(opcode.Whole(), -1, Instrument::kMaxCurves);
        });
  }
  // A zone holds one such controller, so a later ampeg_attack_oncc replaces both the number and
  // the time.
  if (opcode.pattern == "ampegattackccN") {
    zone.attackController = controller;
    zone.attackByControllerMs = opcode.Number() * kMs;
  }
  if (opcode.pattern == "ampvelcurveN") AddVelocityPoint(opcode, zone);
  return true;
}

}  // namespace

bool ApplySfzModulation(const SfzOpcode& opcode, Zone& zone) {
  return SetField(kEnvelopeFields, After("pitcheg", opcode), opcode, zone.pitchEnvelope) ||
         SetField(kEnvelopeFields, After("fileg", opcode), opcode, zone.filterEnvelope) || ApplyLfo(opcode, zone) ||
         ApplyEq(opcode, zone) || ApplyController(opcode, zone);
}
