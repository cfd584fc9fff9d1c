/*
 * Sends impulses and steady sines through a chorus and compares the delays and levels that come
 * out with closed formulas. DelayProbe::Ping renders 100 ms per call, and TakeEcho strips the
 * strongest echo from the response, so repeated calls yield the echoes by strength. The sweep runs
 * on between pings, so expected phases count 0.1 s per earlier ping plus the echo's own delay.
 */
#include <gtest/gtest.h>

#include "delay_probe.h"

namespace {

using namespace kvnode;
using namespace test;

struct ChorusRig : FxRig {
  explicit ChorusRig(double sampleRate = kRate) : FxRig({FxId::Chorus}, sampleRate) {
    // Fully wet, still and without feedback, so that a test turns on just what it measures. The
    // reference below is bound to the base's params before this body runs.
    chorus = {.mix = 1, .rateHz = 0, .depthMs = 0, .feedback = 0};
  }
  ChorusSettings& chorus = params.chorus;
};

// Works on its own copy, since TakeEcho erases what it finds. Sorting by time is needed because
// echoes of equal strength come out in no dependable order. Times are reckoned at kRate, so the
// rig must run at it too.
std::vector<double> EchoTimes(Signal response, int count) {
  std::vector<double> times;
  for (int i = 0; i < count; ++i) times.push_back(DelayProbe::TakeEcho(response).ms);
  std::ranges::sort(times);
  return times;
}

TEST(Chorus, OneVoiceSweepsTheChannelsAgainstEachOther) {
  for (double rate : {44100, 96000}) {
    ChorusRig rig(rate);
    rig.chorus.rateHz = 0.5f;
    rig.chorus.depthMs = 2;
    rig.chorus.stereoMs = 3;
    for (int ping = 0; ping < 20; ++ping) {
      Stereo response = DelayProbe::Ping(rig);
      const double left = DelayProbe::TakeEcho(response.left, rate).ms;
      const double right = DelayProbe::TakeEcho(response.right, rate).ms;
      // The first echoes fall near 10 + 3 + 2 x 2 = 17 ms on the left and 10 - 3 + 2 x 2 = 11 ms
      // on the right.
      EXPECT_NEAR(left, 10 + 3 + 2 * (2 + SineAt(0.5 * (0.1 * ping + left / 1000))), 0.01);
      EXPECT_NEAR(right, 10 - 3 + 2 * (2 - SineAt(0.5 * (0.1 * ping + right / 1000))), 0.01);
    }
  }
}

TEST(Chorus, VoicesTakeTheirSpacingAndTheirShareOfTheOffset) {
  const struct {
    ChorusSacred spacing;
    double cycles;
  } cases[] = {{ChorusSacred::Linear, 0.2},
               {ChorusSacred::Fib, 0.618034},
               {ChorusSacred::Phi, 0.381966},
               {ChorusSacred::Pi, 0.31831}};
  const double offsetShares[] = {1, 1, 0.5, 0.5, 0};
  for (const auto& c : cases) {
    ChorusRig rig;
    rig.chorus.voices = 5;
    rig.chorus.depthMs = 10;
    rig.chorus.stereoMs = 2;
    rig.chorus.sacred = c.spacing;
    std::vector<double> expected;
    // With the sweep at rest, the spacing alone sets the phase: linear voice 1 stands at 0.2
    // cycles, so at 10 + 10 x 2.951 + 2 = 41.5 ms.
    for (int voice = 0; voice < 5; ++voice)
      expected.push_back(10 + 10 * (2 + SineAt(c.cycles * voice)) + 2 * offsetShares[voice]);
    std::ranges::sort(expected);
    const std::vector<double> found = EchoTimes(DelayProbe::Ping(rig).left, 5);
    for (int voice = 0; voice < 5; ++voice) EXPECT_NEAR(found[voice], expected[voice], 0.03) << c.cycles;
  }
}

TEST(Chorus, AnEnsembleOverridesTheKnobsAndKeepsItsPower) {
  ChorusRig rig;
  rig.chorus.voices = 8;
  rig.chorus.ensemble = ChorusEnsemble::Vintage2;
  DelayProbe::Ping(rig);
  Signal left = DelayProbe::Ping(rig).left;
  // The stronger echo is taken first although it arrives later, near 18.5 ms against 15.1. A ratio
  // of 9 at unit power means gains of about 0.99 and 0.11.
  const auto near = DelayProbe::TakeEcho(left), far = DelayProbe::TakeEcho(left);
  EXPECT_NEAR(near.ms, 12 + 2.4 * (2 + SineAt(1.05 * (0.1 + near.ms / 1000))), 0.02);
  EXPECT_NEAR(far.ms, 12 + 2.4 * (2 - SineAt(1.05 * (0.1 + far.ms / 1000))), 0.05);
  EXPECT_NEAR(near.gain / far.gain, 9, 0.5);
  EXPECT_NEAR(std::hypot(near.gain, far.gain), 1, 0.03);
  EXPECT_LT(Peak(left), 0.01);
}

TEST(Chorus, ThroughZeroPairsTheVoiceWithAFixedTap) {
  ChorusRig rig;
  rig.chorus.depthMs = 5;
  rig.chorus.throughZero = 1;
  rig.chorus.shape = SweepShape::Square;
  const std::vector<double> times = EchoTimes(DelayProbe::Ping(rig).left, 2);
  EXPECT_NEAR(times[0], 5 + 4 / 48.0, 0.01);
  EXPECT_NEAR(times[1], 10 + 4 / 48.0, 0.01);
}

TEST(Chorus, FeedbackRepeatsUntilTheTailIsOverAndBrillianceDullsIt) {
  ChorusRig rig;
  rig.chorus.feedback = -0.8f;
  Signal response = DelayProbe::Ping(rig).left;
  DelayProbe::TakeEcho(response);
  EXPECT_NEAR(DelayProbe::TakeEcho(response).gain, -0.8, 0.01);
  // At 0.8 per 10 ms pass, some 62 repeats bring an echo down to 1e-6, and the first pass makes it
  // 0.63 s. The ping has already used 0.1 s of that.
  EXPECT_NEAR(rig.rack.TailSeconds(rig.params, rig.context), 0.63, 0.01);
  rig.Run(Signal(rig.Frames(0.53)));
  EXPECT_LT(Peak(rig.Run(Signal(4800))), 1e-6);

  rig.chorus.feedback = 0.8f;
  // 10 ms hold 80 whole cycles of 8000 Hz, so the repeats add in phase to 1 / (1 - 0.8) = 5.
  EXPECT_NEAR(rig.GainDb(8000, 0.1, 1), Db(5), 0.2);
  rig.chorus.brilliance = 1;
  EXPECT_LT(rig.GainDb(8000, 0.1, 1), 1);
}

TEST(Chorus, ALoneVoiceKeepsItsEchoesThroughAChangeOfSpacing) {
  // The echoes 60 ms on, once the wet sound has faded back in, with and without a change 15 ms after the impulse.
  const auto tail = [](bool changes) {
    ChorusRig rig;
    rig.chorus.voices = 1;
    rig.chorus.feedback = 0.8f;
    Signal impulse(rig.Frames(0.015));
    impulse[0] = 0.5f;
    rig.Run(impulse);
    if (changes) rig.chorus.sacred = ChorusSacred::Fib;
    const Signal output = rig.Run(Signal(rig.Frames(0.2)));
    const SignalView late = Between(output, 0.045, 0.2);
    return Signal(late.begin(), late.end());
  };
  const Signal kept = tail(false), changed = tail(true);
  // Two silent tails would match as well. The echo at 60 ms should still have about 0.5 x 0.8^5 =
  // 0.16.
  EXPECT_GT(Peak(kept), 0.1);
  EXPECT_LT(LargestDifference(changed, kept), 1e-6 * Peak(kept));
}

TEST(Chorus, TheBucketBrigadeKeepsTheLevelButDarkensAndSaturates) {
  ChorusRig rig;
  rig.chorus.bbd = 1;
  EXPECT_NEAR(rig.GainDb(300, 0.01), 0, 0.1);
  EXPECT_NEAR(rig.GainDb(4000, 0.01), -3, 0.2);
  const Signal loud = rig.Steady(300, 0.8);
  EXPECT_GT(Db(Amplitude(loud, 900) / Amplitude(loud, 300)), -25);
}

TEST(Chorus, ToneTiltsAndWidthNarrowsTheWetSignal) {
  ChorusRig rig;
  rig.chorus.tone = 1;
  EXPECT_NEAR(rig.GainDb(60, 0.1), -6, 0.2);
  EXPECT_NEAR(rig.GainDb(15000, 0.1), 6, 0.2);

  ChorusRig mono;
  mono.chorus.stereoMs = 4;
  mono.chorus.width = 0;
  const Stereo response = DelayProbe::Ping(mono);
  EXPECT_NEAR(Peak(response.left), 0.5, 0.01);
  EXPECT_EQ(response.left, response.right);
}

TEST(Chorus, FlutterShakesTheDepthAndWowTheRate) {
  ChorusRig flutter;
  flutter.chorus.depthMs = 1;
  flutter.chorus.flutter = 1;
  ChorusRig wow;
  wow.chorus.depthMs = 2;
  wow.chorus.rateHz = wow.chorus.wow = 1;
  for (int ping = 0; ping < 10; ++ping) {
    double ms = EchoTimes(DelayProbe::Ping(flutter).left, 1)[0];
    EXPECT_NEAR(ms, 10 + 2 * (1 + 0.3 * SineAt(0.33 + 6 * (0.1 * ping + ms / 1000))), 0.01);
    ms = EchoTimes(DelayProbe::Ping(wow).left, 1)[0];
    const double t = 0.1 * ping + ms / 1000;
    // The phase is the integral of a rate of 1 + 0.2 sin(pi t) Hz, so wow swings the 1 Hz sweep
    // between 0.8 and 1.2 Hz.
    EXPECT_NEAR(ms, 10 + 2 * (2 + SineAt(t + 0.2 * (1 - SineAt(0.5 * t + 0.25)) / std::numbers::pi)), 0.02);
  }
}

}  // namespace
