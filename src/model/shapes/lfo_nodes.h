#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/shapes/lfo_table.h"

namespace kvlfo {

inline constexpr int kMaxNodes = 128;

enum class SegmentType : uint8_t { Smooth, Linear, Hold };

/// A breakpoint of a drawn LFO shape. `bend` and `type` belong to the segment that ends here.
struct Node {
  float x = 0;     ///< Phase, 0..1; a list is sorted by it.
  float y = 0;     ///< -1..1.
  float bend = 0;  ///< -1..1; 0 is no bend.
  SegmentType type = SegmentType::Smooth;

  bool operator==(const Node&) const = default;
};

}  // namespace kvlfo

/// Progress `t` (0..1) along a bent segment: an S-curve without a bend, else `t` raised to 2^(3 bend).
float SegmentCurve(float t, float bend);

/// A smooth segment at `t`: the cubic through its end values and slopes, giving way to a power law as it is bent.
float CurvedSegmentValue(float t, float bend, float y0, float y1, float width, float slope0, float slope1);

/// Draws the nodes into `curve`, the first as if at phase 0 and the last at 1. Fewer than two leave it unchanged.
void RenderNodesToCurve(std::span<const kvlfo::Node> nodes, LfoTable& curve);

/// Between 2 and 64 smooth nodes that follow the curve, added where it is worst met first.
std::vector<kvlfo::Node> FitNodesToCurve(const LfoTable& curve);
