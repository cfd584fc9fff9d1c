/*
 * Brings remap points into 0..1, ordered by x with the ends pinned, and samples them through the
 * monotone spline into tables. BuildRemapTable needs that order and at least two points.
 */
#include "model/shapes/remap_curve.h"

namespace {

/// NaN and denormals become 0.
float ToUnitRange(float value) { return value > 1e-30f ? std::min(value, 1.0f) : 0.0f; }

}  // namespace

bool RemapPoints::Set(std::span<const CurvePoint> points) {
  if (points.size() < 2) return false;
  // Cut before sorting, so the surplus is what comes last in the caller's order.
  std::vector<CurvePoint> kept(points.begin(), points.begin() + std::min<size_t>(points.size(), kMaxRemapPoints));
  NormaliseCurvePoints(kept);
  points_ = std::move(kept);
  return true;
}

RemapTables::RemapTables() : RemapTables(RemapCurves{}) {}

RemapTables::RemapTables(const RemapCurves& curves) {
  for (int i = 0; i < kNumRemapCurves; ++i) {
    tables_[i] = BuildRemapTable(curves[i]);
    peaks_[i] = std::ranges::max(tables_[i]);
  }
}

void NormaliseCurvePoints(std::span<CurvePoint> points) {
  for (CurvePoint& point : points) point = {ToUnitRange(point.x), ToUnitRange(point.y)};
  // NaN has to be gone by now, as it would break the ordering. Points with equal x keep their
  // order, and so the direction of a step.
  std::ranges::stable_sort(points, {}, &CurvePoint::x);
  if (points.size() < 2) return;
  points.front().x = 0;
  points.back().x = 1;
}

RemapTable BuildRemapTable(const RemapPoints& curve) {
  const std::span<const CurvePoint> points = curve.Points();
  const std::vector<float> slopes = MonotoneSlopes(points);
  RemapTable table;
  // x only rises, so the segment index never has to go back.
  size_t k = 0;
  for (int i = 0; i < kRemapTableSize; ++i) {
    const float x = static_cast<float>(i) / (kRemapTableSize - 1);
    while (k + 2 < points.size() && points[k + 1].x < x) ++k;
    const float width = SplineSegmentWidth(points[k], points[k + 1]);
    const float t = std::clamp((x - points[k].x) / width, 0.0f, 1.0f);
    table[i] = std::clamp(HermiteSegment(t, points[k].y, points[k + 1].y, width, slopes[k], slopes[k + 1]), 0.0f, 1.0f);
  }
  return table;
}
