#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "dsp/unison_pattern.h"

// Unison copies that lie close together share one warped cycle. These functions sort 1 to 16 copies into such clusters.
namespace kvnode {

inline constexpr int kMaxClusters = 4;

/// The cluster of each copy. Cluster 0 is never empty, and has the copies past the count.
using UnisonClusters = std::array<std::uint8_t, kMaxUnisonCopies>;

/// Whether pitches lie too far apart for one band limit. Between two thresholds the answer stays as it was.
bool IsWideStack(std::span<const float> increments, bool wasWide);

/// Splits at the widest gaps of pitch.
UnisonClusters ClusterByPitch(std::span<const float> increments);

/// Gives each quarter of the copies a cluster, unless it lies close to the cluster before it in a table of this length.
UnisonClusters ClusterByPosition(std::span<const float> positions, int frameCount);

}  // namespace kvnode
