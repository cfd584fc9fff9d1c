#include "engine/sampler/notes/zone_selector.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace kvnode {
namespace {

constexpr int kMostStandIns = 32;

// Release zones never fit here, and of the Legato and First triggers just one fits a given note.
bool TriggerFits(const Zone& zone, const ZoneSelector::Query& query) {
  if (zone.previousKey >= 0 && zone.previousKey != query.previousKey) return false;
  return zone.trigger == ZoneTrigger::Attack ||
         zone.trigger == (query.legato ? ZoneTrigger::Legato : ZoneTrigger::First);
}

int KeyDistance(const Zone& zone, int key) { return std::max({zone.lowKey - key, key - zone.highKey, 0}); }

/// The first of the zones of lowest rank; a zone ranked INT_MAX does not count.
template <class Rank>
ZoneList BestZones(std::span<const Zone> zones, Rank rankOf) {
  ZoneList best;
  // One below INT_MAX, so that a zone ranked INT_MAX is passed over even when nothing else has
  // been found.
  int bestRank = INT_MAX - 1;
  for (int i = 0; i < std::ssize(zones); ++i) {
    const int rank = rankOf(zones[i]);
    if (rank > bestRank) continue;
    if (rank < std::exchange(bestRank, rank)) best.Clear();
    if (best.size() < kMostStandIns) best.Add(i);
  }
  return best;
}

}  // namespace

void ZoneSelector::ResetRoundRobins() {
  roundRobin_.Reset();
  releaseTurn_ = 0;
}

ZoneChoice ZoneSelector::ChoiceFor(int articulation) const {
  const int section = context_.orchestra.section;
  return {.section = section,
          .articulations = PickArticulationMask(Zones(), section, articulation, context_.settings.keyExtend),
          .seating = {context_.content.soloSections, context_.content.mutedSections}};
}

// True only when the key does nothing but switch. A switch key that also has zones is remembered
// too, but returns false so that the caller goes on to play it.
bool ZoneSelector::TakeKeySwitch(int key) {
  const auto& sets = context_.Zones().keySwitches;
  if (key >= kSamplerKeys || std::ranges::none_of(sets, [&](const KeySwitchSet& set) { return set.keys[key]; }))
    return false;
  lastKeySwitch_ = key;
  return context_.Zones().ZonesOnKey(key).empty();
}

// One switch key is remembered for all sections; a section whose set does not hold it uses its
// default.
int ZoneSelector::CurrentKeyswitch(int section) const {
  const KeySwitchSet& set = context_.Zones().KeySwitchesOf(section);
  return lastKeySwitch_ >= 0 && set.keys[lastKeySwitch_] ? lastKeySwitch_ : set.defaultKey;
}

bool ZoneSelector::ZoneControllersMatch(const Zone& zone) const {
  return std::ranges::all_of(zone.controllerConditions, [this](const ControllerCondition& condition) {
    if (!SamplerContext::IsController(condition.controller)) return true;
    const int value = context_.controllers[condition.controller];
    return value >= condition.low && value <= condition.high;
  });
}

bool ZoneSelector::MeetsConditions(const Zone& zone, const ZoneChoice& choice) const {
  return ZoneMatches(zone, choice) && ZoneControllersMatch(zone) &&
         (zone.keySwitch < 0 || zone.keySwitch == CurrentKeyswitch(zone.section));
}

// The upper bound of the random range is open, so zones with 0 to 0.5 and 0.5 to 1 never both
// answer the same draw.
bool ZoneSelector::Answers(const Zone& zone, const Query& query, float chance) const {
  return zone.HoldsKey(query.key) && zone.HoldsVelocity(query.velocity) && MeetsConditions(zone, query.choice) &&
         chance >= zone.randomLow && chance < zone.randomHigh;
}

const ZoneSelector::Groups& ZoneSelector::Candidates(const Query& query, bool grouped) {
  roundRobin_.BeginPass();
  // One draw serves the whole scan: zones that share out the random range must be judged by the
  // same number.
  const float chance = context_.random.NextUnit();
  Groups& groups = candidates_;
  groups.Clear();
  for (const int i : context_.Zones().ZonesOnKey(query.key)) {
    const Zone& zone = Zones()[i];
    // `IsTurnOf` comes last because asking it can move the group's sequence on, which a zone that
    // fails the other tests must not do.
    if (!Answers(zone, query, chance) || !TriggerFits(zone, query) || !roundRobin_.IsTurnOf(zone)) continue;
    const int number = grouped ? zone.rrGroup : 0;
    Group* group = std::ranges::find(groups, number, &Group::number);
    // A new group lands where `find` returned the end, so `group` points at it after `Add`. If
    // `Add` refuses, the zone is left out.
    if (group != groups.end() || groups.Add({number, {}})) group->zones.Add(i);
  }
  return groups;
}

