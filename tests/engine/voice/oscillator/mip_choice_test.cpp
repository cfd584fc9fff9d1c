#include <gtest/gtest.h>

#include "engine/voice/oscillator/table_binding.h"
#include "model/wavetable/mip_levels.h"

namespace kvnode {
namespace {

/// The increment at which the level, with its blend, reaches `level`.
float IncrementFor(float level) {
  float low = 1e-6f, high = 0.5f;
  for (int step = 0; step < 60; ++step) {
    const float middle = 0.5f * (low + high);
    (MipLevelForIncrement(middle) < level ? low : high) = middle;
  }
  return high;
}

/// A rising pitch takes a duller level at once; a falling one keeps it until a quarter of a level below, so that
/// vibrato does not flutter between two.
TEST(MipChoice, RisesAtOnceAndFallsAQuarterLevelLate) {
  const struct {
    float exact;
    int level;
    float blend;
  } steps[] = {{5.5f, 5, 0.5f}, {6.2f, 6, 0.2f}, {5.9f, 6, 0}, {5.8f, 6, 0}, {5.7f, 5, 0.7f}, {0, 0, 0}};
  MipChoice choice;
  for (const auto& step : steps) {
    choice.Follow(IncrementFor(step.exact));
    EXPECT_EQ(choice.level, step.level) << step.exact;
    EXPECT_NEAR(choice.blend, step.blend, 1e-3) << step.exact;
  }
}

}  // namespace
}  // namespace kvnode
