/*
 * Checks how song position, tempo and meter become LFO rates, locked phases and the beat clock.
 * The tests set the TimeInfo in the rig's context and call Map or UpdateBeatClock; the mapper
 * remembers the last position, which is how it tells steady playback from a jump.
 */
#include <gtest/gtest.h>

#include "mapping_rig.h"

namespace kvnode {
namespace {

using test::MappingRig;

// The beats in one Map of 64 frames at 48 kHz and 120 beats per minute, about 0.00267. Moving on
// by exactly this much reads as continuous playback.
constexpr double kBlockBeats = 64 * 2 / 48000.0;
constexpr int kOneBar = 4, kQuarter = 9;

// Comes to -1 when the LFO is not locked to the song.
double LockedCycles(const MappingRig& rig) { return rig.params.lfo[0].lockCycles + rig.params.lfo[0].lockPhase; }

TEST(Transport, SyncedLfosStandWhereTheSongIs) {
  const struct {
    int division;
    TimeInfo time;
    double rateHz, cycles;
  } cases[] = {
      {kQuarter, {.ppqPos = 10.25, .running = true}, 2, 10.25},
      {kQuarter, {.tempo = 0, .ppqPos = 10.25}, 2, -1},
      {kQuarter, {.tempo = 90, .ppqPos = -2, .running = true}, 1.5, -1},
      {kOneBar, {.ppqPos = 9, .lastBar = 8, .running = true}, 0.5, 2.25},
      // A bar of 6/8 after two of 4/4.
      {kOneBar, {.ppqPos = 9.5, .lastBar = 8, .numerator = 6, .denominator = 8, .running = true}, 2. / 3, 2.5},
      {21, {.tempo = 10000}, 1000, -1},
  };
  for (const auto& c : cases) {
    MappingRig rig;
    rig.context.time = c.time;
    // A bar at 120 beats per minute lasts two seconds, hence 0.5 Hz; beat 9 lies a quarter into
    // the bar that begins at 8, after two whole ones, hence 2.25. A tempo of 0 gives the same rate
    // as the default tempo.
    rig.Map({{kLfo1Sync, c.division}});
    EXPECT_NEAR(rig.params.lfo[0].plain.rateHz, c.rateHz, c.rateHz * 1e-6);
    EXPECT_NEAR(LockedCycles(rig), c.cycles, 1e-6);
  }
}

TEST(Transport, AFreeLfoIsPlacedAtAJumpAndThenFollowsItsOwnAdvance) {
  MappingRig rig;
  TimeInfo& time = rig.context.time;
  time = {.ppqPos = 3.25, .running = true};
  rig.Map({{kLfoRate, 2}});
  EXPECT_NEAR(LockedCycles(rig), 3.25, 1e-6);

  // Far more than 2 Hz covers in a block, so 3.75 can only come from adding this advance to 3.25,
  // not from the song's position.
  rig.params.lfo[0].cyclesAdvanced = 0.5;
  for (const double expected : {3.75, 4.25}) {
    time.ppqPos += kBlockBeats;
    rig.Map();
    EXPECT_NEAR(LockedCycles(rig), expected, 1e-6);
  }

  // The advance is still 0.5, but a step back is a jump, so the position alone decides.
  time.ppqPos = 1.5;
  rig.Map();
  EXPECT_NEAR(LockedCycles(rig), 1.5, 1e-6);

  // After a spell in sync it has no advance of its own to go on from.
  for (const int sync : {kOneBar, 0}) {
    time.ppqPos += kBlockBeats;
    rig.Map({{kLfo1Sync, sync}});
  }
  EXPECT_NEAR(LockedCycles(rig), time.ppqPos, 1e-6);
}

TEST(Transport, TheBeatClockRunsWhileTheEngineIdles) {
  MappingRig rig;
  rig.context.time = {.tempo = 90, .ppqPos = 5.75, .running = true};
  rig.mapper.UpdateBeatClock(rig.context);
  EXPECT_FLOAT_EQ(rig.params.clock.hostBeatPhase, 0.75f);
  EXPECT_FLOAT_EQ(rig.params.clock.beatPhaseIncrement, 1.5f / 48000);
  rig.context.time.running = false;
  rig.mapper.UpdateBeatClock(rig.context);
  EXPECT_EQ(rig.params.clock.hostBeatPhase, -1);
}

TEST(LfoModulation, RatesMoveLogarithmicallyAndPhasesWrapOrStop) {
  EXPECT_EQ(ModulatedLfoRate(200, 0), 200);
  EXPECT_NEAR(ModulatedLfoRate(200, -0.5f), 0.7071f, 1e-4);
  EXPECT_EQ(ModulatedLfoRate(0.5f, 1), 50);
  EXPECT_EQ(ModulatedLfoRate(0.5f, NAN), 0.5f);
  // 0.8 + 0.5 = 1.3 wraps to 0.3, or stops at 1 when the last argument is set.
  EXPECT_NEAR(ModulatedLfoPhase(0.8f, 0.5f, false), 0.3f, 1e-6);
  EXPECT_EQ(ModulatedLfoPhase(0.8f, 0.5f, true), 1);
}

}  // namespace
}  // namespace kvnode
