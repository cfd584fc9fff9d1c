/*
 * Plays envelopes made of timed nodes and checks their levels by hand-worked numbers, at a rate
 * where 0.1 s is 100 samples. Each list runs towards its sustain node, repeats a loop on the way
 * if it has a usable one, and takes the remaining nodes after a release.
 */
#include "engine/modulation/lane_list.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kvnode {
namespace {

/// One sample is a millisecond.
LaneList Started(std::initializer_list<EnvNode> nodes, int sustain, int loopStart = 0, int loopEnd = 0) {
  // The loop is switched on only by an end above 0, so the default arguments give a list without
  // one.
  MultiPointEnvData shape{{}, static_cast<int>(nodes.size()), sustain, loopStart, loopEnd, loopEnd > 0};
  std::ranges::copy(nodes, shape.nodes.begin());
  LaneList list;
  list.Prepare(1000);
  list.SetPoints(shape);
  list.Trigger(true);
  return list;
}

TEST(LaneList, SegmentsAreStraightCurvedOrStepped) {
  const struct {
    EnvNode end;
    float halfway;
  } cases[] = {
      {{0.1f, 1}, 0.5f}, {{0.1f, 1, 1}, 0.0039f}, {{0.1f, 1, -1}, 0.917f}, {{0.1f, 1, 0, EnvStageLabel::S}, 0}};
  for (const auto& c : cases) {
    LaneList list = Started({{0, 0}, c.end}, 1);
    // The segment lasts 100 samples, so 50 are halfway. The next 60 overshoot its end and must
    // rest on the node.
    EXPECT_NEAR(list.Advance(50), c.halfway, 1e-4);
    EXPECT_EQ(list.Advance(60), 1);
    EXPECT_TRUE(list.IsSteady());
  }
}

TEST(LaneList, AReleaseStartsFromTheLevelAndAlwaysEndsInSilence) {
  // The release comes at level 0.1, and the tail to 0.5 starts from there: 0.3 after 50 samples.
  // Its last node is not silent, so a closing fade of about 10 samples follows.
  LaneList early = Started({{0, 0}, {0.1f, 1}, {0.2f, 0.5f}}, 1);
  early.Advance(10);
  early.Release();
  EXPECT_NEAR(early.Advance(50), 0.3, 1e-4);
  EXPECT_NEAR(early.Advance(55), 0.25, 0.06);
  EXPECT_EQ(early.Advance(10), 0);
  EXPECT_FALSE(early.IsActive());

  LaneList noTail = Started({{0, 0}, {0.1f, 0.8f}}, 1);
  noTail.Advance(200);
  noTail.Release();
  EXPECT_NEAR(noTail.Advance(5), 0.4, 1e-4);
  EXPECT_EQ(noTail.Advance(5), 0);

  // The sustain node and the node after it are both 0, so the note ends without a release.
  LaneList percussive = Started({{0, 1}, {0.1f, 0}, {0.2f, 0}}, 1);
  percussive.Advance(110);
  EXPECT_FALSE(percussive.IsActive());
}

TEST(LaneList, ALoopRepeatsUntilTheReleaseWhetherTickedOrSkipped) {
  // The loop runs from 50 to 150 ms and both its ends are at 0.2, so it turns back without a jump.
  // Peaks come at samples 100, 200 and so on up to 1000, which makes 10 within the 1050 played.
  LaneList ticked = Started({{0, 0}, {0.05f, 0.2f}, {0.1f, 1, 0.3f}, {0.15f, 0.2f}, {0.3f, 0}}, 3, 1, 3);
  LaneList skipped = ticked;
  int peaks = 0;
  for (int block = 0; block < 150; ++block) {
    for (int i = 0; i < 7; ++i) {
      const bool wasLow = ticked.Level() < 0.9f;
      peaks += ticked.Tick() >= 0.9f && wasLow;
    }
    ASSERT_NEAR(skipped.Advance(7), ticked.Level(), 1e-5);
  }
  EXPECT_EQ(peaks, 10);
  ticked.Release();
  EXPECT_EQ(ticked.Advance(165), 0);
}

// A loop turns back only where the run towards the sustain node passes its end; any other loop plays no loop, and the
// held note rests on the sustain node instead of on a loop nearby.
TEST(LaneList, OnlyALoopBeforeTheSustainNodeRepeats) {
  const struct {
    const char* name;
    int loopStart, loopEnd;
    bool repeats;
  } cases[] = {
      {"ends at the sustain node", 1, 3, true}, {"ends before it", 0, 2, true},       {"ends past it", 1, 4, false},
      {"start at the end", 3, 3, false},        {"start after the end", 3, 1, false}, {"negative start", -1, 3, false}};
  for (const auto& c : cases) {
    LaneList list = Started({{0, 0}, {0.05f, 1}, {0.1f, 0.2f}, {0.15f, 0.5f}, {0.25f, 0}}, 3, c.loopStart, c.loopEnd);
    float lowest = 1, highest = 0;
    // By sample 500 the run has long passed the sustain node at 150 ms, and both usable loops last
    // 100 samples, so the ticks below cover one full pass.
    list.Advance(500);
    for (int i = 0; i < 100; ++i) {
      const float level = list.Tick();
      lowest = std::min(lowest, level), highest = std::max(highest, level);
    }
    if (c.repeats) {
      EXPECT_GT(highest - lowest, 0.2f) << c.name;
    } else {
      EXPECT_EQ(lowest, 0.5f) << c.name;
      EXPECT_EQ(highest, 0.5f) << c.name;
      EXPECT_TRUE(list.IsSteady()) << c.name;
    }
  }
}

TEST(LaneList, NewNodesKeepThePlaceAndASoftTriggerKeepsTheLevel) {
  LaneList list = Started({{0, 0}, {0.1f, 1}}, 1);
  list.Advance(50);
  // The 10 stretches the segment to 1000 samples. The place halfway along is kept, and 100 samples
  // add a tenth.
  list.SetPoints({{{{0, 0}, {0.1f, 1}}}, 2, 1}, 10);
  EXPECT_NEAR(list.Advance(100), 0.6, 1e-4);
  list.Trigger(false);
  list.SetTimeScale(2);
  // The soft trigger starts the first segment again from 0.6. At double speed 250 samples cover
  // half of it, and halfway from 0.6 to 1 is 0.8.
  EXPECT_NEAR(list.Advance(250), 0.8, 1e-4);
}

// Key tracking and the tempo may ask for any speed; a list goes no faster than 48 times and no slower than a 48th.
TEST(LaneList, ItsSpeedIsHeldWithinFortyEightTimesEitherWay) {
  // A speed of 100 is held at 48, so 2 samples cover 96 of the 100 ms and reach 0.96. A speed of
  // 0.001 is raised to 1/48, so 48 samples cover a single millisecond and reach 0.01.
  const struct {
    float speed;
    int samples;
    double level;
  } cases[] = {{100, 2, 2 * 48 / 100.0}, {0.001f, 48, 48 / 48 / 100.0}, {3, 10, 30 / 100.0}};
  for (const auto& c : cases) {
    LaneList list = Started({{0, 0}, {0.1f, 1}}, 1);
    list.SetTimeScale(c.speed);
    EXPECT_NEAR(list.Advance(c.samples), c.level, 1e-5) << c.speed;
  }
}

}  // namespace
}  // namespace kvnode
