/*
 * Checks the gate, the transient shaper and the stereo tool, each alone in a rig. A test writes
 * settings into rig.params, runs a signal and measures what comes out, mostly as a gain. A rig
 * keeps its state from one run to the next, so the order of the runs is part of the gate and
 * transient tests: a level or a mix is judged by what the effect has already heard.
 */
#include <gtest/gtest.h>

#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;

/// The gain at the end of a stretch of constant input.
double GainAfter(FxRig& rig, float level, double seconds) {
  return rig.Run(Signal(rig.Frames(seconds), level)).back() / level;
}

TEST(Gate, OpensAtTheThresholdClosesBelowItAndShowsItsReduction) {
  FxRig rig({FxId::Gate});
  rig.params.gate = {.mix = 1, .holdMs = 0, .releaseMs = 5};
  EXPECT_NEAR(GainAfter(rig, 0.0099f, 0.1), 0.001, 1e-5);
  EXPECT_NEAR(rig.rack.Meters().gateReductionDb, 60, 0.1);
  EXPECT_NEAR(GainAfter(rig, 0.0101f, 0.1), 1, 1e-4);
  // This level passes only because the run before opened the gate. It opens near 0.01 (-40 dB) and
  // closes near 0.0063 (-44 dB), and between the two it keeps the state it has.
  EXPECT_NEAR(GainAfter(rig, 0.0064f, 0.1), 1, 1e-4);
  EXPECT_NEAR(GainAfter(rig, 0.0062f, 0.2), 0.001, 1e-5);
  rig.params.gate.rangeDb = 80;
  // Taken literally, 80 dB would leave a gain of 1e-4. The bound of 1e-9 asks for a gate that
  // shuts completely at this range.
  EXPECT_LT(GainAfter(rig, 0.005f, 0.5), 1e-9);
  rig.Sleep(64);
  EXPECT_EQ(rig.rack.Meters().gateReductionDb, 0);
}

TEST(Gate, KeepsItsAttackHoldAndReleaseAtAnyRate) {
  for (const double rate : {8000.0, 48000.0, 192000.0}) {
    FxRig rig({FxId::Gate}, rate);
    rig.params.gate = {.mix = 1, .attackMs = 20, .holdMs = 100, .releaseMs = 200};
    GainAfter(rig, 0.001f, 0.01);
    // One attack time of 20 ms takes the gain to 1 - 1/e = 0.632.
    EXPECT_NEAR(GainAfter(rig, 0.5f, 0.02), 0.632, 0.005) << rate;
    GainAfter(rig, 0.0101f, 0.3);
    // This run lasts just as long as the hold, so the gain is still 1 at its end and the release
    // falls into the next run. One release time would leave 1/e = 0.368; the 0.374 expected there
    // means a slightly later start of the fall.
    EXPECT_NEAR(GainAfter(rig, 0.001f, 0.1), 1, 1e-3) << rate;
    EXPECT_NEAR(GainAfter(rig, 0.001f, 0.2), 0.374, 0.005) << rate;
  }
}

TEST(Gate, RmsAndTheHighPassMakeItHarderToOpen) {
  const struct {
    GateSettings settings;
    double hz, expectedDb;
  } cases[] = {{{.mix = 1}, 100, 0},
               {{.mix = 1, .detector = GateDetector::Rms}, 1000, -60},
               {{.mix = 1, .sidechainHighPassHz = 300}, 100, -60},
               {{.mix = 1, .sidechainHighPassHz = 300}, 3000, 0}};
  for (const auto& c : cases) {
    FxRig rig({FxId::Gate});
    rig.params.gate = c.settings;
    // The peak of 0.013 lies above the opening level of about 0.01, but the RMS of the same sine
    // is 0.013 / 1.414 = 0.0092 and lies below it.
    EXPECT_NEAR(rig.GainDb(c.hz, 0.013), c.expectedDb, 0.1) << c.hz;
  }
}

TEST(TransientShaper, FollowsTheDistanceBetweenItsEnvelopes) {
  // At speed 0 the envelopes rise in 0.1 and 15 ms and fall in 20 and 60 ms.
  for (float amount : {1.0f, -0.5f}) {
    FxRig rig({FxId::Transient});
    rig.params.transient = {.mix = 1, .attack = amount, .sustain = amount, .speed = 0, .outputDb = -6};
    // Envelopes that rose from zero would be far apart after 1 ms, so a plain -6 dB shows that
    // both begin at the first sound's level.
    EXPECT_NEAR(Db(GainAfter(rig, 0.1f, 0.001)), -6, 0.01);
    // After 15 ms the fast envelope is at 0.5 and the slow one at 0.5 - 0.4 / e = 0.353, a
    // distance of 3.03 dB. Amount 1 thus gives about -2.97 dB and amount -0.5 about -7.5 dB.
    EXPECT_NEAR(Db(GainAfter(rig, 0.5f, 0.0155)), -6 + amount * Db(0.5 / (0.5 - 0.4 * std::exp(-1))), 0.05);
    EXPECT_NEAR(Db(GainAfter(rig, 0.5f, 0.3)), -6, 0.01);
    const double fast = 0.1 + 0.4 * std::exp(-3), slow = 0.1 + 0.4 * std::exp(-1);
    EXPECT_NEAR(Db(GainAfter(rig, 0.1f, 0.0605)), -6 + 1.5 * amount * Db(slow / fast), 0.05);
  }
}

