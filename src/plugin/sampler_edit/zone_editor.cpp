/*
 * Changes and queries the sampler's zones on behalf of the editor. Setters bring their values into
 * range and go through `Change`, which edits only if the list still has the version that the
 * caller's reference carries. Queries work on the published set, and hold on to it while they look
 * at its zones. Whether a zone counts as playing is decided from the section and articulation
 * parameters, the soloed and muted sections, and the key switch and controller values that the
 * engine reports.
 */
#include "plugin/sampler_edit/zone_editor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "files/library/wavetable_library.h"
#include "plugin/audio/renderer.h"
#include "plugin/host/plugin.h"
#include "plugin/session/saved_zones.h"
#include "plugin/session/session.h"
#include "plugin/undo/undo_history.h"

namespace {

constexpr int kMostGroups = 1048576;
constexpr double kMostTuneCents = 4800, kMostGain = 8;
constexpr double kStep = 1.0 / 127;

// Needed ahead of `std::clamp`, which passes NaN through. An infinite value also becomes the
// fallback, not the nearest limit.
double Finite(double x, double otherwise = 0) { return std::isfinite(x) ? x : otherwise; }

}  // namespace

// Reads back the exclusive top that `SetZoneVelocityRange` stores: 101/127 gives 100, a value just
// under 1 gives 126, and 1 gives 127.
int UnitToMidi127(double x) {
  if (x >= 1) return 127;
  return std::clamp(static_cast<int>(std::round(Finite(x) * 127)) - 1, 0, 127);
}

// Does nothing, and does not tell the caller, when the index is negative or past the end or the
// list has another version.
void ZoneEditor::Change(ZoneRef zone, const std::function<void(kvnode::Zone&)>& change) {
  if (zone.index < 0) return;
  // The version is tested where the edit holds the list, so that a load which replaces it meanwhile cannot slip in.
  parts_.engine.Inputs().sampler.EditAt(zone.listVersion, [&](kvnode::Instrument& instrument) {
    // The index is tested against the list being edited, not one the caller saw earlier.
    if (zone.index < std::ssize(instrument.zones)) change(instrument.zones[zone.index]);
  });
}

void ZoneEditor::SetZoneKeyRange(ZoneRef zone, int a, int b) {
  a = std::clamp(a, 0, 127), b = std::clamp(b, 0, 127);
  Change(zone, [&](kvnode::Zone& z) {
    z.lowKey = std::min(a, b);
    z.highKey = std::max(a, b);
  });
}

// The bounds may come in either order. Velocities 64 to 100 are stored as 64/127 up to 101/127,
// the step after the top, and a non-finite bound opens its side of the range.
void ZoneEditor::SetZoneVelocityRange(ZoneRef zone, double a, double b) {
  a = std::clamp(Finite(a), 0.0, 1.0), b = std::clamp(Finite(b, 1), 0.0, 1.0);
  double low = std::round(std::min(a, b) * 127) / 127;
  const double top = std::round(std::max(a, b) * 127);
  // For a top of 126 this reaches 1, which is reserved for 127. The value just below is taken as a
  // float because the field is one; the nearest double would round back to 1.
  double high = std::min(1.0, (top + 1) / 127);
  // Below 127 the top stays exclusive, just short of 1.
  if (top < 127 && high >= 1) high = std::nextafter(1.0f, 0.0f);
  if (low >= high) high = std::min(low + kStep, 1.0);
  low = std::min(low, high);
  Change(zone, [&](kvnode::Zone& z) {
    z.velLow = static_cast<float>(low);
    z.velHigh = static_cast<float>(high);
  });
}

void ZoneEditor::SetZoneRoot(ZoneRef zone, int key) {
  Change(zone, [&](kvnode::Zone& z) { z.rootKey = std::clamp(key, 0, 127); });
}

void ZoneEditor::SetZoneRoundRobin(ZoneRef zone, int group) {
  Change(zone, [&](kvnode::Zone& z) { z.rrGroup = std::clamp(group, 0, kMostGroups); });
}

void ZoneEditor::SetZoneTune(ZoneRef zone, double cents) {
  Change(zone, [&](kvnode::Zone& z) {
    z.tuneCents = static_cast<float>(std::clamp(Finite(cents), -kMostTuneCents, kMostTuneCents));
  });
}

void ZoneEditor::SetZoneGain(ZoneRef zone, double gain) {
  Change(zone, [&](kvnode::Zone& z) { z.gain = static_cast<float>(std::clamp(Finite(gain, 1), 0.0, kMostGain)); });
}

void ZoneEditor::SetZonePan(ZoneRef zone, double pan) {
  Change(zone, [&](kvnode::Zone& z) { z.pan = static_cast<float>(std::clamp(Finite(pan), -1.0, 1.0)); });
}

void ZoneEditor::SetZoneNoExtend(ZoneRef zone, bool on) {
  Change(zone, [&](kvnode::Zone& z) { z.noExtend = on; });
}

// The name is moved into the zone, so the change must not run twice.
void ZoneEditor::SetZoneName(ZoneRef zone, std::string name) {
  Change(zone, [&](kvnode::Zone& z) { z.name = std::move(name); });
}

