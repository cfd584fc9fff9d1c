/*
 * Drives a single envelope, and then eight envelopes run side by side, through notes, loops and
 * releases, and compares stage lengths and levels with figures worked out from the settings.
 * Single envelopes are held to closed formulas. The lanes are mostly held to separate envelopes or
 * stage machines that receive the matching calls in the same order, so both sides must advance by
 * equal numbers of samples before a comparison. Ramp laws and skipped blocks get a tolerance,
 * while the checks on resting and echoed lanes compare the bit patterns of the floats.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "engine/modulation/adsr_env.h"
#include "engine/modulation/adsr_stages.h"
#include "engine/modulation/env_lanes8.h"

namespace kvnode {
namespace {

constexpr double kRate = 48000;

// NoteOn comes last, so the note starts with the rate, the shape and the key tracking in place. At
// pitch 60 even full tracking leaves the times unscaled.
AdsrEnv Started(const AdsrShape& shape, float keyTrack = 0, float pitch = 60) {
  AdsrEnv env;
  env.Prepare(kRate);
  env.SetShape(shape);
  env.SetKeyTrack(keyTrack);
  env.NoteOn(pitch);
  return env;
}

// The envelope is left in the stage that follows, so successive calls measure successive stages,
// and a stage that is not current gives 0. The cap of 1e7 ends the loop if a stage never does; it
// lies well above the longest stage measured here, a decay of 2880000 samples.
int SamplesIn(AdsrEnv& env, EnvStage stage) {
  int samples = 0;
  for (; env.Stage() == stage && samples < 1e7; ++samples) env.Tick();
  return samples;
}

TEST(AdsrEnv, StagesLastTheirTimesScaledByTheKey) {
  // With tracking at 1, an octave up halves the times and an octave down doubles them: the delay
  // of 0.01 s is 480 samples at 60, 240 at 72 and 960 at 48.
  for (const auto& [pitch, scale] : {std::pair{60.0f, 1.0}, {72.0f, 0.5}, {48.0f, 2.0}}) {
    AdsrEnv env = Started({0.01f, 0.02f, 0.03f, 30, 0.5f, 0.05f}, 1, pitch);
    EXPECT_EQ(SamplesIn(env, EnvStage::Delay), 480 * scale);
    EXPECT_NEAR(SamplesIn(env, EnvStage::Attack), 960 * scale, 1);
    EXPECT_EQ(env.Level(), 1);
    EXPECT_EQ(SamplesIn(env, EnvStage::Hold), 1440 * scale);
    // Thirty seconds are 1440000 samples at pitch 60. A rounding error that builds up from step to
    // step would show most on a ramp this long.
    EXPECT_NEAR(SamplesIn(env, EnvStage::Decay), 1440000 * scale, 1);
    EXPECT_EQ(env.Advance(64), 0.5f);
    env.NoteOff();
    EXPECT_NEAR(SamplesIn(env, EnvStage::Release), 2400 * scale, 1);
    EXPECT_EQ(env.Level(), 0);
  }
}

// Waits round to the nearest sample; a ramp of 0 lasts the 0.5 ms floor of every ramp.
TEST(AdsrEnv, TimesBecomeWholeSamples) {
  // At 48 kHz the delay is 501.6 samples and rounds up to 502, while the hold is 499.2 and rounds
  // down to 499, so neither plain truncation nor rounding up would pass both.
  AdsrEnv env = Started({.delaySeconds = 0.01045f, .attackSeconds = 0, .holdSeconds = 0.0104f, .decaySeconds = 1});
  EXPECT_EQ(SamplesIn(env, EnvStage::Delay), 502);
  // A ramp ends on the sample that completes it; 0.5 ms in single precision lies a hair above 24 samples.
  EXPECT_NEAR(SamplesIn(env, EnvStage::Attack), 24, 1);
  EXPECT_EQ(SamplesIn(env, EnvStage::Hold), 499);
  // The expected attack is 480 samples shortened by 67 semitones, about 10 samples. That is less
  // than the 24 of the ramp floor, so the floor must apply to the time as set and not to the time
  // after key tracking.
  AdsrEnv fast = Started({.holdSeconds = 1}, 1, 127);
  EXPECT_NEAR(SamplesIn(fast, EnvStage::Attack), 480 * std::exp2(-67 / 12.0), 1);
}

TEST(AdsrEnv, CurvesFollowTheExponentialLawAndARetriggerContinuesFromTheLevel) {
  // A curve of 0.25 gives an exponent of 5, so half the attack time reaches only (e^2.5 - 1) /
  // (e^5 - 1), about 0.076.
  const double slowHalf = std::expm1(2.5) / std::expm1(5.0);
  AdsrEnv env = Started({.attackSeconds = 0.1f, .sustain = 0, .attackCurve = 0.25f, .decayCurve = 0.25f});
  EXPECT_NEAR(env.Advance(2400), slowHalf, 1e-4);
  // These 4800 samples finish the attack and run 2400 into the decay. Halfway through a decay to 0
  // with the same curve the level is again about 0.076, because the fall mirrors the rise.
  EXPECT_NEAR(env.Advance(4800), slowHalf, 1e-3);
  env.NoteOn(60);
  EXPECT_NEAR(env.Tick(), slowHalf, 1e-3);
  // The retrigger finds the point of the attack curve that has the present level. That point is
  // halfway, so 2400 of the 4800 samples remain, with a little room for the rounding of the level.
  EXPECT_NEAR(SamplesIn(env, EnvStage::Attack), 2400, 3);
  env.Advance(4801);
  EXPECT_EQ(env.Stage(), EnvStage::Idle);
}

TEST(AdsrEnv, APartialLoopSwingsBetweenTheSustainAndItsPeakWithoutJumps) {
  // The first pass still climbs to 1, but delay, attack, hold and decay take 1152 samples
  // together, so the 2000 skipped here leave only loop passes to measure. Their peak is 0.2 + 0.5
  // * (1 - 0.2) = 0.6.
  AdsrEnv env = Started({0.002f, 0.01f, 0.002f, 0.01f, 0.2f, 1, 0.1f, -0.1f, 0, true, 0.5f});
  float previous = env.Advance(2000), low = 1, high = 0;
  for (int i = 0; i < 10000; ++i) {
    const float level = env.Tick();
    ASSERT_NEAR(level, previous, 0.006);
    low = std::min(low, level);
    high = std::max(high, level);
    previous = level;
  }
  EXPECT_NEAR(low, 0.2, 1e-4);
  EXPECT_NEAR(high, 0.6, 1e-4);
}

// On a straight ramp one sample of a 10 s attack reaches about 2e-6, too little to release, so the
// envelope goes idle. Two samples of a 1 s attack reach about 4e-5, and that release starts from
// 1e-4 instead. The third case needs no note-off: its attack and decay take 528 of the 1000
// samples, and a sustain of 0 ends the note.
TEST(AdsrEnv, EndsAtOnceWhenThereIsNothingLeftToFade) {
  const struct {
    const char* name;
    AdsrShape shape;
    int samples;  ///< Before the note-off, or -1 for none.
    EnvStage stage;
    float level;
  } cases[] = {
      {"a faint note-off", {.attackSeconds = 10}, 1, EnvStage::Idle, 0},
      {"a quiet release starts at its floor", {.attackSeconds = 1}, 2, EnvStage::Release, 1e-4f},
      {"no sustain and no loop", {.attackSeconds = 0.001f, .decaySeconds = 0.01f, .sustain = 0}, -1, EnvStage::Idle, 0},
  };
  for (const auto& c : cases) {
    AdsrEnv env = Started(c.shape);
    env.Advance(c.samples < 0 ? 1000 : c.samples);
    if (c.samples >= 0) env.NoteOff();
    EXPECT_EQ(env.Stage(), c.stage) << c.name;
    EXPECT_NEAR(env.Tick(), c.level, 1e-7) << c.name;
  }
}

TEST(AdsrEnv, DecayLoopAndReleaseFollowTheirLawsFromWhereTheyStart) {
  // A positive decay curve falls fast first: halfway, (e^-2.5 - 1) / (e^-5 - 1) of the fall lies behind it.
  AdsrEnv decay = Started({.attackSeconds = 0, .decaySeconds = 0.1f, .sustain = 0.2f, .decayCurve = 0.25f});
  // Playing out the attack first puts the start of the decay at sample 0 of the next call, so 2400
  // samples are exactly half of its 4800.
  SamplesIn(decay, EnvStage::Attack);
  EXPECT_NEAR(decay.Advance(2400), 1 - 0.8 * std::expm1(-2.5) / std::expm1(-5.0), 1e-3);

  // At full depth a loop climbs from the sustain level all the way back to 1, without a jump.
  AdsrEnv loop = Started({.attackSeconds = 0.01f, .decaySeconds = 0.01f, .sustain = 0.3f, .loop = true});
  // Attack and decay take 480 samples each, so after 1000 the loop is already climbing and the
  // first peak cannot count towards the highest level.
  float previous = loop.Advance(1000), low = 1, high = 0;
  for (int i = 0; i < 5000; ++i) {
    const float level = loop.Tick();
    ASSERT_NEAR(level, previous, 0.004) << i;
    low = std::min(low, level);
    high = std::max(high, level);
    previous = level;
  }
  EXPECT_NEAR(low, 0.3, 1e-3);
  EXPECT_EQ(high, 1);

  // A release falls from the level it starts at.
  AdsrEnv held = Started({.attackSeconds = 0, .decaySeconds = 0, .sustain = 0.5f, .releaseSeconds = 0.1f});
  // Ramps of 0 s still take their 24 samples each, so 1000 samples bring the note to rest at 0.5.
  // Half of the 4800-sample release then leaves 0.25.
  held.Advance(1000);
  held.NoteOff();
  EXPECT_EQ(held.Stage(), EnvStage::Release);
  EXPECT_NEAR(held.Advance(2400), 0.25, 1e-3);
}

TEST(EnvLanes8, EveryLaneMatchesASingleEnvelopeThroughNotesAndChangingSettings) {
  // One set of lanes is rendered sample by sample and the other only skips to the end of each
  // chunk, so both ways through the lanes are held to the same single envelopes.
  EnvLanes8 rendered, skipped;
  std::vector<AdsrEnv> singles(kLanes);
  const auto apply = [&](auto action) {
    for (int lane = 0; lane < kLanes; ++lane) action(lane);
  };
  const auto setShapes = [&](float sustain, float curve) {
    apply([&](int lane) {
      // Each lane gets its own times, from all zero in lane 0 to a 63 ms decay in lane 7, and only
      // lane 5 loops. The lanes are therefore in different stages when the settings change.
      const float ms = 0.001f * lane;
      const AdsrShape shape{ms, 3 * ms, ms, 9 * ms, sustain, 5 * ms, curve, -curve, curve * lane / 7, lane == 5, 0.7f};
      rendered.SetShape(lane, shape);
      skipped.SetShape(lane, shape);
      singles[lane].SetShape(shape);
    });
  };
  rendered.Prepare(kRate);
  skipped.Prepare(kRate);
  setShapes(0.4f, 0.3f);
  apply([&](int lane) {
    // The single envelopes already have their shape at this point, so Prepare must keep it; the
    // lanes were prepared before theirs.
    singles[lane].Prepare(kRate);
    singles[lane].NoteOn(60);
    rendered.Trigger(lane, true);
    skipped.Trigger(lane, true);
  });
  for (int chunk = 0; chunk < 400; ++chunk) {
    if (chunk == 20) setShapes(0.9f, 0.3f);
    // A sustain that is not a number must not reach the output: ASSERT_NEAR fails when either
    // value is NaN, so both sides have to settle on the same finite level.
    if (chunk == 40) setShapes(NAN, -0.2f);
    if (chunk == 300) apply([&](int lane) { rendered.Release(lane), skipped.Release(lane), singles[lane].NoteOff(); });
    Float8 out[61];
    rendered.Render(out, 61);
    const Float8 last = skipped.Advance(61);
    apply([&](int lane) {
      for (const Float8& levels : out) ASSERT_NEAR(levels[lane], singles[lane].Tick(), 1e-4) << chunk << " " << lane;
      // This must follow the loop above, whose 61 ticks bring the single envelope to the end of
      // the chunk. Skipping may stray further from it than rendering, hence the wider tolerance.
      ASSERT_NEAR(last[lane], singles[lane].Level(), 5e-3) << chunk << " " << lane;
    });
  }
  // The longest release is 35 ms, or 1680 samples, and the last 100 chunks hold 6100, so even lane
  // 5 with its loop has come to rest.
  EXPECT_TRUE(rendered.IsSteady());
  EXPECT_TRUE(All(rendered.Levels() == 0.0f));
}

// Lanes that have all come to rest are not stepped until something reaches them, and, where lanes that stand alike
// share their steps, a lane that holds what the lane before it holds takes that lane's steps. Whatever reaches them,
// the levels and steadiness must be, bit for bit, those of the same lanes stepped one by one every chunk.
TEST(EnvLanes8, RestingLanesFollowEveryChangeAsLanesSteppedEachChunk) {
  const AdsrShape first{0, 0.002f, 0, 0.004f, 0.5f, 0.01f, 0.3f, -0.2f, 0.1f};
  const AdsrShape second{0.001f, 0.003f, 0.001f, 0.006f, 0.8f, 0.02f, -0.1f, 0.4f, 0};
  const struct {
    const char* change;
    // Each entry makes the same change on both sides. The pairs also spell out what a call on the
    // lanes amounts to for a single stage machine, such as a soft trigger being Trigger(false)
    // followed by DeclickAttack.
    void (*apply)(EnvLanes8&, std::array<AdsrStages, kLanes>&, const AdsrShape&);
  } changes[] = {
      {"release", [](EnvLanes8& e, auto& r, const AdsrShape&) { e.Release(3), r[3].Release(); }},
      {"fade", [](EnvLanes8& e, auto& r, const AdsrShape&) { e.Release(2, 0.01f), r[2].ReleaseOver(0.01f); }},
      {"lane shape", [](EnvLanes8& e, auto& r, const AdsrShape& s) { e.SetShape(1, s), r[1].SetShape(s); }},
      {"shape",
       [](EnvLanes8& e, auto& r, const AdsrShape& s) {
         e.SetShape(s);
         for (AdsrStages& lane : r) lane.SetShape(s);
       }},
      {"shared shape", [](EnvLanes8& e, auto& r,
                          const AdsrShape& s) { e.OfferSharedShape(s), e.TakeSharedShape(4), r[4].SetShape(s); }},
      {"shared shape, several lanes at once",
       [](EnvLanes8& e, auto& r, const AdsrShape& s) {
         // The masks name lanes 1 and 4, then 4 and 6. Lane 4 takes the offered shape twice, which
         // must give the same result as taking it once.
         e.OfferSharedShape(s), e.TakeSharedShapes(0b00010010), e.TakeSharedShapes(0b01010000);
         for (int lane : {1, 4, 6}) r[lane].SetShape(s);
       }},
      {"settled shape",
       [](EnvLanes8& e, auto& r, const AdsrShape& s) {
         // RefreshCurves works on all lanes, so each reference lane has to settle too, although
         // only lane 0 has a new shape.
         e.SetShape(0, s), e.RefreshCurves(), r[0].SetShape(s);
         for (AdsrStages& lane : r) lane.Settle();
       }},
      {"speed", [](EnvLanes8& e, auto& r,
                   const AdsrShape&) { e.SetTimeScale(5, 3), e.Release(5), r[5].SetSpeed(3), r[5].Release(); }},
      {"soft trigger",
       [](EnvLanes8& e, auto& r, const AdsrShape&) { e.Trigger(6, false), r[6].Trigger(false), r[6].DeclickAttack(); }},
      {"hard trigger", [](EnvLanes8& e, auto& r, const AdsrShape&) { e.Trigger(6, true), r[6].Trigger(true); }},
      {"legato",
       [](EnvLanes8& e, auto& r, const AdsrShape&) {
         e.Trigger(1, false), e.LegatoRefresh(1), r[1].Trigger(false), r[1].DeclickAttack(), r[1].DeclickAttack();
       }},
      {"clear", [](EnvLanes8& e, auto& r, const AdsrShape&) { e.ClearLane(7), r[7].Clear(); }},
      {"copy",
       [](EnvLanes8& e, auto& r, const AdsrShape&) {
         // The copy must bring the default shape and the place in the note along with the level.
         // The source is gone when this function returns, so the lane must not depend on it
         // afterwards.
         EnvLanes8 other;
         other.Prepare(kRate);
         other.Trigger(0, true);
         other.Advance(100);
         e.CopyLane(2, other, 0);
         AdsrStages fresh;
         fresh.Prepare(kRate), fresh.Clear(), fresh.SetSpeed(1), fresh.Trigger(true), fresh.Advance(100);
         r[2] = fresh;
       }},
  };
  for (const bool shareAlike : {false, true}) {
    for (const auto& c : changes) {
      EnvLanes8 lanes;
      std::array<AdsrStages, kLanes> reference;
      lanes.Prepare(kRate);
      lanes.ShareAlikeLanes(shareAlike);
      lanes.SetShape(first);
      for (int lane = 0; lane < kLanes; ++lane) {
        reference[lane].Prepare(kRate);
        reference[lane].SetShape(first);
        // Lane 7 stays idle, so the set always mixes held lanes with a silent one.
        if (lane == 7) continue;
        lanes.Trigger(lane, true);
        reference[lane].Trigger(true);
      }
      for (int chunk = 0; chunk < 600; ++chunk) {
        // The first shape reaches its sustain in about 6 ms and 200 chunks last about 267 ms, so
        // the change finds the lanes at rest. The second change, at chunk 400, starts from what
        // the first one left behind.
        if (chunk == 200) c.apply(lanes, reference, second);
        if (chunk == 400) c.apply(lanes, reference, first);
        const Float8 levels = lanes.Advance(64);
        bool steady = true;
        for (int lane = 0; lane < kLanes; ++lane) {
          const float expected = reference[lane].Advance(64);
          // Comparing the bits also tells 0 from -0, which a comparison of floats would treat as
          // equal.
          ASSERT_EQ(std::bit_cast<int>(levels[lane]), std::bit_cast<int>(expected))
              << c.change << " " << shareAlike << " " << chunk;
          steady = steady && reference[lane].IsSteady();
        }
        ASSERT_EQ(lanes.IsSteady(), steady) << c.change << " " << shareAlike << " " << chunk;
      }
    }
  }
}

// A lane that starts where the lane before it started, with the same shape and trigger, takes that lane's result.
// Whatever sets the second start apart, its levels must be, bit for bit, those of the same start worked out alone.
TEST(EnvLanes8, AStartThatEchoesTheOneBeforeGivesItsOwnLevels) {
  static constexpr AdsrShape first{0, 0.004f, 0, 0.02f, 0.5f, 0.01f, 0.3f, 0.2f, 0.1f, false, 1};
  struct Start {
    AdsrShape shape;
    bool hard = true, declick = false;
  };
  using Lanes = std::array<AdsrStages, kLanes>;
  static const auto advanceAll = [](EnvLanes8& e, Lanes& r, int samples) {
    e.Advance(samples);
    for (AdsrStages& stages : r) stages.Advance(samples);
  };
  // Only lane 1 is sounded, since the second start goes there; lane 0 is still untouched when the
  // first start comes.
  static const auto sound = [](EnvLanes8& e, Lanes& r, const AdsrShape& shape) {
    e.SetShape(1, shape), r[1].SetShape(shape);
    e.Trigger(1, true), r[1].Trigger(true);
  };
  const struct {
    const char* change;
    Start second;
    void (*before)(EnvLanes8&, Lanes&);  ///< What the second lane went through before its start.
  } cases[] = {
      {"alike", {first}, [](EnvLanes8&, Lanes&) {}},
      {"attack from the velocity",
       {{0, 0.006f, 0, 0.02f, 0.5f, 0.01f, 0.3f, 0.2f, 0.1f, false, 1}},
       [](EnvLanes8&, Lanes&) {}},
      {"no sustain", {{0, 0.004f, 0, 0.02f, 0, 0.01f, 0.3f, 0.2f, 0.1f, false, 1}}, [](EnvLanes8&, Lanes&) {}},
      {"a loop", {{0, 0.004f, 0, 0.02f, 0.5f, 0.01f, 0.3f, 0.2f, 0.1f, true, 0.5f}}, [](EnvLanes8&, Lanes&) {}},
      {"key tracked", {first}, [](EnvLanes8& e, Lanes& r) { e.SetTimeScale(1, 1.5f), r[1].SetSpeed(1.5f); }},
      {"soft", {first, false}, [](EnvLanes8&, Lanes&) {}},
      {"connected", {first, true, true}, [](EnvLanes8&, Lanes&) {}},
      {"stolen while sounding",
       {first, false},
       [](EnvLanes8& e, Lanes& r) {
         sound(e, r, first);
         advanceAll(e, r, 300);
       }},
      {"stolen in its release",
       {first},
       [](EnvLanes8& e, Lanes& r) {
         sound(e, r, first);
         advanceAll(e, r, 1500);
         e.Release(1, 0.05f), r[1].ReleaseOver(0.05f);
         advanceAll(e, r, 100);
       }},
  };
  for (const auto& c : cases) {
    EnvLanes8 lanes;
    Lanes reference;
    lanes.Prepare(kRate);
    for (AdsrStages& stages : reference) stages.Prepare(kRate);
    c.before(lanes, reference);
    // StartLane is matched by its separate steps. DeclickAttack runs once if a level remains after
    // the trigger and once more if the start asks for it, so a connected start on a sounding lane
    // would get both.
    const auto start = [&](int lane, const Start& s, EnvLanes8::StartEcho& echo) {
      lanes.StartLane(lane, s.shape, s.hard, s.declick, echo);
      AdsrStages& r = reference[lane];
      r.SetShape(s.shape);
      r.Trigger(s.hard);
      if (r.Level() > 0) r.DeclickAttack();
      if (s.declick) r.DeclickAttack();
    };
    // Both starts must share this one echo, since it is what carries the first start over to the
    // second.
    EnvLanes8::StartEcho echo;
    start(0, {first}, echo);
    start(1, c.second, echo);
    for (int chunk = 0; chunk < 200; ++chunk) {
      const Float8 levels = lanes.Advance(64);
      for (int lane = 0; lane < 2; ++lane) {
        const float expected = reference[lane].Advance(64);
        ASSERT_EQ(std::bit_cast<int>(levels[lane]), std::bit_cast<int>(expected)) << c.change << " " << chunk;
      }
    }
  }
}

TEST(EnvLanes8, AStolenLaneFadesSmoothlyAndASoftTriggerTakesTwoMilliseconds) {
  EnvLanes8 env;
  env.Prepare(kRate);
  env.SetShape({.attackSeconds = 0, .decaySeconds = 0, .sustain = 0.5f, .releaseSeconds = 10, .releaseCurve = 1});
  env.Trigger(0, true);
  env.Advance(100);
  // Source and target are the same object here. Lane 1 must get the resting level of 0.5 before
  // lane 0 begins to fade.
  env.CopyLane(1, env, 0);
  env.Release(0, 0.01f);
  env.Trigger(1, false);
  Float8 out[481];
  env.Render(out, 481);
  // The fade time given to Release replaces the 10 s and the curve of the shape. Sample 120 of 480
  // is a quarter of the way, where 3x^2 - 2x^3 gives 0.15625.
  EXPECT_NEAR(out[119][0], 0.5 * (1 - 0.15625), 1e-4);
  EXPECT_EQ(out[480][0], 0);
  // A 2 ms attack is 96 samples. The level of 0.5 stands for the first 48 of them, and 24 more
  // reach 72 / 96 = 0.75.
  EXPECT_NEAR(out[23][1], 0.75, 1e-4);
}

}  // namespace
}  // namespace kvnode
