/*
 * Runs two chaos sources over equal stretches of time, 50 samples at 48 kHz and 200 at 192 kHz,
 * and requires identical values that swing past 0.6 both ways.
 */
#include "engine/modulation/chaos_source.h"

#include <gtest/gtest.h>

namespace kvnode {
namespace {

TEST(ChaosSource, VisitsBothWingsAtTheSamePaceAtAnyRate) {
  ChaosSource slow, fast;
  slow.Prepare(48000);
  fast.Prepare(192000);
  float low = 0, high = 0;
  for (int i = 0; i < 10000; ++i) {
    const float value = slow.Advance(50);
    ASSERT_EQ(fast.Advance(200), value);
    low = std::min(low, value);
    high = std::max(high, value);
  }
  EXPECT_LT(low, -0.6);
  EXPECT_GT(high, 0.6);
}

}  // namespace
}  // namespace kvnode
