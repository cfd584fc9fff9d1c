#include "editor/oscillator/unison_editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/fxdisplays/editor_rig.h"
#include "model/params/param_families.h"
#include "plugin/session/matrix_store.h"

namespace {

using editor::DisplayKind;
using editor::UnisonEditor;

class Unison : public test::EditorRig {
 protected:
  UnisonEditor& Editor(int osc) {
    ui::Control* control = Display(DisplayKind::UnisonEditor, osc, {100, 100, 420, 220});
    EXPECT_NE(control, nullptr);
    user.Frame(33);
    return dynamic_cast<UnisonEditor&>(*control);
  }
};

TEST_F(Unison, ShowsWhereTheModePutsTheCopiesThatSound) {
  UnisonEditor& unison = Editor(0);
  Set(kOscIds.unison[0], 5);
  Set(kOscIds.detuneMode[0], 0);
  Set(kOscIds.uniDetune[0], 100);
  user.Frame(33);
  EXPECT_EQ(unison.Count(), 5);
  EXPECT_FALSE(unison.IsCustom());
  float lowest = 0, highest = 0;
  for (int i = 0; i < 5; ++i) {
    lowest = std::min(lowest, unison.ValueAt(i));
    highest = std::max(highest, unison.ValueAt(i));
  }
  EXPECT_LT(lowest, -0.1f) << "the copies are detuned either way";
  EXPECT_GT(highest, 0.1f);
  EXPECT_EQ(unison.ValueAt(5), 0) << "copies beyond the count are silent";

  // Dragging outside the custom mode draws nothing.
  const kvnode::CustomUnisonTable before = Synth().Sound().Matrix().CustomUnison(0);
  user.Drag(unison.BarRect(3).Centre(), {unison.BarRect(3).Centre().x, 110});
  EXPECT_EQ(Synth().Sound().Matrix().CustomUnison(0).pitch, before.pitch);
}

TEST_F(Unison, DraggingInTheCustomModeDrawsTheCopiesThatPlayInOneUndoStep) {
  UnisonEditor& unison = Editor(1);
  Set(kOscIds.unison[1], 8);
  Set(kOscIds.detuneMode[1], UnisonEditor::kCustomMode);
  user.Frame(33);
  ASSERT_TRUE(unison.IsCustom());
  const int steps = Synth().History().Count();
  const ui::Rect bar = unison.BarRect(2);
  user.Drag({bar.Centre().x, bar.bottom - 1}, {bar.Centre().x, unison.Bounds().top + 2});
  EXPECT_FLOAT_EQ(Synth().Sound().Matrix().CustomUnison(1).pitch[2], 1);
  EXPECT_FLOAT_EQ(unison.ValueAt(2), 1);
  EXPECT_EQ(Synth().History().Count(), steps + 1);

  unison.SetAttribute(UnisonEditor::kLevel);
  user.Drag({unison.BarRect(5).Centre().x, unison.Bounds().bottom - 2},
            {unison.BarRect(5).Centre().x, unison.Bounds().bottom - 2});
  EXPECT_NEAR(Synth().Sound().Matrix().CustomUnison(1).gain[5], 0, 0.05);
  EXPECT_FLOAT_EQ(Synth().Sound().Matrix().CustomUnison(1).pitch[2], 1) << "only the shown attribute changes";

  // Each bar takes its own click.
  for (int a = 0; a < UnisonEditor::kBars; ++a) {
    EXPECT_EQ(unison.BarAt(unison.BarRect(a).Centre().x), a);
    if (a > 0) {
      EXPECT_FALSE(unison.BarRect(a).Intersects(unison.BarRect(a - 1)));
    }
  }
}

}  // namespace
