#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

/// The lanes of a pattern that can be held within a window, in the order in which they are saved.
enum ArpRangeLane {
  kArpRangeVelocity,
  kArpRangeGate,
  kArpRangeChance,
  kArpRangePitch,
  kArpRangeMod1,
  kArpRangeDelay = kArpRangeMod1 + 4,
  kNumArpRangeLanes
};

/// The window of a lane: two lines from the pattern's first step to its last, in 255ths of the lane's height. The low
/// line is measured from the bottom and the high one from the top, so all zeros is no limit.
struct alignas(4) ArpLaneRange {
  uint8_t lowStart = 0, lowEnd = 0, highStart = 0, highEnd = 0;

  bool IsFull() const { return *this == ArpLaneRange{}; }

  /// The lower and the upper limit, 0..1, at `position` (0..1) along the pattern. The lines may cross.
  std::pair<float, float> LimitsAt(float position) const {
    const float low = (lowStart + (lowEnd - lowStart) * position) / 255;
    const float high = 1 - (highStart + (highEnd - highStart) * position) / 255;
    return {std::min(low, high), std::max(low, high)};
  }

  bool operator==(const ArpLaneRange&) const = default;
};
