#pragma once

#include "dsp/float8.h"
#include "model/shapes/remap_curve.h"

namespace kvnode {

/// What a modulation route does to its source's value before its amount scales it.
struct RouteShape {
  /// The route is bipolar and its source is not: the source's range is moved to lie around 0.
  bool centred = false;
  float curve = 0;                    ///< -1..1; 0 is straight.
  const RemapTable* remap = nullptr;  ///< From `RemapTables::Find`.
};

/// The shaped value. `range` (0..1) is how much of its full scale the source spans, such as an LFO's depth or an
/// envelope's mix; only a centred route needs it. A NaN counts as 0. Both forms give the same results. Any thread.
float ShapeRouteValue(float value, const RouteShape& shape, float range = 1);
Float8 ShapeRouteValue(Float8 value, const RouteShape& shape, Float8 range);

/// A remap curve at `x` (-1..1): below 0 it is mirrored through its first point.
float RemapCurve(float x, const RemapTable& table);

/// True when an LFO's window leaves its routes to a wavetable position as they are: only the window 0..1 exactly. A
/// window whose two ends meet pins the position there, and the global matrix follows the voices' rule in this: a
/// narrowing window shrinks the swing smoothly towards nothing, and taking the closed one for the whole table would
/// make that continuous control jump back to the full sweep at its last step.
constexpr bool KeepsFullSwing(float low, float high) { return low == 0 && high == 1; }

/// Squeezes an LFO's value into its range `low`..`high` (each 0..1), for a route to a wavetable position.
/// `Value` is `float` or `Float8`.
template <typename Value>
Value RemapModValue(Value value, bool unipolar, float low, float high) {
  return value * Value(high - low) + Value(unipolar ? low : low + high - 1);
}

}  // namespace kvnode