// Envelopes that had waited at the quiet level would take the loud sound that follows for an attack.
TEST(TransientShaper, AtNoMixLeavesTheSoundAndComesBackWithEnvelopesAtTheSignal) {
  FxRig rig({FxId::Transient});
  rig.params.transient = {.mix = 1, .attack = 1, .sustain = 1, .speed = 1};
  GainAfter(rig, 0.002f, 0.3);
  rig.params.transient.mix = 0;
  // The half second lets the mix arrive at zero, so that the next run can be compared with its
  // input exactly.
  rig.Run(Signal(rig.Frames(0.5), 0.002f));
  const Signal dry = rig.Run(Signal(rig.Frames(0.1), 0.5f));
  EXPECT_TRUE(std::ranges::all_of(dry, [](float x) { return x == 0.5f; }));
  rig.params.transient.mix = 1;
  const Signal back = rig.Run(Signal(rig.Frames(0.3), 0.5f));
  EXPECT_NEAR(Db(Peak(back) / 0.5), 0, 0.01);
}

TEST(TransientShaper, LiftsBy24DbAtMostAndLinksTheChannelsOrNot) {
  for (TransientLink link : {TransientLink::Stereo, TransientLink::DualMono}) {
    FxRig rig({FxId::Transient});
    rig.params.transient = {.mix = 1, .attack = 1, .speed = 1, .link = link};
    GainAfter(rig, 0.002f, 0.01);
    // The left channel jumps by 54 dB, far beyond the limit of 24. The right one stays level, so
    // only the link can lift it.
    const Stereo output = rig.Run({Signal(480, 1), Signal(480, 0.002f)});
    EXPECT_NEAR(Db(Peak(output.left)), 24, 0.1);
    EXPECT_NEAR(Db(Peak(output.right) / 0.002), link == TransientLink::Stereo ? 24 : 0, 0.1);
  }
}

TEST(StereoTool, ScalesMidSideAndBalance) {
  const struct {
    StereoToolSettings settings;
    float left, right;
  } cases[] = {{{.mix = 1, .width = 0}, 0.3f, 0.3f},
               {{.mix = 1, .width = 2, .mid = 0}, 0.4f, -0.4f},
               {{.mix = 1, .balance = 1}, 0, 0.1f},
               {{.mix = 0.5f, .balance = -1}, 0.5f, 0.05f}};
  for (const auto& c : cases) {
    for (const double rate : {8000.0, 48000.0, 384000.0}) {
      FxRig rig({FxId::Stereo}, rate);
      rig.params.stereoTool = c.settings;
      // A single frame is run, so the settings must hold in full from the first sample, without a
      // ramp or latency.
      const Stereo output = rig.Run({Signal(1, 0.5f), Signal(1, 0.1f)});
      EXPECT_NEAR(output.left[0], c.left, 1e-6) << rate;
      EXPECT_NEAR(output.right[0], c.right, 1e-6) << rate;
    }
  }
}

TEST(StereoTool, BassMonoTakesTheBassOutOfTheSideOnly) {
  for (const auto& [hz, expectedDb] : {std::pair{30, -48.2}, {120, -6.02}, {2000, 0}}) {
    FxRig rig({FxId::Stereo});
    rig.params.stereoTool = {.mix = 1, .width = 1, .mid = 0, .bassMonoHz = 120};
    const Signal side = rig.Run({Sine(hz, 48000), Sine(hz, 48000, -1)}).left;
    // With x = hz / 120 the expected values follow x^4 / (1 + x^4): 1/257 or -48.2 dB at 30 Hz,
    // and one half at 120 Hz. The first 0.3 s are left out while the filter settles.
    EXPECT_NEAR(Db(Amplitude(Between(side, 0.3, 1), hz)), expectedDb, 0.1);
    rig.params.stereoTool.mid = 1;
    EXPECT_NEAR(rig.GainDb(hz, 0.5, 1), 0, 0.05);
  }
}

}  // namespace
