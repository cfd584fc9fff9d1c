/*
 * Checks that shaping a route's value gives the same result for one float as for eight lanes, and
 * that an LFO's full swing lands on its range's outer bound.
 */
#include "engine/modulation/route_shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvnode {
namespace {

TEST(RouteShape, OneValueAndEightLanesAreCentredCurvedAndRemappedAlike) {
  RemapPoints curve;
  const CurvePoint points[] = {{0, 0.2f}, {1, 0.6f}};
  curve.Set(points);
  // The shapes below hold this table's address, so it must outlive them.
  const RemapTable table = BuildRemapTable(curve);
  const struct {
    float value;
    RouteShape shape;
    // Centring takes off half the range: 0.3 at range 0.4 gives 0.3 - 0.2 = 0.1.
    float range, expected;
  } cases[] = {
      {3, {}, 1, 1},
      {NAN, {}, 1, 0},
      {0, {true}, 1, -0.5f},
      {0.3f, {true}, 0.4f, 0.1f},
      {0.3f, {true}, 0, 0},
      {-0.5f, {false, 1}, 1, -0.00669f},
      {0.5f, {false, -1}, 1, 0.99331f},
      {0.5f, {false, 0, &table}, 1, 0.4f},
      {-1, {false, 0, &table}, 1, -0.2f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ShapeRouteValue(c.value, c.shape, c.range), c.expected, 1e-4) << c.value;
    // Every lane gets the same input, so one lane is compared.
    EXPECT_NEAR(ShapeRouteValue(Float8(c.value), c.shape, Float8(c.range))[5], c.expected, 1e-4) << c.value;
  }
}

TEST(RouteShape, AnLfoIsSqueezedIntoItsRange) {
  EXPECT_FLOAT_EQ(RemapModValue(1.0f, true, 0.25f, 0.5f), 0.5f);
  // The negative extreme keeps its sign and reaches -0.5, not -0.25.
  EXPECT_FLOAT_EQ(RemapModValue(-1.0f, false, 0.25f, 0.5f), -0.5f);
}

}  // namespace
}  // namespace kvnode