// The `::` picks the free function; without it the name would find this method.
void ZoneEditor::SetZoneSound(ZoneRef zone, const ZoneSettingsRecord& sound) {
  Change(zone, [&](kvnode::Zone& z) { ::SetZoneSound(z, sound); });
}

// True only when a zone was really removed. The zones behind it move down by one, so indices taken
// earlier no longer fit.
bool ZoneEditor::EraseSamplerZone(ZoneRef zone) {
  bool erased = false;
  if (zone.index < 0) return false;
  parts_.engine.Inputs().sampler.EditAt(zone.listVersion, [&](kvnode::Instrument& instrument) {
    if (zone.index >= std::ssize(instrument.zones)) return;
    instrument.zones.erase(instrument.zones.begin() + zone.index);
    erased = true;
  });
  return erased;
}

// Copies the published list even while a load runs; the result is true in every case.
bool ZoneEditor::TryCopyZones(std::vector<kvnode::Zone>& zones) {
  zones = parts_.engine.Inputs().sampler.Published()->zones;
  return true;
}

int ZoneEditor::ListVersion() { return parts_.engine.Inputs().sampler.Published()->listVersion; }

int ZoneEditor::EditGeneration() { return parts_.engine.Inputs().sampler.Published()->editGeneration; }

// The articulation is picked from the zones passed in, so pass the same list that the choice is
// then tested on.
kvnode::ZoneChoice ZoneEditor::ChoiceNow(const std::vector<kvnode::Zone>& zones) {
  kvnode::SamplerContent& content = parts_.engine.Inputs().sampler;
  const int section = parts_.plugin.Params().GetInt(kSampSection);
  return {
      .section = section,
      .articulations = kvnode::PickArticulationMask(zones, section, parts_.plugin.Params().GetInt(kSampArticul), true),
      .seating = {content.soloSections, content.mutedSections}};
}

std::shared_ptr<const kvnode::ZoneSet> ZoneEditor::ZoneSnapshot() { return parts_.engine.Inputs().sampler.Published(); }

// Also asks for the controller conditions, which `ChosenNow` leaves out: a zone limited to
// controller values 64 to 127 is chosen but does not match while the controller stands at 20.
std::vector<bool> ZoneEditor::MatchingNow(const kvnode::ZoneSet& set) { return ZonesNow(set, true); }

std::vector<bool> ZoneEditor::ChosenNow(const kvnode::ZoneSet& set) { return ZonesNow(set, false); }

std::vector<bool> ZoneEditor::ZonesNow(const kvnode::ZoneSet& set, bool withControllers) {
  const kvnode::ZoneChoice choice = ChoiceNow(set.zones);
  std::vector<bool> taken(set.zones.size());
  for (size_t i = 0; i < set.zones.size(); ++i) {
    const kvnode::Zone& zone = set.zones[i];
    taken[i] = kvnode::ZoneMatches(zone, choice) &&
               (withControllers ? PlaysWithLiveSwitches(set, zone) : PlaysWithKeySwitch(set, zone));
  }
  return taken;
}

bool ZoneEditor::ZoneMatchesNow(int zone) {
  const auto set = parts_.engine.Inputs().sampler.Published();
  if (zone < 0 || zone >= std::ssize(set->zones)) return false;
  const kvnode::Zone& candidate = set->zones[zone];
  return kvnode::ZoneMatches(candidate, ChoiceNow(set->zones)) && PlaysWithLiveSwitches(*set, candidate);
}

bool ZoneEditor::ZoneChosenNow(int zone) {
  const auto set = parts_.engine.Inputs().sampler.Published();
  if (zone < 0 || zone >= std::ssize(set->zones)) return false;
  const kvnode::Zone& candidate = set->zones[zone];
  return kvnode::ZoneMatches(candidate, ChoiceNow(set->zones)) && PlaysWithKeySwitch(*set, candidate);
}

// Nothing when there are no zones or a load runs; an empty set means that there are zones but none
// plays now.
std::optional<KeySet> ZoneEditor::MappedKeys() {
  const auto set = parts_.engine.Inputs().sampler.Published();
  if (set->zones.empty() || IsBusy()) return std::nullopt;
  const kvnode::ZoneChoice choice = ChoiceNow(set->zones);
  KeySet keys;
  for (const kvnode::Zone& zone : set->zones) {
    if (!kvnode::ZoneMatches(zone, choice) || !PlaysWithLiveSwitches(*set, zone)) continue;
    const int low = std::clamp(zone.lowKey, 0, 127), high = std::clamp(zone.highKey, 0, 127);
    // Keys 60 to 72: shifting the full set right by 115 leaves 13 bits, and shifting left by 60
    // puts them on bits 60 to 72.
    if (low <= high) keys |= ~KeySet() >> static_cast<size_t>(127 - (high - low)) << static_cast<size_t>(low);
  }
  return keys;
}

