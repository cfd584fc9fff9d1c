/*
 * Checks the delay alone in a rig, from echo times and feedback to filters, hold, reverse and
 * modulation. DelayRig starts from one plain, fully wet echo after 100 ms, and a test changes only
 * what it is about. Most tests send an impulse or a short burst and look for echoes at their
 * expected times; others follow the pitch of a long tone or sweep. Runs on one rig continue each
 * other, which the tests of ping-pong, hold and sleep depend on.
 */
#include <gtest/gtest.h>

#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;

/// The first echo comes this many samples early, which the feedback path takes.
constexpr double kHeadLead = 1.43932;

struct DelayRig : FxRig {
  explicit DelayRig(double sampleRate = kRate) : FxRig({FxId::Delay}, sampleRate) {
    // Feedback 0 leaves a single echo, and 20 kHz keeps the tone filter out of the way of the test
    // tones.
    delay = {.mix = 1, .timeMs = 100, .feedback = 0, .dampHz = 20000};
  }

  /// The response to 50 ms of a sine.
  Stereo Burst(double seconds, double hz = 500, double amplitude = 0.1) {
    Signal input = Sine(hz, Frames(0.05), amplitude, rate);
    // Resizing adds silence after the burst, in which the echoes stand alone.
    input.resize(Frames(seconds));
    return Run({input, input});
  }

  DelaySettings& delay = params.delay;
};

/// The amplitude of the burst's echo that begins at that time.
double EchoAt(const Signal& output, double seconds) {
  // The root of two turns the RMS of a sine into its amplitude. The 10 ms left out at either end
  // of the burst keep its edges out of the measurement, and the 30 ms between hold 15 whole cycles
  // of 500 Hz.
  return std::sqrt(2) * Rms(Between(output, seconds + 0.01, seconds + 0.04));
}

TEST(Delay, EchoesComeWhenTheTimeSettingsSay) {
  const struct {
    int sync, right;
    float haasMs;
    double leftSeconds, rightSeconds;
  } cases[] = {{0, 0, 0, 0.1, 0.1},         {0, 1, 0, 0.1, 0.05},    {0, 4, 0, 0.1, 0.1618034}, {0, 6, 0, 0.1, 0.375},
               {5, 0, 0, 0.63662, 0.63662}, {12, 2, 0, 0.375, 0.25}, {0, 0, 50, 0.075, 0.125}};
  for (double rate : {44100, 96000}) {
    for (const auto& c : cases) {
      DelayRig rig(rate);
      rig.delay.syncChoice = c.sync;
      rig.delay.rightChoice = c.right;
      rig.delay.haasMs = c.haasMs;
      // 0.7 s is long enough for the latest echo, at 0.637 s.
      const Signal input = Impulse(rig.Frames(0.7));
      const Stereo output = rig.Run({input, input});
      EXPECT_NEAR(PeakIndex(output.left), c.leftSeconds * rate - kHeadLead, 0.7);
      EXPECT_NEAR(PeakIndex(output.right), c.rightSeconds * rate - kHeadLead, 0.7);
    }
  }
}

TEST(Delay, EachRepeatFallsByTheFeedbackOfItsMode) {
  const struct {
    DelaySacred mode;
    float feedback, ratio;
  } cases[] = {{DelaySacred::Free, 0.8f, 0.8f},     {DelaySacred::Free, -0.5f, 0.5f},
               {DelaySacred::Phi, 0.8f, 0.4944f},   {DelaySacred::Pi, 0.8f, 0.2546f},
               {DelaySacred::Steps, 0.3f, 0.2361f}, {DelaySacred::Tesla, 0.9f, 0.51f}};
  for (const auto& c : cases) {
    DelayRig rig;
    rig.delay.sacred = c.mode;
    rig.delay.feedback = c.feedback;
    const Signal output = rig.Burst(0.3).left;
    EXPECT_NEAR(EchoAt(output, 0.1), 0.1, 0.001);
    EXPECT_NEAR(EchoAt(output, 0.2) / EchoAt(output, 0.1), c.ratio, 0.01) << static_cast<int>(c.mode);
  }
}

TEST(Delay, ToneFilterIsThreeDecibelsDownAtItsCutoffOrPeaksThere) {
  for (auto [type, db] : {std::pair{DelayFilterType::LowPass, -3.0},
                          {DelayFilterType::HighPass, -3.3},
                          {DelayFilterType::BandPass, 0.0}}) {
    DelayRig rig;
    rig.delay.filterType = type;
    rig.delay.dampHz = 500;
    // At full mix and no feedback the tone passes the filter once, so the gain measured is that of
    // the filter alone.
    EXPECT_NEAR(rig.GainDb(500, 0.1), db, 0.1);
  }
}

TEST(Delay, PingPongSwitchedOnWhileRunningAlternatesFromTheRight) {
  DelayRig rig;
  rig.delay.feedback = 0.5f;
  rig.Run(Signal(100));
  rig.delay.pingPong = true;
  // The change made while running gets 0.7 s to settle before the burst.
  rig.Run(Signal(rig.Frames(0.7)));
  const Stereo output = rig.Burst(0.4);
  // Both channels carry 0.1, and their sum over the root of two, 0.1414, enters on the right. The
  // step to the left halves it and the step back to the right does not, so the feedback counts
  // once per round trip.
  EXPECT_NEAR(EchoAt(output.right, 0.1), 0.1414, 0.002);
  EXPECT_NEAR(EchoAt(output.left, 0.2), 0.0707, 0.002);
  EXPECT_NEAR(EchoAt(output.right, 0.3), 0.0707, 0.002);
  EXPECT_LT(EchoAt(output.left, 0.1) + EchoAt(output.right, 0.2) + EchoAt(output.left, 0.3), 0.002);
}

