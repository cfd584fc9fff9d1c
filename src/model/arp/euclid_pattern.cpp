#include "model/arp/euclid_pattern.h"

#include <algorithm>

namespace {

/// A number of equal runs of places.
struct Groups {
  unsigned bits;
  int length;
  int count;
};

/// Bjorklund's construction: the remainder is dealt out to the leading groups until at most one of it is left.
unsigned SpreadPulses(int steps, int pulses) {
  Groups leading{1, 1, pulses}, remainder{0, 1, steps - pulses};
  while (leading.count > 0 && remainder.count > 1) {
    const int pairs = std::min(leading.count, remainder.count);
    const Groups joined{leading.bits | remainder.bits << leading.length, leading.length + remainder.length, pairs};
    if (leading.count > pairs) remainder = leading;
    remainder.count -= pairs;
    leading = joined;
  }
  unsigned bits = 0;
  int place = 0;
  for (const Groups& groups : {leading, remainder})
    for (int i = 0; i < groups.count; ++i, place += groups.length) bits |= groups.bits << place;
  return bits;
}

}  // namespace

std::bitset<kMaxEuclidSteps> EuclidPattern(int steps, int pulses, int rotation) {
  steps = std::clamp(steps, 1, kMaxEuclidSteps);
  const unsigned bits = SpreadPulses(steps, std::clamp(pulses, 0, steps));
  std::bitset<kMaxEuclidSteps> pattern;
  for (int i = 0; i < steps; ++i) pattern[i] = bits >> (rotation % steps + steps + i) % steps & 1;
  return pattern;
}