int ZoneSelector::Nearest(const Query& query, bool locked) {
  const auto mayExtend = [&](const Zone& zone) {
    const bool plain = zone.trigger == ZoneTrigger::Attack && zone.previousKey < 0;
    return !zone.noExtend && (locked ? zone.trigger != ZoneTrigger::Release : plain);
  };
  const ZoneList fitting = BestZones(Zones(), [&](const Zone& zone) {
    if (!mayExtend(zone) || !MeetsConditions(zone, query.choice)) return INT_MAX;
    // Key distance outweighs velocity: one key away with the wrong velocity ranks 3, two keys away
    // with the right one ranks 4.
    return 2 * KeyDistance(zone, query.key) + !zone.HoldsVelocity(query.velocity);
  });
  if (fitting.size() == 1) return fitting[0];
  if (!fitting.empty())
    return fitting[locked ? context_.orchestra.lockVariation % fitting.size()
                          : context_.random.NextIndex(fitting.size())];

  // Any zone is better than silence, but not for one share of a blend, nor from a section that is muted.
  if (query.choice.required != 0 || query.choice.excluded != 0 || !query.choice.seating.Plays(query.choice.section))
    return -1;
  // Velocity, controllers and key switch no longer count here, only distance, and the first zone
  // listed wins a tie.
  const ZoneList any = BestZones(Zones(), [&](const Zone& zone) {
    return mayExtend(zone) && query.choice.seating.Plays(zone.section) ? KeyDistance(zone, query.key) : INT_MAX;
  });
  return any.empty() ? -1 : any[0];
}

ZoneList ZoneSelector::ReleaseZones(const Query& query) {
  const float chance = context_.random.NextUnit();
  ZoneList found;
  for (const int i : context_.Zones().ZonesOnKey(query.key))
    if (Zones()[i].trigger == ZoneTrigger::Release && Answers(Zones()[i], query, chance)) found.Add(i);

  // A group's zones take their turns in the order of their places in the sequence, then of the list: a layer that
  // the file lists out of order still plays its first place beside the first place of the others.
  ZoneList due;
  // By reference, since `before` settles equal positions by the element's address within `found`,
  // which a copy would not have.
  for (const int& index : found) {
    const Zone& zone = Zones()[index];
    const auto inGroup = [&](int other) { return Zones()[other].rrGroup == zone.rrGroup; };
    const auto before = [&](const int& other) {
      const int position = Zones()[other].sequencePosition;
      return inGroup(other) &&
             (position < zone.sequencePosition || (position == zone.sequencePosition && &other < &index));
    };
    const auto place = std::ranges::count_if(found, before);
    // With three zones in the group and a turn of 4, the zone with 4 % 3 = 1 others before it
    // plays. The zone counts itself, so the divisor is at least 1.
    if (zone.rrGroup == 0 || place == releaseTurn_ % std::ranges::count_if(found, inGroup)) due.Add(index);
  }
  // One counter serves all groups and keys, and a key-up that finds no zone leaves it alone.
  if (!found.empty()) ++releaseTurn_;
  return due;
}

// Takes the first match on the key and ignores random ranges and sequence turns, so it can be
// asked repeatedly without moving a rotation.
int ZoneSelector::SustainZone(Query query) const {
  query.choice.articulations = 1u << static_cast<int>(Articulation::Long);
  const std::span<const int> onKey = context_.Zones().ZonesOnKey(query.key);
  const auto found = std::ranges::find_if(onKey, [&](int index) {
    const Zone& zone = Zones()[index];
    return zone.HoldsKey(query.key) && zone.HoldsVelocity(query.velocity) && zone.trigger != ZoneTrigger::Release &&
           MeetsConditions(zone, query.choice);
  });
  return found == onKey.end() ? -1 : *found;
}

}  // namespace kvnode
