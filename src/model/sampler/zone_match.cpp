/*
 * Decides which zones serve a section and an articulation, and what stands in when none does. The
 * searches go through the zones in list order, so the first fitting zone wins, and a zone with a
 * negative section fits every section.
 */
#include "model/sampler/zone_match.h"

#include <algorithm>

namespace kvnode {
namespace {

constexpr int kSeatedSections = 32;
// One row per articulation, in the order of the enum, tried from left to right: Staccato (1) falls
// back on Accent, then Pizzicato, then Long.
constexpr int kArticulationFallbacks[kNumArticulations][3] = {{4, 3, 1}, {4, 2, 0}, {1, 4, 0}, {0, 4, 1}, {1, 0, 3}};

// The mask has 8 bits; `& 7` keeps the shift within them.
unsigned BitOf(int articulation) { return 1u << (articulation & 7); }

bool IsInSection(const Zone& zone, int section) { return zone.section < 0 || zone.section == section; }

int FindZone(std::span<const Zone> zones, int section, unsigned articulations) {
  const auto found = std::ranges::find_if(
      zones, [&](const Zone& zone) { return IsInSection(zone, section) && (zone.articulationMask & articulations); });
  return found == zones.end() ? -1 : static_cast<int>(found - zones.begin());
}

}  // namespace

bool Seating::Plays(int section) const {
  // A zone for every section (-1) has no bit, so it plays even while others are soloed.
  if (section < 0 || section >= kSeatedSections) return true;
  const std::uint32_t bit = 1u << section;
  // Solo goes before mute: a section that is both still plays.
  return solo != 0 ? (solo & bit) != 0 : (muted & bit) == 0;
}

bool ZoneMatches(const Zone& zone, const ZoneChoice& choice) {
  const unsigned serves = zone.articulationMask;
  return IsInSection(zone, choice.section) && (serves & choice.articulations) != 0 &&
         (choice.required == 0 || (serves & choice.required) != 0) && (serves & choice.excluded) == 0 &&
         choice.seating.Plays(zone.section);
}

unsigned PickArticulationMask(std::span<const Zone> zones, int section, int articulation, bool fallBack) {
  // Without the fallback the bit is returned even if no zone serves it, and then nothing matches.
  if (!fallBack || FindZone(zones, section, BitOf(articulation)) >= 0) return BitOf(articulation);
  for (const int other : kArticulationFallbacks[std::clamp(articulation, 0, kNumArticulations - 1)])
    if (FindZone(zones, section, BitOf(other)) >= 0) return BitOf(other);
  return kAllArticulations;
}

int FindZoneForSection(std::span<const Zone> zones, int section, int articulation) {
  const int serving = FindZone(zones, section, BitOf(articulation));
  return serving >= 0 ? serving : FindZone(zones, section, kAllArticulations);
}

}  // namespace kvnode
