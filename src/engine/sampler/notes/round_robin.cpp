/*
 * Keeps a small state for each round-robin group and derives from it which variation sounds next.
 * `IsTurnOf` steps a group's sequence at most once between two calls of `BeginPass`, while `Pick`
 * counts, draws or shuffles without regard to passes. Group numbers 4096 apart share one state.
 */
#include "engine/sampler/notes/round_robin.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace kvnode {
namespace {

constexpr float kPauseSeconds = 0.25f;

}  // namespace

void RoundRobin::Reset() {
  if (pass_ != 0) std::ranges::fill(groups_, Group());
  pass_ = 0;
}

bool RoundRobin::IsTurnOf(const Zone& zone) {
  if (zone.sequenceLength < 2) return true;
  Group& group = GroupOf(zone.rrGroup);
  // The first zone asked in a pass moves the group on. With a length of 3, the fourth step gives
  // (4 - 1) % 3 + 1 = 1 again.
  if (std::exchange(group.lastPass, pass_) != pass_) ++group.sequenceSteps;
  return static_cast<int>((group.sequenceSteps - 1) % zone.sequenceLength) + 1 == zone.sequencePosition;
}

int RoundRobin::Pick(int number, int count, RoundRobinMode mode, bool sounding) {
  Group& group = GroupOf(number);
  if (mode == RoundRobinMode::Random) return context_.random.NextIndex(count);
  if (mode == RoundRobinMode::Shuffle && count >= 2) return Shuffle(group, count);
  if (mode == RoundRobinMode::Keyup) {
    const auto pause = static_cast<float>(context_.clock - std::exchange(group.lastPlayed, context_.clock));
    if (!sounding && pause >= Max(context_.sampleRate, 8000) * kPauseSeconds) group.picks = 0;
  }
  return static_cast<int>(group.picks++ % count);
}

int RoundRobin::Shuffle(Group& group, int count) {
  const std::uint64_t all = ~std::uint64_t{0} >> (kMaxVariations - count);
  group.bag &= all;
  if (group.bag == 0) {
    group.bag = all;
    // Of 2 or 3 variations the latest is barred, of 4 the latest two, from 5 on the latest three,
    // so a refilled bag is never empty.
    for (int i = 0; i < std::clamp(count - 2, 1, kRemembered); ++i)
      if (group.recent[i] >= 0) group.bag &= ~(std::uint64_t{1} << group.recent[i]);
  }
  std::uint64_t rest = group.bag;
  // Each skip clears the lowest set bit: from 1101, one skip leaves 1100 and the pick is 2.
  for (int skipped = context_.random.NextIndex(std::popcount(rest)); skipped > 0; --skipped) rest &= rest - 1;
  const int pick = std::countr_zero(rest);
  group.bag &= ~(std::uint64_t{1} << pick);
  group.recent = {static_cast<std::int8_t>(pick), group.recent[0], group.recent[1]};
  return pick;
}

}  // namespace kvnode
