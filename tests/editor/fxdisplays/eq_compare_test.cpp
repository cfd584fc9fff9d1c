/*
 * The tests click the A and B buttons of the equaliser and check the gain parameter, the compare
 * state kept with the editor's state, and the picture. The first follows one sequence in which
 * each step builds on the one before; the second repeats one check for two ways of bringing in a
 * new sound.
 */
#include <gtest/gtest.h>

#include <functional>

#include "editor_rig.h"
#include "model/effects/eq_compare.h"
#include "plugin/session/preset_actions.h"

namespace {

class EqCompareRig : public test::EditorRig {
 protected:
  ui::Control& Buttons() { return *Display(editor::DisplayKind::EqDisplay, 1, {100, 100, 160, 120}); }
  // Window positions inside the bounds given in Buttons(), 15 and 45 to the right of its left
  // edge; they must move with those bounds.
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

  // This edit belongs to B, the active side. Clicking A must store it before recalling 3, or the
  // later return to B could not bring back -9.
  Set(kEqB0Gain, -9);
  const int steps = Synth().History().Cursor();
  user.Click(A());
  EXPECT_DOUBLE_EQ(Gain(), 3);
  EXPECT_LE(Synth().History().Cursor(), steps + 1) << "a recall is one step of the history";
  user.Click(B());
  EXPECT_DOUBLE_EQ(Gain(), -9);
  user.Click(B());
  EXPECT_EQ(Compare().active, 1) << "the lit button does nothing";

  // A right click empties the slot without switching: B stays active, though nothing is stored for
  // it.
  user.RightClick(B());
  EXPECT_FALSE(Compare().filled[1]);
  EXPECT_EQ(Compare().active, 1);

  Synth().EditorView().ReloadDocuments();  // as after a preset is loaded
  user.Frame();
  EXPECT_FALSE(Compare().filled[0]) << "A and B are the sound's before";
  // Two clicks fill the compare again, so that restoring the state below has something to clear.
  user.Click(B());
  user.Click(A());

  const auto state = Synth().SerializeState();
  ASSERT_TRUE(state);
  ASSERT_TRUE(Synth().UnserializeState(*state));
  EXPECT_FALSE(Compare().filled[0]);
  EXPECT_EQ(Compare().active, 0);
}

// A new sound sets the compare back to A, whoever brings it: the buttons show it without a click on them.
TEST_F(EqCompareRig, ANewSoundLightsAAgain) {
  const ui::Control& buttons = Buttons();
  const auto state = Synth().SerializeState();
  ASSERT_TRUE(state);
  // Each round begins with A lit, because the sound before it has set the compare back.
  const struct {
    const char* how;
    std::function<void()> bring;
  } sounds[] = {
      {"Init from the menu", [&] { (void)Synth().Presets().RequestFileAction(FileAction::Init, {}, "Init"); }},
      {"a sound the host restores", [&] { ASSERT_TRUE(Synth().UnserializeState(*state)); }},
  };
  for (const auto& sound : sounds) {
    // Hovering may show in the picture, so the pointer is placed before the reference is taken and
    // the click does not move it.
    user.MoveTo(B());  // the pointer stays over B
    const ui::Image aLit = user.Screenshot();
    user.Click(B());
    ASSERT_EQ(Compare().active, 1);
    (void)user.Screenshot();
    sound.bring();
    user.Frame();
    EXPECT_EQ(Compare().active, 0) << sound.how;
    EXPECT_EQ(user.PixelsOffFrom(aLit, buttons.DrawArea()), 0) << sound.how << ": A is lit as before the click on B";
    EXPECT_EQ(user.PixelsOffDrawnWhole(buttons.DrawArea()), 0) << sound.how;
  }
}

}  // namespace
