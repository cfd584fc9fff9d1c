/*
 * Edits a shape in either of its two forms, a list of nodes ordered by x or a sampled table. The
 * node functions search and limit by neighbours, so they depend on that order. Everything works in
 * place on what the caller passes in, and publishing the result is left to the caller.
 */
#include "editor/modsources/lfo_node_edits.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace editor {
namespace {
constexpr float kBendSnap = 0.015f;
}

int AddLfoNode(std::vector<kvlfo::Node>& nodes, float phase, float value) {
  if (static_cast<int>(nodes.size()) >= kvlfo::kMaxNodes) return -1;
  const float x = std::clamp(phase, kLfoNodeMargin, 1 - kLfoNodeMargin);
  const auto at = std::find_if(nodes.begin(), nodes.end(), [x](const kvlfo::Node& n) { return n.x >= x; });
  // Read before the insert, which may move the list's storage and leave `at` invalid. Past the
  // last node there is no segment to split, so the bend is 0.
  const float bend = at == nodes.end() ? 0 : at->bend;
  const auto placed = nodes.insert(at, {x, std::clamp(value, -1.0f, 1.0f), bend, kvlfo::SegmentType::Smooth});
  return static_cast<int>(placed - nodes.begin());
}

void MoveLfoNode(std::vector<kvlfo::Node>& nodes, int index, float phase, float value, int grid) {
  const int count = static_cast<int>(nodes.size());
  if (index < 0 || index >= count) return;
  kvlfo::Node& node = nodes[static_cast<size_t>(index)];
  // Set before the ends are told apart, so the first and last node can still move up and down.
  node.y = std::clamp(value, -1.0f, 1.0f);
  if (index == 0) {
    node.x = 0;
  } else if (index == count - 1) {
    node.x = 1;
  } else {
    float x = std::clamp(phase, 0.0f, 1.0f);
    // Snapping comes before the neighbour limits, so the neighbours win. With grid 8, phase 0.30
    // snaps to 0.25; if the left neighbour sits at 0.25, the node ends at 0.2505.
    if (grid > 0) x = std::round(static_cast<float>(grid) * x) / static_cast<float>(grid);
    const float low = nodes[static_cast<size_t>(index - 1)].x + kLfoNodeMargin;
    const float high = nodes[static_cast<size_t>(index + 1)].x - kLfoNodeMargin;
    // Neighbours less than two margins apart leave low above high, which std::clamp does not
    // allow; the node then goes midway.
    node.x = low <= high ? std::clamp(x, low, high) : (low + high) / 2;
  }
}

bool DeleteLfoNode(std::vector<kvlfo::Node>& nodes, int index) {
  if (nodes.size() <= 2 || index < 0 || index >= static_cast<int>(nodes.size())) return false;
  nodes.erase(nodes.begin() + index);
  return true;
}

void RepeatCurve(LfoTable& curve, int count) {
  // The source must be a copy, as later repeats read entries that the first pass has already
  // overwritten.
  const LfoTable from = curve;
  // The period need not be a whole number of entries, hence the reading between two entries below.
  // A count under 1 acts as 1.
  const float period = static_cast<float>(kLfoTableSize) / static_cast<float>(std::max(count, 1));
  for (int i = 0; i < kLfoTableSize; ++i) {
    const float at = std::fmod(static_cast<float>(i), period);
    const int low = static_cast<int>(at), high = std::min(low + 1, kLfoTableSize - 1);
    const float t = at - static_cast<float>(low);
    curve[static_cast<size_t>(i)] = from[static_cast<size_t>(low)] * (1 - t) + from[static_cast<size_t>(high)] * t;
  }
}

void QuantizeCurve(LfoTable& curve, int count) {
  const LfoTable from = curve;
  const int n = std::max(count, 1);
  for (int k = 0; k < n; ++k) {
    // Each step's end is the next one's start, so rounding leaves no gap: 100 entries in 3 steps
    // would split at 33 and 66. With more steps than entries some ranges are empty and write
    // nothing.
    const int a = k * kLfoTableSize / n, b = std::min((k + 1) * kLfoTableSize / n, kLfoTableSize);
    const float value = from[static_cast<size_t>(std::min((a + b) / 2, kLfoTableSize - 1))];
    for (int i = a; i < b; ++i) curve[static_cast<size_t>(i)] = value;
  }
}

void RandomizeCurve(LfoTable& curve, uint32_t seed) {
  constexpr int kPoints = 8;
  std::array<float, kPoints + 1> r{};
  for (uint32_t j = 0; j < kPoints; ++j) {
    uint32_t h = ((7u + 131u * j) ^ seed) * 2654435761u ^ 0x9e3779b9u;
    h ^= h >> 15;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    // Read as signed and scaled by 2^-31, the hash covers -1..1: 0x40000000 gives 0.5.
    r[j] = static_cast<float>(static_cast<int32_t>(h)) * 0x1p-31f;
  }
  r[kPoints] = r[0];  // the cycle closes
  for (int i = 0; i < kLfoTableSize; ++i) {
    const float t = static_cast<float>(i) / (kLfoTableSize - 1) * kPoints;
    // The last entry has t = 8; holding k at 7 makes u = 1, which lands on r[8] instead of reading
    // past it.
    const int k = std::min(static_cast<int>(t), kPoints - 1);
    const float u = t - static_cast<float>(k);
    // The weight 3u² - 2u³ is level at both ends, so the pieces join without a corner; u = 0.25
    // gives about 0.156.
    curve[static_cast<size_t>(i)] = std::clamp(
        r[static_cast<size_t>(k)] + (3 - 2 * u) * u * u * (r[static_cast<size_t>(k) + 1] - r[static_cast<size_t>(k)]),
        -1.0f, 1.0f);
  }
}

// The snap acts on the result, not on the start: 0.2 dragged by -0.19 gives 0.01, hence 0, and
// dragging further passes through to negative bends.
float DraggedBend(float startBend, float travel) {
  const float bend = std::clamp(startBend + travel, -1.0f, 1.0f);
  return std::abs(bend) < kBendSnap ? 0 : bend;
}

}  // namespace editor