TEST(Delay, HoldRepeatsWhatItHasAndTakesNothingNew) {
  DelayRig rig;
  rig.delay.dampHz = 1000;
  rig.Run(Sine(1000, rig.Frames(0.3), 0.2));
  rig.delay.hold = true;
  const Signal output = rig.Run(Sine(3000, rig.Frames(3), 0.2));
  const SignalView early = Between(output, 0.3, 0.5), late = Between(output, 2.8, 3);
  // From one window to the other lie 2.5 s, or 25 repeats of 100 ms, each keeping 0.999 of its
  // level: about 0.22 dB in all. A tone filter still working in the loop would take 3 dB off the
  // tone at every repeat.
  EXPECT_NEAR(Db(Rms(late) / Rms(early)), 25 * Db(0.999), 0.1);
  EXPECT_GT(Amplitude(late, 1000), 0.1);
}

TEST(Delay, LatticeDriveDuckAndDiffusionShapeTheEchoes) {
  DelayRig lattice, driven, ducked, diffused;
  lattice.delay.fibLattice = 1;
  const Signal taps = lattice.Burst(0.9).left;
  // Taps stand at 2, 3, 5 and 8 times the delay, each 0.6 of the one before: 0.06, 0.036, 0.0216,
  // 0.013. Nothing may sound at 4 times.
  for (auto [seconds, level] : {std::pair{0.2, 0.06}, {0.3, 0.036}, {0.4, 0.0}, {0.5, 0.022}, {0.8, 0.013}})
    EXPECT_NEAR(EchoAt(taps, seconds), level, 0.001);

  driven.delay.drive = 1;
  driven.delay.feedback = 0.9f;
  // Clean feedback would bring the second echo to 0.9, and the drive holds it near 0.33. The peak
  // is taken because a saturated wave is no sine.
  EXPECT_NEAR(Peak(Between(driven.Burst(0.3, 500, 1).left, 0.21, 0.24)), 0.225 * 1.45, 0.04);

  ducked.delay.duck = 1;
  EXPECT_NEAR(ducked.GainDb(500, 0.5), Db(0.15), 0.1);

  diffused.delay.diffusion = 1;
  const Signal smeared = diffused.Run(Impulse(48000));
  // Diffusion spreads the impulse out in time but must leave the strength at a given frequency as
  // it was.
  EXPECT_LT(Peak(smeared), 0.15);
  EXPECT_NEAR(ResponseDb(smeared, 1000), 0, 0.1);
}

TEST(Delay, ReversePlaysARisingSweepFalling) {
  DelayRig rig;
  rig.delay.timeMs = 400;
  rig.delay.reverse = true;
  Signal ramp(24000);
  // The pitch rises by about 2200 Hz a second, or 48 Hz between the middles of the two windows
  // below. Played backwards it falls by as much, well over the 30 Hz asked for.
  for (int i = 0; i < std::ssize(ramp); ++i) ramp[i] = static_cast<float>(0.2 * std::sin(3e-6 * i * i));
  // At 0.3 s one head is in the middle of its window and the other is silent.
  const Signal output = rig.Run(ramp);
  EXPECT_GT(StrongestHz(Between(output, 0.278, 0.3)), StrongestHz(Between(output, 0.3, 0.322)) + 30);
}

TEST(Delay, PhiModBendsThePitchByItsDepth) {
  DelayRig rig;
  rig.delay.timeMs = 500;
  rig.delay.phiMod = 1;
  const Signal output = rig.Run(Sine(2000, rig.Frames(1.7), 0.1));
  // The two windows are 0.808 s apart, half a cycle at 0.618 Hz, so they catch the bend at its
  // opposite extremes.
  EXPECT_NEAR(StrongestHz(Between(output, 0.785, 0.835)), 2000 * 1.026, 3);
  EXPECT_NEAR(StrongestHz(Between(output, 1.593, 1.643)), 2000 * 0.974, 3);
}

TEST(Delay, WowAndFlutterKeepTimeWhileTheBusSleeps) {
  DelayRig awake, asleep, late;
  awake.delay.flutter = asleep.delay.flutter = late.delay.flutter = 1;
  awake.Run(Signal(20000));
  asleep.Sleep(20000);
  const Signal expected = awake.Burst(0.2).left;
  EXPECT_LT(LargestDifference(asleep.Burst(0.2).left, expected), 1e-4);
  // A delay whose modulation starts from the beginning must sound different, or the comparison
  // above would prove nothing.
  EXPECT_GT(LargestDifference(late.Burst(0.2).left, expected), 0.01);
}

TEST(Delay, SwitchesDoNotClick) {
  using Change = void (*)(DelaySettings&);
  const Change changes[] = {[](auto& d) { d.syncChoice = 7; }, [](auto& d) { d.reverse = true; },
                            [](auto& d) { d.hold = true; }, [](auto& d) { d.timeMs = 131; },
                            [](auto& d) { d.filterType = DelayFilterType::HighPass; }};
  for (const Change& change : changes) {
    DelayRig rig;
    rig.delay.fibLattice = 0.5f;
    // The loop variable has to stay a reference into the array, since its address gives the index
    // shown on failure.
    EXPECT_LT(rig.ClickRatio([&] { change(rig.delay); }), 2) << &change - changes;
  }
}

}  // namespace
