/*
 * Checks where the flanger's delay reads, using impulses, and how strongly it sounds, using steady
 * sines. Full mix is half dry and half wet, so a single wet tap shows a gain of 0.5 once Ping has
 * removed the dry impulse. The swept tests rely on the sweep running on from one ping to the next.
 */
#include <gtest/gtest.h>

#include "delay_probe.h"

namespace {

using namespace kvnode;
using namespace test;

struct FlangerRig : FxRig {
  FlangerRig() : FxRig({FxId::Flanger}) { flanger = {.mix = 1, .rateHz = 0, .depth = 0, .feedback = 0}; }
  FlangerSettings& flanger = params.flanger;
};

TEST(Flanger, SacredModesScaleTheirOwnDelayAndFullMixIsAnEqualBlend) {
  const struct {
    SweepSacred sacred;
    // The knob scales each mode's own base as knob / pi: at 2 pi the Phi base of 0.618 ms gives
    // 1.236, and at pi the Fib base gives 5.
    float knobMs, expectedMs;
  } cases[] = {{SweepSacred::Classic, 7, 7},
               {SweepSacred::Fib, 3.14159f, 5},
               {SweepSacred::Pi, 3.14159f, 6.2832f},
               {SweepSacred::Phi, 6.2832f, 1.236f},
               {SweepSacred::Tesla, 0.5f, 1.44f}};
  for (const auto& c : cases) {
    FlangerRig rig;
    rig.flanger.sacred = c.sacred;
    rig.flanger.centerMs = c.knobMs;
    Signal response = DelayProbe::Ping(rig).left;
    const auto echo = DelayProbe::TakeEcho(response);
    EXPECT_NEAR(echo.ms, c.expectedMs, 0.002);
    EXPECT_NEAR(echo.gain, 0.5, 0.001);
  }
}

TEST(Flanger, TheSweepHasItsShapeDepthAndStereoPhase) {
  for (SweepShape shape : {SweepShape::Sine, SweepShape::Triangle}) {
    FlangerRig rig;
    rig.flanger = {.mix = 1, .rateHz = 0.5f, .depth = 0.5f, .feedback = 0, .stereoCycles = 0.25f, .shape = shape};
    // 2.64159 is the way from the centre down to 0.5 ms, so half depth sweeps from 1.82 to 4.46
    // ms. The arcsine turns the sine into a triangle of the same phase.
    const auto expectedMs = [&](double cycles) {
      const double sweep =
          shape == SweepShape::Sine ? SineAt(cycles) : std::asin(SineAt(cycles)) * 2 / std::numbers::pi;
      return 3.14159 + 0.5 * 2.64159 * sweep;
    };
    for (int ping = 0; ping < 20; ++ping) {
      Stereo response = DelayProbe::Ping(rig);
      const double left = DelayProbe::TakeEcho(response.left).ms, right = DelayProbe::TakeEcho(response.right).ms;
      EXPECT_NEAR(left, expectedMs(0.5 * (0.1 * ping + left / 1000)), 0.005);
      EXPECT_NEAR(right, expectedMs(0.5 * (0.1 * ping + right / 1000) + 0.25), 0.005);
    }
  }
}

TEST(Flanger, ThroughZeroMakesRoomAndAddsTheCentreTap) {
  FlangerRig rig;
  rig.flanger.centerMs = 0.5f;
  rig.flanger.depth = 1;
  rig.flanger.throughZero = true;
  rig.flanger.stereoCycles = 0.25f;
  Signal right = DelayProbe::Ping(rig).right;
  const auto first = DelayProbe::TakeEcho(right), second = DelayProbe::TakeEcho(right);
  // The two taps are equally strong, so either may be taken first. The quarter cycle holds the
  // right sweep at its crest, as far above the centre tap as 0.5 ms lies below it, and the taps
  // share the wet half.
  EXPECT_NEAR(std::min(first.ms, second.ms), 2.583, 0.005);
  EXPECT_NEAR(std::max(first.ms, second.ms), 2 * 2.583 - 0.5, 0.005);
  EXPECT_NEAR(first.gain, 0.25, 0.001);
}

TEST(Flanger, TheBarberPoleShiftsEveryPassAndBringsItsOwnFeedback) {
  for (float barber : {1.0f, -1.0f}) {
    FlangerRig rig;
    rig.flanger.barber = barber;
    // 20 s are long enough to tell partials 0.5 Hz apart.
    const Signal output = rig.Run(Sine(1000, rig.Frames(20), 0.1));
    EXPECT_NEAR(Amplitude(output, 1000 + 0.5 * barber), 0.05, 0.001);
    EXPECT_NEAR(Amplitude(output, 1000 + barber), 0.025, 0.001);
    EXPECT_LT(Amplitude(output, 1000 - 0.5 * barber), 0.001);
  }
}

TEST(Flanger, FeedbackResonatesButStaysBounded) {
  FlangerRig rig;
  rig.flanger.centerMs = 1;
  rig.flanger.feedback = 0.95f;
  // 1 ms is one whole cycle of 1000 Hz, so the passes add in phase to 1 / (1 - 0.95) = 20.
  EXPECT_NEAR(rig.GainDb(1000, 0.01), Db(0.5 + 0.5 * 20), 0.1);
  EXPECT_LE(Peak(rig.Steady(1000, 1)), 1.001);
  EXPECT_GT(rig.rack.TailSeconds(rig.params, rig.context), 0.27);
}

}  // namespace
