/*
 * Checks the page layout helpers on bare widgets in a test rig and on plain rectangles, with no
 * editor built.
 */
#include "editor/pages/page_frame.h"

#include <gtest/gtest.h>

#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/widget_rig.h"

namespace editor {
namespace {

TEST(PageFrame, PlacingKnobsAndParkingGroupsLeavesNothingToClick) {
  test::WidgetRig rig;
  auto& knob = rig.scene.Root().Add<Knob>(rig.context, ui::Rect(), 7, "Drive");
  // The knob starts with an empty rectangle, so both its bounds and its dial size must come from
  // this call.
  PlaceKnob(&knob, {10, 10, 82, 86});
  EXPECT_EQ(knob.Bounds(), ui::Rect(10, 10, 82, 86));
  EXPECT_EQ(knob.KnobSize(), kCellKnobDiameter);

  auto& group = rig.scene.Root().Add<ui::Group>(ui::Rect(0, 0, 100, 100));
  auto& inner = group.Add<ui::Control>(ui::Rect(10, 10, 20, 20));
  // Parking must empty the child's bounds too, not just the group's own.
  Park(&group);
  EXPECT_TRUE(group.Bounds().IsEmpty());
  EXPECT_TRUE(inner.Bounds().IsEmpty());

  // A display that no family made is placed, parked and shown as nothing.
  Place(nullptr, {0, 0, 1, 1});
  Park(nullptr);
  SetShown(nullptr, true);
  PlaceKnob(nullptr, {});
}

TEST(PageFrame, AGroupPanelTakesItsFrameAtAlpha150AndItsHeadingAsGiven) {
  test::WidgetRig rig;
  auto& panel = rig.scene.Root().Add<Panel>(rig.context, ui::Rect(), ui::Rgb(0, 0, 0), ui::Rgb(0, 0, 0), 2);
  const ui::Color colour = ui::Rgba(120, 230, 160, 255);
  StyleGroupPanel(&panel, colour, "OSC 1");
  // Only the frame's alpha drops from 255 to 150; the title keeps the full colour.
  EXPECT_EQ(panel.FrameColor(), ui::Rgba(120, 230, 160, 150));
  EXPECT_EQ(panel.TitleColor(), colour);
  EXPECT_EQ(panel.Title(), "OSC 1");
  EXPECT_EQ(panel.Radius(), 9);
  EXPECT_EQ(panel.FrameWidth(), 1.5f);
  StyleGroupPanel(&panel, ui::Rgb(1, 2, 3));
  EXPECT_EQ(panel.Title(), "OSC 1") << "without a heading the panel keeps its own";
}

TEST(PageFrame, CellsAndRowsOfTheLayouts) {
  // Width 60 centres in 100 as 20 to 80; height 80 exceeds 50, so it is held to 0 to 50.
  EXPECT_EQ(CentreRectInside({0, 0, 100, 50}, 60, 80), ui::Rect(20, 0, 80, 50));
  // Column 2 spans 210 to 310, and the 72 by 76 cell sits centred in it.
  EXPECT_EQ(ColumnCellRect(10, 100, 0, 100, 2), ui::Rect(224, 12, 296, 88));
  const RowColumn column{.left = 10, .right = 110, .top = 100, .rowHeight = 20, .gap = 4, .boxHeight = 14};
  // Row 2 starts at 100 + 2 * (20 + 4) = 148.
  EXPECT_EQ(column.Row(2), ui::Rect(10, 148, 110, 168));
  // Row 1 spans 124 to 144, and the 14 high box centres in it at 127 to 141.
  EXPECT_EQ(column.RowRect(30, 50, 1), ui::Rect(30, 127, 80, 141));
}

}  // namespace
}  // namespace editor
