/*
 * Converts LFO shapes both ways between breakpoints and the 512-entry table. Rendering takes
 * spline slopes from all the nodes, then fills the table segment by segment according to the type
 * of each end node. Fitting starts from the two ends and keeps splitting the span with the largest
 * error until all are within tolerance or the node limit is reached.
 */
#include "model/shapes/lfo_nodes.h"

#include <cmath>
#include <numbers>
#include <queue>

#include "model/shapes/envelope_shape.h"
#include "model/shapes/monotone_spline.h"

namespace {

constexpr int kLastIndex = kLfoTableSize - 1;
constexpr float kNoBend = 1e-4f;
/// From this bend on, a segment is the power law alone.
constexpr float kFullBend = 0.08f;
constexpr int kMaxFittedNodes = 64;
constexpr float kFitTolerance = 0.008f;

// Rounds to the nearest entry: phase 0.5 is 255.5, which becomes 256.
int TableIndex(float phase) { return std::clamp(static_cast<int>(std::lround(phase * kLastIndex)), 0, kLastIndex); }

/// A run of the curve between two kept points, with the point that lies farthest from their chord.
struct FitSpan {
  int first, last;
  int worst = -1;
  // Starts at the tolerance, so `worst` stays -1 unless a point exceeds it.
  float error = kFitTolerance;

  // std::priority_queue puts the greatest element on top, so the worst span is split first.
  bool operator<(const FitSpan& other) const { return error < other.error; }
};

FitSpan MeasureSpan(const LfoTable& curve, int first, int last) {
  FitSpan span{first, last};
  for (int i = first + 1; i < last; ++i) {
    const float chord = std::lerp(curve[first], curve[last], static_cast<float>(i - first) / (last - first));
    const float error = std::abs(curve[i] - chord);
    if (error > span.error) span = {first, last, i, error};
  }
  return span;
}

}  // namespace

float SegmentCurve(float t, float bend) {
  // CurvedSegmentValue returns its cubic before it could get here, so only direct callers see this
  // S-curve.
  if (std::abs(bend) < kNoBend) return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
  return std::pow(std::clamp(t, 0.0f, 1.0f), EnvCurveExponent(bend));
}

float CurvedSegmentValue(float t, float bend, float y0, float y1, float width, float slope0, float slope1) {
  const float cubic = HermiteSegment(t, y0, y1, width, slope0, slope1);
  if (std::abs(bend) <= kNoBend) return cubic;
  const float bent = y0 + SegmentCurve(t, bend) * (y1 - y0);
  // Blends by the size of the bend, so that the shape does not jump as bending begins: 0.02 is a
  // quarter of the way to the power law.
  return std::lerp(cubic, bent, std::min(std::abs(bend) / kFullBend, 1.0f));
}

void RenderNodesToCurve(std::span<const kvlfo::Node> nodes, LfoTable& curve) {
  if (nodes.size() < 2) return;
  std::vector<CurvePoint> points;
  for (const kvlfo::Node& node : nodes) points.push_back({node.x, node.y});
  points.front().x = 0;
  points.back().x = 1;
  const std::vector<float> slopes = MonotoneSlopes(points);

  for (size_t k = 0; k + 1 < points.size(); ++k) {
    const CurvePoint from = points[k], to = points[k + 1];
    const kvlfo::Node& end = nodes[k + 1];
    const auto valueAt = [&](float t) {
      // Holds the old level up to the segment's last entry, which takes the new one.
      if (end.type == kvlfo::SegmentType::Hold) return t < 1 ? from.y : to.y;
      if (end.type == kvlfo::SegmentType::Linear) return std::lerp(from.y, to.y, t);
      return CurvedSegmentValue(t, end.bend, from.y, to.y, SplineSegmentWidth(from, to), slopes[k], slopes[k + 1]);
    };
    // When both ends round to the same entry, the loop below does not run and its division by zero
    // is never reached.
    const int first = TableIndex(std::min(from.x, to.x)), last = TableIndex(std::max(from.x, to.x));
    curve[first] = from.y;
    for (int i = first + 1; i <= last; ++i) curve[i] = valueAt(static_cast<float>(i - first) / (last - first));
  }
}

std::vector<kvlfo::Node> FitNodesToCurve(const LfoTable& curve) {
  std::vector<int> kept{0, kLastIndex};
  std::priority_queue<FitSpan> open;
  const auto consider = [&](int first, int last) {
    // Spans within tolerance are not queued. A worst point lies strictly inside its span, so no
    // index is kept twice.
    if (const FitSpan span = MeasureSpan(curve, first, last); span.worst >= 0) open.push(span);
  };
  consider(0, kLastIndex);
  while (!open.empty() && kept.size() < kMaxFittedNodes) {
    const FitSpan span = open.top();
    open.pop();
    kept.push_back(span.worst);
    consider(span.first, span.worst);
    consider(span.worst, span.last);
  }

  // Indices were kept in order of error, but a node list must be sorted by phase.
  std::ranges::sort(kept);
  std::vector<kvlfo::Node> nodes;
  for (const int index : kept) nodes.push_back({static_cast<float>(index) / kLastIndex, curve[index]});
  return nodes;
}
