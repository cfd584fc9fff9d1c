#pragma once

#include <array>
#include <bitset>

#include "engine/voice/lanes.h"
#include "engine/voice/mod_slots.h"

namespace kvnode {

/// What the routes of a voice group add up to, per destination slot and lane, in units of a control's full travel.
/// The sums are those of the last sample rendered, or of the note's start; they are always finite, and exactly 0 for
/// a slot without routes. The voice matrix writes them, and every part of a voice reads its own slots.
struct LaneModSums {
  alignas(32) std::array<std::array<float, kGroupLanes>, slot::kCount> sums{};
  std::bitset<slot::kCount> routed;

  float At(int slot, int lane) const { return sums[slot][lane]; }
  bool IsRouted(int slot) const { return routed[slot]; }
};

}  // namespace kvnode
