#include "editor/pacing/animation_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AnimationPacing, ADisplayIsDueOnceAPeriod) {
  AnimationPacer pacer;
  const int display = 0;
  const struct {
    int64_t nowMs;
    bool due;
  } calls[] = {{1000, true}, {1022, false}, {1023, true}, {1055, false}, {1056, true}, {5000, true}};
  for (const auto& call : calls) EXPECT_EQ(pacer.AnimTickDue(&display, 33, call.nowMs, false), call.due) << call.nowMs;

  int64_t bucket = 0;
  EXPECT_TRUE(StoreTickBucket(bucket, 0, 7));
  EXPECT_FALSE(StoreTickBucket(bucket, -5, 7));
  EXPECT_TRUE(StoreTickBucket(bucket, -5, 8));
}

TEST(AnimationPacing, ACoveredDisplayRestsAndIsDueAsSoonAsItIsUncovered) {
  AnimationPacer pacer;
  const int display = 0;
  EXPECT_TRUE(pacer.AnimTickDue(&display, 33, 1000, false));
  EXPECT_FALSE(pacer.AnimTickDue(&display, 33, 2000, true));
  EXPECT_TRUE(pacer.AnimTickDue(&display, 33, 2001, false));

  const float tops[] = {700, 640};
  EXPECT_EQ(LowestOverlayTop(0, tops), std::nullopt);
  EXPECT_EQ(LowestOverlayTop(2, tops), 640);
  EXPECT_EQ(LowestOverlayTop(3, tops), 0) << "an overlay without a top edge covers everything";
  const struct {
    float bottom;
    std::optional<float> top;
    bool covered;
  } cases[] = {
      {900, std::nullopt, false}, {640.4f, 640, false}, {640.6f, 640, true}, {0.4f, 0, false}, {0.6f, 0, true}};
  for (const auto& c : cases) EXPECT_EQ(IsCoveredByOverlay(c.bottom, c.top), c.covered) << c.bottom;
}

TEST(AnimationPacing, ManyControlsEmptyTheTableAndStartAgain) {
  AnimationPacer pacer;
  std::vector<char> controls(AnimationPacer::kMaxControls);
  for (const char& control : controls) EXPECT_TRUE(pacer.AnimTickDue(&control, 33, 1000, false));
  EXPECT_FALSE(pacer.AnimTickDue(&controls[0], 33, 1001, false)) << "still within the table";
  const char another = 0;
  EXPECT_TRUE(pacer.AnimTickDue(&another, 33, 1002, false));
  EXPECT_TRUE(pacer.AnimTickDue(&controls[0], 33, 1003, false)) << "the full table was emptied";
}

TEST(AnimationPacing, TheEngineIsAudibleWhileItRendersAndSounds) {
  EngineReadouts readouts;
  EngineAudibility audibility;
  readouts.active = true;
  readouts.renderedBlockCount = 10;
  EXPECT_TRUE(audibility.IsEngineAudible(readouts, 1000));
  EXPECT_TRUE(audibility.IsEngineAudible(readouts, 1399));
  EXPECT_FALSE(audibility.IsEngineAudible(readouts, 1400)) << "the host stopped processing";
  readouts.renderedBlockCount = 11;
  EXPECT_TRUE(audibility.IsEngineAudible(readouts, 1500));
  readouts.active = false;
  readouts.renderedBlockCount = 12;
  EXPECT_FALSE(audibility.IsEngineAudible(readouts, 1510)) << "rendering silence";
}

}  // namespace
