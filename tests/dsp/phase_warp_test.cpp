/*
 * Checks phase warping at two levels: through a chain of stages, which yields a warped phase and a
 * window gain, and through the bare warp function with a phase increment that rounds corners.
 * Phases are cyclic, so most comparisons measure distance around the cycle. The last test turns
 * warped phases into sound, because a seam is a blend of two reads and shows in their sum rather
 * than in one phase.
 */
#include "dsp/phase_warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kvnode {
namespace {

// Fills stage 1 and leaves the others as constructed, so a result shows that stage's warp alone.
WarpChain ChainOf(WarpType type, float amount) {
  WarpChain chain;
  chain.SetStage(1, type, amount);
  return chain;
}

// The remainder lies between -0.5 and 0.5, so 0.99999 and 0 are 0.00001 apart and a phase of 1
// equals 0.
double CycleDistance(double a, double b) { return std::abs(std::remainder(a - b, 1.0)); }

TEST(PhaseWarp, TypesMapPhases) {
  using enum WarpType;
  const struct {
    WarpType type;
    // Skew at 1 shows the shape of a row: slope 10 up to 0.05, so 0.025 gives 0.25, then slope
    // 10/19 from 0.5, so 0.525 gives 0.5 + 0.475 * 10 / 19 = 0.75.
    float amount, phase, warped;
  } cases[] = {{PhaseDist, 1, 0.25f, 0.648f}, {Skew, 1, 0.025f, 0.25f},          {Skew, 1, 0.525f, 0.75f},
               {Sync, 1, 0.3f, 0.5f},         {Bend, 1, 0.25f, 0.170313f},       {FibFold, 1, 0.25f, 0.690983f},
               {Phi, 1, 0.125f, 0.501870f},   {Pi, 1, 0.25f, 0.20104f},          {Tesla369, 1, 1 / 12.f, 1 / 12.f},
               {Formant, 0.625f, 0.6f, 0.7f}, {Quantize, 1, 0.25f, 0.5f},        {Quantize, 1, 0.76f, 0},
               {Squeeze, 0, 0.01f, 0.2f},     {Squeeze, 0, 0.695f, 0.6f},        {Pulse, 0.5f, 0.2f, 0.4f},
               {Pulse, 0.5f, 0.3f, 0.3f},     {SyncBipolar, 0.375f, 0.1f, 0.3f}, {BendBipolar, 0, 0, 0.625f}};
  for (const auto& c : cases)
    EXPECT_LT(CycleDistance(ChainOf(c.type, c.amount).Apply(c.phase), c.warped), 1e-5) << int(c.type);
  // The window is shut from its edges on, where the phase is handed back unwarped, and open just inside them.
  for (float shut : {0.25f, 0.3f, 0.75f}) EXPECT_EQ(ChainOf(Pulse, 0.5f).WindowGain(shut), 0) << shut;
  for (float open : {0.0f, 0.2499f, 0.7501f}) EXPECT_EQ(ChainOf(Pulse, 0.5f).WindowGain(open), 1) << open;
  EXPECT_NEAR(ChainOf(Formant, 0.5f).WindowGain(1 / 6.f), 0.5, 1e-5);
}

TEST(PhaseWarp, EveryTypeFadesToNeutralAndKeepsWithinItsSlope) {
  for (int value = 1; value <= 14; ++value) {
    const WarpType type = WarpTypeFromInt(value);
    WarpChain faded;
    // Set up like this, a stage has to hand the phase back as it came and leave the window open,
    // whatever its type.
    faded.SetStage(0, {type, {0.9f, 0.9f}, {1, 0}});
    const WarpChain chain = ChainOf(type, 0.8f);
    constexpr float kStep = 1 / 1024.f;
    for (float x = 0; x < 1 - kStep; x += kStep) {
      ASSERT_LT(CycleDistance(faded.Apply(x), x), 1e-5) << value;
      ASSERT_EQ(faded.WindowGain(x), 1) << value;
      // These two jump: Quantize moves in steps, and Pulse returns to the unwarped phase at its
      // window's edge. A bound on the slope can't hold across a jump.
      if (type == WarpType::Quantize || type == WarpType::Pulse) continue;
      // The slope times the step is the farthest the output may move; the factor 1.01 leaves room
      // for float rounding.
      ASSERT_LT(CycleDistance(chain.Apply(x + kStep), chain.Apply(x)), 1.01 * kStep * WarpSlope(type, 0.8f)) << value;
    }
  }
}

TEST(PhaseWarp, CornersAreRoundedByTheIncrement) {
  // Slopes 10 and 10/19 meet at 0.05: a parabola of half-width 0.01 passes their difference times 0.01 / 4 below.
  EXPECT_NEAR(WarpPhase(WarpType::Skew, 0.05f, 1, 0.01f), 0.5 - (10 - 10.0 / 19) * 0.0025, 1e-5);
  // The fold meets itself at 0 with slopes -5.236 and 5.236; their difference, 10.472, times 0.01
  // / 4 is 0.02618, so the rounded corner stays above 0.
  EXPECT_NEAR(WarpPhase(WarpType::FibFold, 0, 1, 0.01f), 0.026180, 1e-5);
}

// The warped phase may end a cycle far from where it starts the next one. What has to be
// continuous is the sum of both reads, each weighted by its gain.
TEST(PhaseWarp, TheSeamJoinsOneCycleToTheNext) {
  for (WarpType type : {WarpType::Sync, WarpType::FibFold, WarpType::SyncBipolar}) {
    WarpChain chain = ChainOf(type, 0.63f);
    // A second stage after the first makes sure the seam is carried through the rest of the chain.
    chain.SetStage(2, WarpType::Bend, 0.5f);
    const auto sample = [&](float phase) {
      const WarpedPhases w = chain.ApplyWithSeam(phase, 1.0f, 1.0f, 0.0f);
      const auto read = [](Float8 at) { return std::sin(2 * std::numbers::pi * at[0]); };
      return read(w.phase) * w.gain[0] + (w.hasSeam ? read(w.seamPhase) * w.seamGain[0] : 0);
    };
    EXPECT_NEAR(sample(0.99999f), sample(0), 1e-3) << int(type);
  }
}

}  // namespace
}  // namespace kvnode
