/*
 * Sorts copies by pitch or position and numbers their clusters upwards from the lowest copy. Pitch
 * clusters split at the widest gaps, position clusters at quarters of the sorted order.
 */
#include "engine/voice/spectral/unison_clusters.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kvnode {
namespace {

constexpr float kTurnsWideCents = 250, kTurnsNarrowCents = 150;
constexpr float kSmallestPitchGapCents = 150, kSmallestPositionGapFrames = 0.25f;
constexpr float kStandingIncrement = 1e-12f;

using Order = std::array<int, kMaxUnisonCopies>;

/// The copies from the lowest key to the highest; those with equal keys in their own order.
Order SortedBy(std::span<const float> keys) {
  Order order;
  std::iota(order.begin(), order.end(), 0);
  std::ranges::sort(std::span(order).first(keys.size()), {}, [keys](int copy) { return std::pair(keys[copy], copy); });
  return order;
}

// A copy that stands still has no pitch to compare, so its gap counts as 0 instead of dividing by
// zero.
float CentsBetween(float low, float high) { return low > kStandingIncrement ? 1200 * std::log2(high / low) : 0; }

}  // namespace

bool IsWideStack(std::span<const float> increments, bool wasWide) {
  const auto [lowest, highest] = std::ranges::minmax(increments);
  // A spread of 200 cents stays wide if it was wide and narrow if it was narrow.
  return CentsBetween(lowest, highest) > (wasWide ? kTurnsNarrowCents : kTurnsWideCents);
}

UnisonClusters ClusterByPitch(std::span<const float> increments) {
  const Order order = SortedBy(increments);
  const int count = static_cast<int>(increments.size());
  std::array<float, kMaxUnisonCopies> gapBelow{};
  for (int rank = 1; rank < count; ++rank)
    gapBelow[rank] = CentsBetween(increments[order[rank - 1]], increments[order[rank]]);

  UnisonClusters clusters{};
  for (int split = 1; split < kMaxClusters; ++split) {
    const auto widest = std::ranges::max_element(gapBelow);
    if (*widest <= kSmallestPitchGapCents) break;
    *widest = 0;
    // Raising all copies above the gap keeps the numbers in order of pitch, whichever gap is split
    // first. Copies at 0, 10, 400 and 410 cents split once, into clusters 0, 0, 1 and 1.
    for (auto rank = widest - gapBelow.begin(); rank < count; ++rank) ++clusters[order[rank]];
  }
  return clusters;
}

UnisonClusters ClusterByPosition(std::span<const float> positions, int frameCount) {
  const Order order = SortedBy(positions);
  const int count = static_cast<int>(positions.size());
  // With 11 frames the gap is 0.025. With a single frame it is 1, which positions from 0 to 1
  // never exceed, so one cluster remains.
  const float smallestGap = frameCount > 1 ? kSmallestPositionGapFrames / static_cast<float>(frameCount - 1) : 1;

  UnisonClusters clusters{};
  int cluster = 0;
  float clusterStart = positions[order[0]];
  for (int rank = 0; rank < count; ++rank) {
    // Two copies fall into quarters 0 and 2, so cluster numbers can have gaps.
    const int copy = order[rank], quarter = kMaxClusters * rank / count;
    if (cluster < quarter && positions[copy] - clusterStart > smallestGap) {
      cluster = quarter;
      clusterStart = positions[copy];
    }
    clusters[copy] = static_cast<std::uint8_t>(cluster);
  }
  return clusters;
}

}  // namespace kvnode
