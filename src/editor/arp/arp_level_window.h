#pragma once

#include <array>

#include "model/arp/arp_lane_range.h"
#include "ui/geometry.h"

namespace editor {

/// The two lines of a lane's window across the lane: [0] the low one, [1] the high one, each from left to right.
std::array<std::array<ui::Point, 2>, 2> LevelLines(const ArpLaneRange& window, const ui::Rect& lane);
/// Sets one end, 0..1 of the lane's height: 0 and 1 the low line's left and right, 2 and 3 the high line's.
void SetLevel(ArpLaneRange& window, int index, float value);

}  // namespace editor
