#pragma once

#include <cstdint>
#include <span>

#include "model/sampler/zone.h"

// The rules of section and articulation, which the engine plays by and the editor shows.
namespace kvnode {

/// Bit n of either mask stands for section n.
struct Seating {
  std::uint32_t solo = 0, muted = 0;

  bool Plays(int section) const;
};

/// Which zones may play.
struct ZoneChoice {
  int section = 0;
  unsigned articulations = kAllArticulations;
  unsigned required = 0;  ///< Unless 0, a zone must serve one of these articulations too,
  unsigned excluded = 0;  ///< and none of these.
  Seating seating;
};

bool ZoneMatches(const Zone& zone, const ZoneChoice& choice);

/// The bit of the articulation. With `fallBack`, and when no zone of the section serves it, the bit of the most
/// similar one that some zone does, or all bits.
unsigned PickArticulationMask(std::span<const Zone> zones, int section, int articulation, bool fallBack);

/// The first zone of the section that serves the articulation, else the first of the section, else -1.
/// The window does not ask it before redrawing the sampler's wave after a change of articulation: every new zone list
/// is told to the window as it is installed (`EditorListener::SamplerZonesChanged`), which redraws the wave.
int FindZoneForSection(std::span<const Zone> zones, int section, int articulation);

}  // namespace kvnode