int ZoneEditor::EraseMatchingZones(int key) {
  if (IsBusy()) return 0;
  int erased = 0;
  parts_.engine.Inputs().sampler.Edit([&](kvnode::Instrument& instrument) {
    // Worked out before the erasing starts, because `erase_if` moves zones about while it runs and
    // the articulation depends on the whole list.
    const kvnode::ZoneChoice choice = ChoiceNow(instrument.zones);
    erased = static_cast<int>(std::erase_if(instrument.zones, [&](const kvnode::Zone& zone) {
      return zone.HoldsKey(key) && kvnode::ZoneMatches(zone, choice) && PlaysWithLiveSwitches(instrument, zone);
    }));
  });
  return erased;
}

// The key switch and the controllers as the audio thread last saw them, so that a zone behind another switch or
// outside its controller range does not count as playing.
bool ZoneEditor::PlaysWithLiveSwitches(const kvnode::Instrument& instrument, const kvnode::Zone& zone) {
  const kvnode::SamplerReadouts& live = parts_.engine.Readouts().sampler;
  for (const kvnode::ControllerCondition& condition : zone.controllerConditions) {
    // A controller number outside the table does not restrict the zone, and must not index the
    // readouts.
    if (condition.controller < 0 || condition.controller >= kvnode::kSamplerControllers) continue;
    const int value = live.controllers[condition.controller];
    if (value < condition.low || value > condition.high) return false;
  }
  return PlaysWithKeySwitch(instrument, zone);
}

bool ZoneEditor::PlaysWithKeySwitch(const kvnode::Instrument& instrument, const kvnode::Zone& zone) {
  const kvnode::SamplerReadouts& live = parts_.engine.Readouts().sampler;
  if (zone.keySwitch < 0) return true;
  const kvnode::KeySwitchSet& switches = instrument.KeySwitchesOf(zone.section);
  // Copied once, so that the tests and the use below see the same key even if the readout changes
  // in between.
  const int last = live.lastKeySwitch;
  // A last key that is no switch of this zone's section falls back to the default: with switches
  // 36 and 37, default 36 and last key 24, the zones on 36 play.
  const int current = last >= 0 && last < kvnode::kSamplerKeys && switches.keys[last] ? last : switches.defaultKey;
  return zone.keySwitch == current;
}

// The zone with the narrowest key range wins, the first one on a tie: 60 to 63 beats 0 to 127.
// Section, articulation and switches are not considered, and zones without frames are skipped. -1
// when none fits or a load runs.
int ZoneEditor::FindZoneForNote(int note, int velocity) {
  if (IsBusy()) return -1;
  const float unit = static_cast<float>(std::clamp(velocity, 1, 127)) / 127;
  const auto set = parts_.engine.Inputs().sampler.Published();
  int best = -1;
  for (int i = 0; i < std::ssize(set->zones); ++i) {
    const kvnode::Zone& zone = set->zones[i];
    if (!zone.HoldsKey(note) || !zone.HoldsVelocity(unit) || zone.FrameCount() < 1) continue;
    const auto span = [&](int index) { return set->zones[index].highKey - set->zones[index].lowKey; };
    if (best < 0 || zone.highKey - zone.lowKey < span(best)) best = i;
  }
  return best;
}

bool ZoneEditor::IsBusy() { return parts_.audio.Conditions().samplesLoading; }

// Narrower than `IsBusy`: the load must also have a job pending for the sampler.
bool ZoneEditor::ZonesLoading() { return IsBusy() && parts_.sound.Jobs().Pending(LoadTarget::Sampler); }

std::pair<int, int> ZoneEditor::LoadCounts() {
  const kvnode::SamplerContent::LoadCounters& counters = parts_.engine.Inputs().sampler.loadCounters;
  return {counters.done, counters.total};
}

// True means only that the outline was asked for; `ReadStreamOverview` fetches it once it is
// there.
bool ZoneEditor::RequestStreamOverview(int zone, int points, std::int64_t first, std::int64_t end) {
  kvnode::SamplerContent& content = parts_.engine.Inputs().sampler;
  const auto set = content.Published();
  if (zone < 0 || zone >= std::ssize(set->zones) || !set->zones[zone].IsStreamed()) return false;
  content.Overview().Request(set->zones[zone].streamSample, first, end, points);
  return true;
}

bool ZoneEditor::ReadStreamOverview(int zone, std::vector<float>& minimum, std::vector<float>& maximum,
                                    std::int64_t& length, std::int64_t& first, std::int64_t& last) {
  kvnode::SamplerContent& content = parts_.engine.Inputs().sampler;
  const auto set = content.Published();
  if (zone < 0 || zone >= std::ssize(set->zones) || !set->zones[zone].IsStreamed()) return false;
  const std::optional<kvnode::SampleOutline> outline = content.Overview().Read();
  // The outline may still be that of another sample asked for earlier. Only the sample is
  // compared, not the range, so the caller must go by the `first` and `last` it gets back. On
  // false the outputs stay untouched.
  if (!outline || outline->sample != set->zones[zone].streamSample) return false;
  minimum = outline->minimum;
  maximum = outline->maximum;
  first = outline->first;
  last = outline->end;
  length = outline->sample->FrameCount();
  return true;
}
