/*
 * Builds a small page of controls by hand and checks the helpers that find, place and hide one by
 * parameter number. The lookup passes over unbound children, goes one level deep and takes a null
 * parent.
 */
#include "editor/widgets/child_placement.h"

#include <gtest/gtest.h>

#include "editor/widgets/knob.h"
#include "editor/widgets/widget_rig.h"

namespace editor {
namespace {

TEST(ChildPlacement, ChildrenAreFoundByTheirFirstParameterAndKnobsGetTheCellSize) {
  test::WidgetRig rig;
  ui::Control& page = rig.scene.Root().Add<ui::Group>();
  page.Add<ui::Control>();  // bound to nothing
  auto& knob = page.Add<Knob>(rig.context, ui::Rect(), 7, "Drive");
  auto& nested = page.Add<ui::Group>();
  nested.Add<ui::Control>(ui::Rect(), 9);

  EXPECT_EQ(FindChildByParam(&page, 7), &knob);
  EXPECT_EQ(FindChildByParam(&page, -1), nullptr);
  EXPECT_EQ(FindChildByParam(&page, 9), nullptr) << "children only";
  EXPECT_EQ(FindChildByParam(nullptr, 7), nullptr);
  EXPECT_EQ(ChildIndexOfParam(&page, 7), 1);
  EXPECT_EQ(ChildIndexOfParam(&page, 8), -1);

  PlaceChildByParam(&page, 7, {10, 10, 82, 86});
  EXPECT_EQ(knob.Bounds(), ui::Rect(10, 10, 82, 86));
  EXPECT_EQ(knob.KnobSize(), kCellKnobDiameter);
  HideChildByParam(&page, 7, true);
  EXPECT_TRUE(knob.IsHidden());

  EXPECT_EQ(CentreRectInside({0, 0, 100, 50}, 60, 80), ui::Rect(20, 0, 80, 50));
  // Cell 2 of 100 px columns starting at 10 spans 210 to 310; centring 72 by 76 there gives 224 to
  // 296 across and 12 to 88 down.
  EXPECT_EQ(ColumnCellRect(10, 100, 0, 100, 2), ui::Rect(224, 12, 296, 88));
}

}  // namespace
}  // namespace editor
