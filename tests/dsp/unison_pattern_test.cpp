/*
 * Checks how the copies of a unison note are spread in detune, pan and gain. The pattern for a
 * whole stack, the offset of a single copy and the table made for the display are each computed
 * from a settings value.
 */
#include "dsp/unison_pattern.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvnode {
namespace {

TEST(UnisonPattern, EveryStackIsBalancedAndKeepsItsPower) {
  for (int mode = 0; mode <= 8; ++mode)
    for (int count = 1; count <= kMaxUnisonCopies; ++count) {
      float power = 0, detune = 0, pan = 0, widest = 0;
      // The squared gains sum to 2 for any count, so adding copies does not make a note louder.
      for (const UnisonVoiceLayout& copy : ComputeUnisonPattern({DetuneMode(mode), count, 1.5f, false, 0.7f})) {
        power += copy.gain * copy.gain;
        detune += copy.detune;
        pan += copy.pan;
        widest = std::max(widest, copy.detune);
      }
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << count << " copies");
      EXPECT_NEAR(power, 2, 1e-4);
      EXPECT_NEAR(detune, 0, 1e-5);
      EXPECT_NEAR(pan, 0, 1e-5);
      // The outermost copy sits at exactly 1, which lets the detune amount mean the same in each
      // mode; a lone copy stays in tune.
      EXPECT_NEAR(widest, count > 1 ? 1 : 0, 1e-5);
    }
}

TEST(UnisonPattern, ModesSpaceTheirCopies) {
  using enum DetuneMode;
  const struct {
    DetuneMode mode;
    // Standard spaces six copies evenly, at 0.2, 0.6 and 1 on either side; Wide gives the root of
    // that, 0.774597 for 0.6.
    float inner;  // Copy 2 of six.
  } cases[] = {{Standard, 0.6f}, {Fibonacci, 0.618034f}, {Tesla369, 0.5f},  {Prime, 0.6f},
               {Pi, 0.5f},       {Lucas, 0.5f},          {Wide, 0.774597f}, {DetHarm, 0.792481f}};
  for (const auto& c : cases) EXPECT_NEAR(UnisonVoiceOffset({c.mode, 6}, 2).detune, c.inner, 1e-5) << int(c.mode);
  EXPECT_NEAR(UnisonVoiceOffset({Standard, 6}, 3).pan, -0.6, 1e-6);
  EXPECT_EQ(UnisonVoiceOffset({Standard, 6, 1, true}, 3).pan, -1);
}

TEST(UnisonPattern, TheDisplayTableShowsWhatPlaysOnTheCustomScale) {
  // Detune as the share of the detune amount that a copy plays, whatever the amount; pan narrowed by the spread.
  const UnisonPattern table = UnisonDisplayTable({DetuneMode::Standard, 4}, 0.5f, {});
  // The inner pair has 0.5547 and the outer 0.8321; two of each make a power of 2.
  EXPECT_NEAR(table[0].gain, 0.5547, 1e-4);
  EXPECT_NEAR(table[2].gain, 0.8321, 1e-4);
  EXPECT_NEAR(table[2].detune, 1, 1e-6);
  EXPECT_NEAR(table[3].pan, -0.5, 1e-6);
  EXPECT_EQ(table[4], UnisonVoiceLayout{});

  const UnisonPattern single = UnisonDisplayTable({DetuneMode::Standard, 1}, 1, {});
  EXPECT_EQ(single[0].gain, 1) << "the root of two, within range";
  EXPECT_EQ(single[1], UnisonVoiceLayout{});
}

}  // namespace
}  // namespace kvnode
