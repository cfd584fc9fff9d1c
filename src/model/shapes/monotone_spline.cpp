/*
 * Computes cubic segments through points without overshoot: secants give first slopes, which are
 * then limited segment by segment and passed to HermiteSegment by the caller.
 */
#include "model/shapes/monotone_spline.h"

#include <algorithm>
#include <cmath>

namespace {

void LimitSlopes(float secant, float& left, float& right) {
  // A flat segment needs zero slopes at both ends, and its secant could not be divided by.
  if (std::abs(secant) < 1e-9f) {
    left = right = 0;
    return;
  }
  // With secant 1, slopes 4 and 3 give 5 and shrink to 2.4 and 1.8.
  const float steepness = std::hypot(left / secant, right / secant);
  if (steepness <= 3) return;
  left *= 3 / steepness;
  right *= 3 / steepness;
}

}  // namespace

float SplineSegmentWidth(const CurvePoint& from, const CurvePoint& to) { return std::max(to.x - from.x, 1e-6f); }

std::vector<float> MonotoneSlopes(std::span<const CurvePoint> points) {
  const size_t segments = points.size() - 1;
  std::vector<float> secants(segments);
  for (size_t i = 0; i < segments; ++i)
    secants[i] = (points[i + 1].y - points[i].y) / SplineSegmentWidth(points[i], points[i + 1]);

  std::vector<float> slopes{secants.front()};
  for (size_t i = 1; i < segments; ++i)
    slopes.push_back(secants[i - 1] * secants[i] > 0 ? (secants[i - 1] + secants[i]) / 2 : 0);
  slopes.push_back(secants.back());

  // Limiting only shrinks a shared slope, so it cannot undo the previous segment's limit.
  for (size_t i = 0; i < segments; ++i) LimitSlopes(secants[i], slopes[i], slopes[i + 1]);
  return slopes;
}

float HermiteSegment(float t, float y0, float y1, float width, float slope0, float slope1) {
  const float t2 = t * t, t3 = t2 * t;
  const float ends = (2 * t3 - 3 * t2 + 1) * y0 + (3 * t2 - 2 * t3) * y1;
  return ends + width * ((t3 - 2 * t2 + t) * slope0 + (t3 - t2) * slope1);
}
