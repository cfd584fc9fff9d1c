/*
 * Drives the engine's modulation and compares the outcome with values worked out by hand. Most
 * tests set parameters on a rig, add a route, post notes or controllers, render, and then read
 * offsets, source meters or the sound itself. The route matters even where only the source is
 * read, because an LFO or random source stays at zero until a route uses it. Setting kModSmooth to
 * 0 lets an offset arrive within one block, so exact values can be expected. A few tests call the
 * matrix, the random modulators or the LFO formulas directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/global/global_matrix.h"
#include "engine/core/global/random_modulators.h"
#include "support/engine_rig.h"

namespace kvnode {
namespace {

using namespace test;
using Source = ModSourceId;

constexpr double kBlockSeconds = kMaxSubBlock / kRate;
/// Nothing in a voice reads it.
constexpr ModDestId kProbe = ModDestId::ReverbSize;

const ModDestReadout& Probe(const EngineRig& rig) { return rig.Readouts().destinations[Index(kProbe)]; }

/// The source's value after each sub-block.
Signal Trace(EngineRig& rig, Source source, double seconds) {
  Signal values;
  while (static_cast<double>(values.size()) * kBlockSeconds < seconds) {
    // Asking for half a sub-block still advances the modulation by a whole one: the LFO test below
    // finds 5 Hz when it takes these values as 1 / kBlockSeconds a second. Half a length keeps
    // rounding from adding a second sub-block.
    rig.Render(kBlockSeconds / 2);
    values.push_back(rig.Readouts().sourceMeter[Index(source)]);
  }
  return values;
}

TEST(GlobalMatrix, RoutesGiveTheirOffsetAndExtents) {
  // The wheel stands at 0.75, so a plain route gives 0.4 × 0.75 = 0.3. A bipolar route centres the
  // wheel first: 0.4 × (0.75 − 0.5) = 0.1, within ±0.2. The depth source raises 0.8 to no more
  // than 1, hence 0.75 and not more. A disabled route, or one from Filter1Env to this destination,
  // leaves even the extents at 0.
  const struct {
    ModRoute route;
    float offset, low, high;
  } cases[] = {
      {{.source = Source::ModWheel, .amount = 0.4f}, 0.3f, 0, 0.4f},
      {{.source = Source::ModWheel, .amount = -0.4f}, -0.3f, -0.4f, 0},
      {{.source = Source::ModWheel, .amount = 0.4f, .bipolar = true}, 0.1f, -0.2f, 0.2f},
      {{.source = Source::PitchBend, .amount = 0.4f, .bipolar = true}, -0.2f, -0.4f, 0.4f},
      {{.source = Source::ModWheel, .amount = 0.8f, .depthSource = Source::Expression, .depthAmount = 1}, 0.75f, 0, 1},
      {{.source = Source::ModWheel, .amount = 1, .disabled = true}, 0, 0, 0},
      {{.source = Source::Filter1Env, .amount = 1}, 0, 0, 0},
  };
  EngineRig rig({{kModSmooth, 0}});
  rig.engine->PostModWheel(0.75f);
  // The bend's centre is 8192, so 4096 is half way down: −0.5 × 0.4 = −0.2. Being bipolar already,
  // the bend keeps its full ±0.4.
  rig.engine->PostPitchBend(4096);
  for (auto c : cases) {
    c.route.destination = kProbe;
    // Assign replaces the whole matrix, so no route of an earlier case adds to this one.
    rig.engine->Inputs().routes.Assign({&c.route, 1});
    rig.Render(kBlockSeconds);
    EXPECT_NEAR(Probe(rig).offset, c.offset, 1e-5);
    EXPECT_NEAR(Probe(rig).low, c.low, 1e-5);
    EXPECT_NEAR(Probe(rig).high, c.high, 1e-5);
  }
}

TEST(GlobalMatrix, AnLfoWindowSqueezesOnlyItsRoutesToAWavetablePosition) {
  // Each call builds its own rig, so only the window and the destination differ between the
  // results.
  const auto extents = [](double start, double end, ModDestId to) {
    EngineRig rig({{kModSmooth, 0}, {kLfo1WtStart, start}, {kLfo1WtEnd, end}});
    rig.Route(Source::Lfo1, to, 1);
    rig.Render(kBlockSeconds);
    const ModDestReadout& readout = rig.Readouts().destinations[Index(to)];
    return std::pair{readout.low, readout.high};
  };
  const auto [low, high] = extents(0, 1, ModDestId::Osc1WtPosition);
  // The checks below are shares of this swing and would hold for nothing if it were zero.
  ASSERT_GT(high - low, 0.1f);
  const auto [windowLow, windowHigh] = extents(0.25, 0.5, ModDestId::Osc1WtPosition);
  EXPECT_NEAR(windowHigh - windowLow, (high - low) / 4, 1e-5) << "a quarter of the table";
  EXPECT_NEAR(windowLow, low + (high - low) / 4, 1e-5);
  const auto [probeLow, probeHigh] = extents(0.25, 0.5, kProbe);
  EXPECT_NEAR(probeHigh - probeLow, high - low, 1e-5) << "other destinations take the whole swing";
  const auto [closedLow, closedHigh] = extents(0.4, 0.4, ModDestId::Osc1WtPosition);
  EXPECT_EQ(closedLow, closedHigh) << "a window whose ends meet pins the position";
  EXPECT_NEAR(closedLow, low + 0.4f * (high - low), 1e-5);
}

/// Two frames, the fundamental and then the octave: a position's share of the octave is the position.
class OctaveMorphLibrary final : public WavetableSource {
 public:
  // The index is ignored, so whatever table the oscillator asks for, it gets this one.
  WavetableRef Find(int) override { return table_; }

 private:
  static WavetableRef Build() {
    // One cycle fills the first frame and two cycles the second. Blending them changes only the
    // balance between a note's fundamental and its octave.
    Signal frames = Sine(1, kWaveFrameSize, 1, kWaveFrameSize);
    std::ranges::copy(Sine(2, kWaveFrameSize, 1, kWaveFrameSize), std::back_inserter(frames));
    return std::make_shared<const Wavetable>(frames);
  }
  WavetableRef table_ = Build();
};

// A held note's wavetable position, as the share of the octave in each stretch of 11 cycles of A 440.
Signal HeldPositions(double lfoStart, double lfoEnd) {
  // Declared before the rig, which is given its address, so that it is destroyed after it.
  OctaveMorphLibrary library;
  EngineRig rig({{kModSmooth, 0}, {kLfoRate, 2}, {kLfo1WtStart, lfoStart}, {kLfo1WtEnd, lfoEnd}}, kRate, &library);
  rig.Route(Source::Lfo1, ModDestId::Osc1WtPosition, 1);
  rig.engine->PostNoteOn(69, 1, 1);
  const Signal left = rig.Render(1.1).left;
  Signal positions;
  // The first 0.1 s is left out to skip the note's start. The second that follows covers two
  // cycles of the 2 Hz LFO, so both ends of the sweep are met. A stretch of 25 ms holds 11 whole
  // cycles at 440 Hz and 22 at 880 Hz, which keeps the two amplitudes from leaking into each
  // other.
  for (double from = 0.1; from + 0.025 <= 1.1; from += 0.025) {
    const SignalView stretch = Between(left, from, from + 0.025);
    const double octave = Amplitude(stretch, 880), fundamental = Amplitude(stretch, 440);
    // Dividing by the sum cancels the note's level, so only the blend of the frames is left.
    positions.push_back(static_cast<float>(octave / (octave + fundamental)));
  }
  return positions;
}

TEST(LfoWindows, ANarrowingWindowShrinksAHeldNotesSweepToNothing) {
  const auto swing = [](const Signal& positions) {
    const auto [low, high] = std::ranges::minmax(positions);
    return high - low;
  };
  // An edge w of the window puts the sweep at 2w − 1, and the table shows only what lies from 0 to
  // 1. The full window sweeps −1 to 1 and shows 0 to 1; 0.25 to 0.75 sweeps −0.5 to 0.5 and shows
  // 0 to 0.5; 0.5 to 0.6 sweeps and shows 0 to 0.2.
  const float whole = swing(HeldPositions(0, 1));
  EXPECT_GT(whole, 0.9f);
  EXPECT_NEAR(swing(HeldPositions(0.25, 0.75)), whole / 2, 0.05f) << "the lower half of the swing is below the table";
  // The bipolar sweep of a window that starts halfway spans twice its width above the middle of the table.
  for (const double width : {0.25, 0.1, 0.01, 0.001, 0.0})
    EXPECT_NEAR(swing(HeldPositions(0.5, 0.5 + width)), whole * 2 * width, 0.02f) << width;
}

TEST(GlobalMatrix, VoicesSmoothTheirRoutesOverTheSetTimeAtAnyRate) {
  auto params = std::make_unique<TestParams>();
  // The matrix is built before the smoothing time is set, so it has to read the parameters at each
  // call and not keep a copy.
  const GlobalMatrix matrix(*params);
  params->modSmoothingMs = 10;
  // 10 ms at 48 kHz is 480 samples, the time constant of a one-pole filter. At 4 kHz it would be
  // 40, but rates below 8 kHz count as 8 kHz, which gives 80.
  EXPECT_NEAR(matrix.VoiceSmoothingCoefficient(48000), 1 - std::exp(-1 / 480.0), 1e-7);
  EXPECT_NEAR(matrix.VoiceSmoothingCoefficient(4000), 1 - std::exp(-1 / 80.0), 1e-7) << "as at 8 kHz";
  params->modSmoothingMs = 0.05f;
  // By the formula 0.05 ms, or 2.4 samples, would give about 0.34. Exactly 0 is a case of its own
  // for so short a time.
  EXPECT_EQ(matrix.VoiceSmoothingCoefficient(48000), 0);
}

TEST(GlobalMatrix, OffsetsAreSmoothedButVanishWithTheirLastRoute) {
  EngineRig rig({{kModSmooth, 20}});
  rig.Render(0.01);
  rig.Route(Source::Expression, kProbe, 1);
  rig.Route(Source::Expression, ModDestId::Env2Trigger, 1);
  rig.Render(0.02);
  // After 20 ms, one time constant, the offset has covered 1 − 1/e = 0.632 of its way to 1. The
  // trigger destination is not smoothed and stands at exactly 1.
  EXPECT_NEAR(Probe(rig).offset, 0.632, 0.03);
  EXPECT_EQ(rig.engine->Params().modOffset[ModDestId::Env2Trigger], 1);
  rig.engine->Inputs().routes.ClearMatrix();
  rig.Render(kBlockSeconds);
  // With smoothing still at 20 ms a fading offset would be far from 0 after one block, so this
  // shows that it is dropped at once.
  EXPECT_EQ(Probe(rig).offset, 0);
  EXPECT_EQ(rig.engine->Params().modOffset[kProbe], 0);
}

// The settings that the offsets move follow their knobs and their routes in any order, including a knob moved while
// no route moves anything, and a knob left alone as the last route goes.
TEST(GlobalOffsets, SettingsFollowTheirKnobsAndRoutesInAnyOrder) {
  EngineRig rig({{kModSmooth, 0}, {kLfoDepth, 0.5}, {kOsc1Fine, 10}});
  const TestParams& params = rig.engine->Params();
  // A reference into the live parameters, so each check below reads the present value.
  const float& depth = params.lfo[0].modulated.depth;
  rig.engine->PostModWheel(1);
  rig.Render(kBlockSeconds);
  EXPECT_EQ(depth, 0.5f);
  rig.Set({{kLfoDepth, 0.75}});
  rig.Render(kBlockSeconds);
  EXPECT_EQ(depth, 0.75f);
  // The wheel is at 1, so the depth becomes 0.75 − 0.25 = 0.5.
  rig.Route(Source::ModWheel, ModDestId::Lfo1Depth, -0.25f);
  rig.Render(kBlockSeconds);
  EXPECT_EQ(depth, 0.5f);
  // Moving an unrelated knob must not put the depth back to its bare 0.75 while the route still
  // holds.
  rig.Set({{kOsc1Fine, 30}});
  rig.Render(kBlockSeconds);
  EXPECT_EQ(depth, 0.5f);
  EXPECT_EQ(params.osc[0].fine, 30);
  rig.engine->Inputs().routes.ClearMatrix();
  rig.Render(kBlockSeconds);
  EXPECT_EQ(depth, 0.75f);
  rig.Set({{kLfoDepth, 0.25}});
  rig.Render(kBlockSeconds);
  EXPECT_EQ(depth, 0.25f);
}

TEST(GlobalOffsets, TheirRevisionMovesOnlyWhenTheyMove) {
  EngineRig rig({{kModSmooth, 0}, {kLfoDepth, 0.25}});
  const TestParams& params = rig.engine->Params();
  rig.Route(Source::ModWheel, ModDestId::Lfo1Depth, 0.5f);
  rig.engine->PostModWheel(0.5f);
  rig.Render(kBlockSeconds);
  // Knob 0.25 plus 0.5 × 0.5 from the wheel gives a depth of 0.5. The revision is noted only once
  // that has arrived, so a later change of it means a new move.
  const uint32_t settled = params.offsetsRevision;
  const float depth = params.lfo[0].modulated.depth;
  EXPECT_EQ(depth, 0.5f);
  rig.Render(4 * kBlockSeconds);
  EXPECT_EQ(params.offsetsRevision, settled) << "the offsets stood still";
  rig.engine->PostModWheel(1);
  rig.Render(kBlockSeconds);
  EXPECT_NE(params.offsetsRevision, settled);
  // One block after the wheel moves only the direction is checked; the end value, 0.25 + 0.5 × 1 =
  // 0.75, is expected after a further 0.2 s.
  EXPECT_GT(params.lfo[0].modulated.depth, 0.5f);
  rig.Render(0.2);
  EXPECT_EQ(params.lfo[0].modulated.depth, 0.75f) << "the offsets followed the wheel to its end";
}

TEST(GlobalLfos, RunAtTheirModulatedRateOnlyWhileUsed) {
  EngineRig rig({{kLfoRate, 5}, {kLfoDepth, 1}, {kLfo1Sync, 0}, {kLfo1Transport, 0}});
  rig.engine->PostNoteOn(60, 1, 1);
  EXPECT_EQ(Peak(Trace(rig, Source::Lfo1, 0.1)), 0);
  rig.Route(Source::Lfo1, kProbe, 1);
  EXPECT_NEAR(StrongestHz(Trace(rig, Source::Lfo1, 1.5), 1 / kBlockSeconds), 5, 0.1);
  // A full offset takes the rate from 5 Hz to the top of its modulation range, 50 Hz.
  rig.Route(Source::Expression, ModDestId::Lfo1Rate, 1);
  EXPECT_NEAR(StrongestHz(Trace(rig, Source::Lfo1, 0.4), 1 / kBlockSeconds), 50, 1);
}

TEST(GlobalLfos, FollowTheSongPosition) {
  const auto phaseAtBeat = [](double beat) {
    EngineRig rig({{kLfo1Sync, 4}, {kLfo1Transport, 1}});
    rig.context.time = {.ppqPos = beat, .running = true};
    rig.Route(Source::Lfo1, kProbe, 1);
    rig.engine->PostNoteOn(60, 1, 1);
    rig.Render(kBlockSeconds);
    EXPECT_TRUE(rig.Readouts().lfos[0].locked);
    return rig.Readouts().lfos[0].phase.Get();
  };
  const double beats = TempoDivisionBeats(4);
  // Whole cycles drop out: 7.25 divisions into the song is a quarter of the way through the eighth
  // cycle. Each call starts a new rig, so the phase can come only from the song position.
  EXPECT_NEAR(phaseAtBeat(7.25 * beats), 0.25, 0.01);
  EXPECT_NEAR(phaseAtBeat(2.5 * beats), 0.5, 0.01);
}

TEST(GlobalEnvelopes, FollowKeysPedalAndTriggers) {
  EngineRig rig({{kEnv2Attack, 1}, {kEnv2Decay, 20}, {kEnv2Sustain, 50}, {kEnv2Release, 20}, {kEnv2Mix, 100}});
  rig.Route(Source::Env2, kProbe, 1);
  rig.Route(Source::ModWheel, ModDestId::Env2Trigger, 1);
  rig.engine->PostNoteOn(60, 1, 1);
  EXPECT_GT(Peak(Trace(rig, Source::Env2, 0.2)), 0.9);
  // Stage 4 is where a held key rests after its attack and decay.
  EXPECT_EQ(rig.Readouts().envelopes[1].stage, 4);

  // No new note is posted, so a second peak above 0.9 can come only from the trigger route.
  rig.engine->PostModWheel(1);
  EXPECT_GT(Peak(Trace(rig, Source::Env2, 0.2)), 0.9);
  // The pedal must go down before the key comes up, or the envelope would start its release. Held,
  // it rests at its 50 % sustain.
  rig.engine->PostSustain(true);
  rig.engine->PostNoteOff(60, 1);
  EXPECT_NEAR(Peak(Trace(rig, Source::Env2, 0.1)), 0.5, 0.01) << "a trigger that stays high fires once";
  rig.engine->PostSustain(false);
  EXPECT_EQ(Trace(rig, Source::Env2, 0.1).back(), 0);
}

TEST(GlobalEnvelopes, PlayTheShapeThatAnotherThreadHandsOver) {
  EngineRig rig({{kEnv2Mode, 1}, {kEnv2Mix, 100}});
  rig.Route(Source::Env2, kProbe, 1);
  rig.engine->PostNoteOn(60, 1, 1);
  for (const float level : {0.8f, 0.3f}) {
    // The shape rests at its middle node, so the held level tells which shape is playing. The
    // second one arrives while the same note is held and takes effect without a new note.
    rig.engine->Inputs().envShapes[1].Set({.nodes = {{{0, 0}, {0.01f, level}, {1, 0}}}, .count = 3, .sustainIndex = 1});
    EXPECT_NEAR(Trace(rig, Source::Env2, 0.1).back(), level, 1e-3);
  }
}

TEST(GlobalEnvelopes, ASyncedShapeFollowsATempoJumpAtOnceAndADriftAfterAWhile) {
  // A ramp over 8 bars, 16 s at 120 BPM, which a faster tempo makes steeper.
  EngineRig rig({{kEnv2Mode, 1}, {kEnv2Mix, 100}, {kEnv2Sync, 1}});
  rig.Route(Source::Env2, kProbe, 1);
  // The sustain point is the end of the ramp, 16 s away, so every step measured below lies on the
  // rising part.
  rig.engine->Inputs().envShapes[1].Set({.nodes = {{{0, 0}, {1, 1}}}, .count = 2, .sustainIndex = 1});
  rig.engine->PostNoteOn(60, 1, 1);
  Trace(rig, Source::Env2, 0.5);
  const double slowStep = kBlockSeconds / 16;
  const auto steps = [&rig](int blocks) {
    const Signal levels = Trace(rig, Source::Env2, (blocks + 1) * kBlockSeconds);
    // Each rise needs two neighbouring levels, so n rises take n + 1 values.
    Signal rises(levels.size() - 1);
    for (size_t i = 0; i + 1 < levels.size(); ++i) rises[i] = levels[i + 1] - levels[i];
    return rises;
  };
  ASSERT_NEAR(steps(4).back(), slowStep, slowStep * 1e-3);

  rig.context.time.tempo = 120 * 1.01;
  // The slope still belongs to the old tempo at index 25 and has reached the new one by the end of
  // the 40 blocks.
  const Signal drifting = steps(40);
  EXPECT_NEAR(drifting[25], slowStep, slowStep * 2e-3) << "a drift of 1 % is followed only after a while";
  EXPECT_NEAR(drifting.back(), slowStep * 1.01, slowStep * 2e-3);

  // The jump is measured from the drifted tempo, so the slope grows by 1.01 × 1.06 in all.
  rig.context.time.tempo = 120 * 1.01 * 1.06;
  EXPECT_NEAR(steps(3)[1], slowStep * 1.01 * 1.06, slowStep * 2e-3) << "a jump of 6 % is followed at once";
}

TEST(RandomModulators, DrawAtTheirTempoOrWithEachNote) {
  // Exact values are counted, which works only without smoothing, as a glide would add a new value
  // in each block.
  const auto distinct = [](const Signal& values) { return std::set(values.begin(), values.end()).size(); };
  EngineRig rig({{kRand1Mode, 1}, {kRand1Sync, 5}, {kRand1Smooth, 0}});
  EXPECT_EQ(Peak(Trace(rig, Source::Random1, 0.3)), 0) << "no route reads it";
  rig.Route(Source::Random1, kProbe, 1);
  // At 120 BPM there are 8 sixteenths in a second, so 1.05 s holds the value in force at the start
  // and 8 new draws.
  EXPECT_EQ(distinct(Trace(rig, Source::Random1, 1.05)), 1u + 8) << "sixteenths at 120 beats a minute";

  rig.Set({{kRand1Sync, kRandomSyncPerNote}});
  const Signal before = Trace(rig, Source::Random1, 0.3);
  rig.engine->PostNoteOn(60, 1, 1);
  const Signal after = Trace(rig, Source::Random1, 0.3);
  // A sum of 2 means one value on each side of the note: nothing is drawn while no note starts,
  // and the new draw holds.
  EXPECT_EQ(distinct(before) + distinct(after), 2u);
  EXPECT_NE(before[0], after[0]);
}

// Each mode's draws, one per cycle of a source at 1 Hz with no smoothing, as its bipolar output shows them.
TEST(RandomModulators, EachModeKeepsItsRangeAndStep) {
  enum { kSampleAndHold = 1, kGauss = 3, kWalk = 4, kPhi = 5 };
  // Draws lie between −1 and 1, so a limit of 2 is the whole range and constrains nothing further;
  // only the walk has a tighter step.
  const struct {
    int mode;
    float largestStep;
  } kCases[] = {{kSampleAndHold, 2}, {kGauss, 2}, {kWalk, 0.4f}, {kPhi, 2}};
  for (const auto& [mode, largestStep] : kCases) {
    auto params = std::make_unique<TestParams>();
    params->random[0] = {.mode = mode, .rateHz = 1, .inUse = true};
    RandomModulators random;
    std::vector<float> draws;
    for (int cycle = 0; cycle < 2000; ++cycle) {
      // One second at 1 Hz is one full cycle, so each call yields one draw.
      random.Advance(1, *params);
      draws.push_back(params->performance.random[0].value);
    }
    float golden = 0;
    bool reflected = false;
    for (size_t i = 1; i < draws.size(); ++i) {
      ASSERT_LE(std::abs(draws[i]), 1) << mode;
      ASSERT_LE(std::abs(draws[i] - draws[i - 1]), largestStep + 1e-6f) << mode;
      // Says that the last draw was within one step of an edge and this one is nearer the middle.
      // With a limit of 2 the first part holds almost anywhere, so only the walk's result is used.
      reflected |= std::abs(draws[i - 1]) > 1 - largestStep && std::abs(draws[i]) < std::abs(draws[i - 1]);
      // Adds the golden ratio's fraction and keeps the part below 1: 0.618, 0.236, 0.854. The
      // bipolar draws are then 0.236, −0.528 and 0.708. The sum is built up in float step by step,
      // because the comparison allows only a few units of rounding.
      golden = golden + 0.618034f - std::floor(golden + 0.618034f);
      if (mode == kPhi) {
        ASSERT_FLOAT_EQ(draws[i], 2 * golden - 1) << i;
      }
    }
    if (mode == kWalk) {
      EXPECT_TRUE(reflected) << "the walk reached an edge and turned";
    }
  }
}

TEST(RandomModulators, AUnipolarSourceMapsItsDrawOntoZeroToOne) {
  auto bipolar = std::make_unique<TestParams>(), unipolar = std::make_unique<TestParams>();
  bipolar->random[0] = {.mode = 1, .rateHz = 1, .inUse = true};
  unipolar->random[0] = {.mode = 1, .unipolar = true, .rateHz = 1, .inUse = true};
  // Two new generators draw the same sequence, so the outputs can be compared draw by draw.
  RandomModulators first, second;
  for (int cycle = 0; cycle < 50; ++cycle) {
    first.Advance(1, *bipolar);
    second.Advance(1, *unipolar);
    EXPECT_FLOAT_EQ(unipolar->performance.random[0].value, 0.5f * bipolar->performance.random[0].value + 0.5f);
  }
}

TEST(GlobalModulation, RunsOnWhileTheEngineIdles) {
  EngineRig rendered({{kRand1Rate, 20}}), idled({{kRand1Rate, 20}});
  for (EngineRig* rig : {&rendered, &idled}) {
    rig->Route(Source::Random1, kProbe, 1);
    rig->Render(kBlockSeconds / 2);
  }
  for (int block = 0; block < 200; ++block) {
    // One engine renders and the other idles through the same 200 sub-blocks, so their modulators
    // should have advanced equally.
    rendered.Render(kBlockSeconds / 2);
    idled.engine->RenderIdleSubBlock(kMaxSubBlock);
  }
  for (const Source source : {Source::Random1, Source::Chaos, Source::BeatPhase}) {
    const Signal expected = Trace(rendered, source, 0.01);
    // Two sources that never ran would also compare equal, so the values must not be zero.
    EXPECT_NE(expected[0], 0);
    EXPECT_EQ(Trace(idled, source, 0.01), expected);
  }
}

}  // namespace
}  // namespace kvnode

namespace kvnode {
namespace {

TEST(GlobalEnvelopes, TheDisplayFollowsTheHeldVoiceUntilItIsLetGo) {
  // A two-second attack, so that each voice's progress tells its age.
  EngineRig rig({{kEnv4Attack, 2000}, {kEnv4Sustain, 100}, {kEnv4Release, 1000}, {kEnv4Mix, 100}});
  rig.Route(Source::Env4, kProbe, 1);
  // The position is the share of the 2 s attack already played: 0.6 s gives 0.3, 0.2 s gives 0.1
  // and 0.3 s gives 0.15. At the first and third check the newest voice is 0.1 s old and would
  // show 0.05, outside the tolerance.
  const auto shown = [&] { return rig.Readouts().envelopes[3].position.Get(); };
  rig.engine->PostNoteOn(60, 1, 1);
  rig.Render(0.5);
  rig.engine->PostNoteOn(64, 1, 1);
  rig.Render(0.1);
  EXPECT_NEAR(shown(), 0.3, 0.03);  // still the first voice, 0.6 s into its attack
  rig.engine->PostNoteOff(60, 1);
  rig.Render(0.1);
  EXPECT_NEAR(shown(), 0.1, 0.03);  // now the second, 0.2 s in
  rig.engine->PostNoteOn(67, 1, 1);
  rig.Render(0.1);
  EXPECT_NEAR(shown(), 0.15, 0.03);  // and it stays with it while a newer one starts
  rig.engine->PostNoteOff(64, 1);
  rig.engine->PostNoteOff(67, 1);
  rig.Render(0.01);                                       // well within the amplifier's release
  EXPECT_EQ(rig.Readouts().envelopes[3].stage.Get(), 5);  // the last one is shown while it releases
}

}  // namespace
}  // namespace kvnode

TEST(GlobalLfos, RateAndPhaseMoveAsTheirRoutesSay) {
  // The offset moves the rate along a logarithmic scale from 0.01 to 50 Hz and stops at its ends.
  // 200 Hz counts as 50 once an offset applies, and half the scale down is 50 / √5000 = 0.707. A
  // zero or NaN offset leaves the rate alone, even outside the scale.
  const struct {
    float rateHz, offset, expectedHz;
  } rates[] = {{0.5f, 0, 0.5f},
               {0.5f, 1, 50},
               {0.5f, -1, 0.01f},
               {0.5f, NAN, 0.5f},
               {200, 0, 200},
               {200, -0.5f, 0.70710677f},
               {0.001f, 0.5f, 0.70710677f}};
  for (const auto& c : rates)
    EXPECT_NEAR(kvnode::ModulatedLfoRate(c.rateHz, c.offset), c.expectedHz, c.expectedHz * 1e-5)
        << c.rateHz << " " << c.offset;
  // The last argument chooses between wrapping and stopping at the ends: 0.8 + 0.5 = 1.3 becomes
  // 0.3 or 1, and 0.8 − 1.5 stops at 0. An infinite offset is ignored.
  EXPECT_NEAR(kvnode::ModulatedLfoPhase(0.8f, 0.5f, false), 0.3f, 1e-6);
  EXPECT_EQ(kvnode::ModulatedLfoPhase(0.8f, 0.5f, true), 1);
  EXPECT_EQ(kvnode::ModulatedLfoPhase(0.8f, -1.5f, true), 0);
  EXPECT_EQ(kvnode::ModulatedLfoPhase(0.8f, INFINITY, false), 0.8f);
}
