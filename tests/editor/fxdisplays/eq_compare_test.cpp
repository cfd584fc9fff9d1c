#include <gtest/gtest.h>

#include "editor_rig.h"
#include "model/effects/eq_compare.h"

namespace {

class EqCompareRig : public test::EditorRig {
 protected:
  ui::Control& Buttons() { return *Display(editor::DisplayKind::EqDisplay, 1, {100, 100, 160, 120}); }
  ui::Point A() { return {115, 110}; }
  ui::Point B() { return {145, 110}; }
  double Gain() { return Synth().Params().Get(kEqB0Gain); }
  const EqCompare& Compare() { return Synth().EditorState().eqCompare; }
};

TEST_F(EqCompareRig, SwitchesBetweenTwoSettingsAndForgetsThemWithTheSound) {
  Buttons();
  Set(kEqB0Gain, 3);
  user.Click(B());
  EXPECT_EQ(Compare().active, 1);
  EXPECT_TRUE(Compare().filled[0] && Compare().filled[1]) << "both start as the current settings";
  EXPECT_DOUBLE_EQ(Gain(), 3);

  Set(kEqB0Gain, -9);
  const int steps = Synth().History().Cursor();
  user.Click(A());
  EXPECT_DOUBLE_EQ(Gain(), 3);
  EXPECT_LE(Synth().History().Cursor(), steps + 1) << "a recall is one step of the history";
  user.Click(B());
  EXPECT_DOUBLE_EQ(Gain(), -9);
  user.Click(B());
  EXPECT_EQ(Compare().active, 1) << "the lit button does nothing";

  user.RightClick(B());
  EXPECT_FALSE(Compare().filled[1]);
  EXPECT_EQ(Compare().active, 1);

  Synth().EditorView().ReloadDocuments();  // as after a preset is loaded
  user.Frame();
  EXPECT_FALSE(Compare().filled[0]) << "A and B are the sound's before";
  user.Click(B());
  user.Click(A());

  const auto state = Synth().SerializeState();
  ASSERT_TRUE(state);
  ASSERT_TRUE(Synth().UnserializeState(*state));
  EXPECT_FALSE(Compare().filled[0]);
  EXPECT_EQ(Compare().active, 0);
}

}  // namespace
