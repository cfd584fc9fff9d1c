#pragma once

#include <span>
#include <vector>

/// A point of a drawn curve.
struct CurvePoint {
  float x = 0;
  float y = 0;

  bool operator==(const CurvePoint&) const = default;
};

/// The distance in x between two points, never so small that a slope overflows.
float SplineSegmentWidth(const CurvePoint& from, const CurvePoint& to);

/// The slope at each of two or more points with which a cubic through them overshoots none (Fritsch-Carlson).
std::vector<float> MonotoneSlopes(std::span<const CurvePoint> points);

/// The cubic Hermite segment at `t` (0..1).
float HermiteSegment(float t, float y0, float y1, float width, float slope0, float slope1);
