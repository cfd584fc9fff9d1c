/*
 * Checks what an edit of one parameter does to others: a type that brings its amount along, a
 * reference pitch that retunes, and an A/B morph that interpolates. The tests set values through
 * the host rig, let idle ticks or a flush pass, and then read the values or the edits reported to
 * the host.
 */
#include <gtest/gtest.h>

#include "plugin_rig.h"

namespace test {
namespace {

TEST(ParamLinks, TypeMovesOnlyAnUntouchedAmount) {
  const struct {
    ParamId type, amount;
    double from, amountBefore, to, amountAfter;
  } cases[] = {{kSpecMorph, kOsc1SpecMorphAmt, 0, 0, 7, 1},
               {kO3SpecMorph, kOsc3SpecMorphAmt, 0, 0.3, 7, 0.3},
               {kOsc2Warp3Type, kOsc2Warp3Amt, 0, 0, 9, 0.5},
               {kOsc1Warp1Type, kOsc1Warp1Amt, 9, 0.5, 11, 0.5},
               {kOsc3Warp2Type, kOsc3Warp2Amt, 14, 0.5, 3, 0}};
  PluginRig rig;
  for (const auto& c : cases) {
    // The type goes first because it may itself move the amount; the amount set after it restores
    // the starting value of the case.
    for (const auto& [id, value] : {std::pair{c.type, c.from}, {c.amount, c.amountBefore}}) {
      rig.Set(id, value);
      rig.Idle(2);
    }
    rig.Context().edits.clear();
    rig.Set(c.type, c.to);
    rig.Idle(2);
    EXPECT_NEAR(rig.Get(c.amount), c.amountAfter, 1e-6) << c.type;
    // An amount that moves from 0 to 1 is reported in exactly one edit; one that stays at 0.3 is
    // not reported.
    EXPECT_EQ(rig.Reported(c.amount).size(), c.amountAfter != c.amountBefore ? 1u : 0u) << c.type;
  }
}

TEST(ParamLinks, ReferenceRetunesButNotInARestore) {
  PluginRig source;
  source.Set(kRefFreq, 1);
  EXPECT_NEAR(PitchHz(Between(source.Play(69, 0.4).left, 0.1, 0.4)), 432, 0.2);
  EXPECT_TRUE(source.Plug().Links().UserChoseA432());
  source.Set({{kMasterTune, 10}, {kSpecMorph, 7}});
  source.Flush();
  source.Set(kOsc1SpecMorphAmt, 0);
  source.Flush();

  PluginRig rig;
  rig.Set(kOsc1SpecMorphAmt, 0);
  rig.Flush();
  ASSERT_TRUE(rig.Restore(source.Save()));
  rig.Idle();
  EXPECT_NEAR(rig.Get(kMasterTune), 10, 1e-6);
  EXPECT_EQ(rig.Get(kOsc1SpecMorphAmt), 0);
  rig.Set(kRefFreq, 0);
  rig.Flush();
  EXPECT_NEAR(rig.Get(kMasterTune), 0, 1e-6);
}

TEST(AbMorph, MovesOnlyContinuousParameters) {
  PluginRig rig;
  for (const AbMorph::Side side : {AbMorph::kA, AbMorph::kB}) {
    rig.Set({{kVolume, side == AbMorph::kA ? 2 : 6}, {kFilterType, side}});
    rig.Flush();
    rig.Plug().Morph().Capture(side);
  }
  rig.Set(kReservedMorphAB, 0.25);
  rig.Idle(2);
  // A quarter of the way from 2 to 6 is 2 + 0.25 * 4 = 3, while the filter type keeps the value
  // set last, for side B.
  EXPECT_NEAR(rig.Get(kVolume), 3, 1e-6);
  EXPECT_EQ(rig.Get(kFilterType), 1);
}

}  // namespace
}  // namespace test
