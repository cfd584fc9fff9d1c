#include "engine/modulation/route_shape.h"

#include "engine/modulation/exp_curve.h"

namespace kvnode {
namespace {

constexpr float kCurvaturePerCurve = 10;
/// A source that spans less than this has no middle to centre on.
constexpr float kNoRange = 1e-6f;

float Remapped(float x, const RemapTable& table) { return RemapCurve(x, table); }

Float8 Remapped(Float8 x, const RemapTable& table) {
  for (int lane = 0; lane < kLanes; ++lane) x[lane] = RemapCurve(x[lane], table);
  return x;
}

// The curve's own law, exact to single precision: no clamped 2^x, which would flatten its ends.
template <class T>
T Curved(T x, const RouteShape& shape) {
  x = Clamp(x, -1.0f, 1.0f);
  if (shape.curve != 0) x = CopySign(ExpCurve<T>(Abs(x), Clamp(shape.curve, -1, 1) * kCurvaturePerCurve), x);
  return shape.remap ? Remapped(x, *shape.remap) : x;
}

template <class T>
T Shaped(T value, const RouteShape& shape, T range) {
  value = Select(value == value, value, 0.0f);
  if (!shape.centred) return Curved(value, shape);
  const T aroundZero = 2.0f * value / Max(range, kNoRange) - 1.0f;
  return Select(range > kNoRange, Curved(aroundZero, shape) * 0.5f * range, 0.0f);
}

}  // namespace

float ShapeRouteValue(float value, const RouteShape& shape, float range) { return Shaped(value, shape, range); }

Float8 ShapeRouteValue(Float8 value, const RouteShape& shape, Float8 range) { return Shaped(value, shape, range); }

float RemapCurve(float x, const RemapTable& table) {
  if (!IsFinite(x)) return 0;
  const float value = InterpolateTable128(table, Abs(x));
  return x >= 0 ? value : Clamp(2 * table.front() - value, -1, 1);
}

}  // namespace kvnode
