#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "model/shapes/monotone_spline.h"

inline constexpr int kNumRemapCurves = 16;
inline constexpr int kMaxRemapPoints = 16;
inline constexpr int kRemapTableSize = 128;

/// A remap curve as it is drawn and saved: 2 to 16 points in 0..1, sorted by x, from x = 0 to x = 1.
class RemapPoints {
 public:
  /// Takes the first 16 points and normalises them. Fewer than two are refused and change nothing.
  bool Set(std::span<const CurvePoint> points);
  std::span<const CurvePoint> Points() const { return points_; }

  bool operator==(const RemapPoints&) const = default;

 private:
  std::vector<CurvePoint> points_{{0, 0}, {1, 1}};
};

/// Curves "A" to "P".
using RemapCurves = std::array<RemapPoints, kNumRemapCurves>;

/// A remap curve as the engine reads it: entry i is the value (0..1) at i / 127.
using RemapTable = std::array<float, kRemapTableSize>;

/// The tables of all the curves. Trivially copyable, for the hand-off to the audio thread.
class RemapTables {
 public:
  // Any thread but the audio thread.
  /// Straight lines.
  RemapTables();
  explicit RemapTables(const RemapCurves& curves);

  // Any thread. `index` is a route's remap field: any value outside 0..15 means no curve.
  const RemapTable* Find(int index) const { return IsCurve(index) ? &tables_[index] : nullptr; }
  /// The curve's largest value, by which it scales a route's range; 1 for no curve.
  float Peak(int index) const { return IsCurve(index) ? peaks_[index] : 1.0f; }

 private:
  static bool IsCurve(int index) { return index >= 0 && index < kNumRemapCurves; }

  std::array<RemapTable, kNumRemapCurves> tables_;
  std::array<float, kNumRemapCurves> peaks_;
};

/// Limits the points to 0..1, sorts them by x and pins the first to x = 0 and the last to x = 1.
void NormaliseCurvePoints(std::span<CurvePoint> points);

/// The table of a curve: a monotone cubic through its points.
RemapTable BuildRemapTable(const RemapPoints& curve);

/// The table at `x`, linearly interpolated, with its end values outside 0..1.
inline float InterpolateTable128(const RemapTable& table, float x) {
  if (!(x > 0)) return table.front();
  if (x >= 1) return table.back();
  const float position = x * (kRemapTableSize - 1);
  const int index = std::min(static_cast<int>(position), kRemapTableSize - 2);
  return table[index] + (table[index + 1] - table[index]) * (position - static_cast<float>(index));
}
