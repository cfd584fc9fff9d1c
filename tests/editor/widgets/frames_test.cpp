#include "editor/widgets/frames.h"

#include <gtest/gtest.h>

#include "editor/widgets/widget_rig.h"

namespace editor {
namespace {

TEST(Panel, TheTitleShowsOnlyOnARoundedPanelLargeEnoughAndMarksItOff) {
  test::WidgetRig rig;
  auto& panel =
      rig.scene.Root().Add<Panel>(rig.context, ui::Rect(0, 0, 200, 100), ui::Hex(0x161828), ui::Hex(0x78E6A0), 9);
  panel.SetTitle("RING MOD", ui::kWhite);
  const ui::Rect plate = panel.TitlePlate();
  EXPECT_EQ(plate.left, 12);
  EXPECT_EQ(plate.Height(), 14);
  bool off = false;
  panel.SetOffPredicate([&] { return off; });
  off = true;
  EXPECT_GT(panel.TitlePlate().Width(), plate.Width()) << "followed by \"  ·  OFF\"";
  panel.SetRadius(0);
  EXPECT_TRUE(panel.TitlePlate().IsEmpty());
  panel.SetRadius(9);
  panel.SetBounds({0, 0, 40, 100});
  EXPECT_TRUE(panel.TitlePlate().IsEmpty());
  panel.SetBounds({0, 0, 100, 12});
  EXPECT_TRUE(panel.TitlePlate().IsEmpty());
}

TEST(PanelFrames, TakesOverTheFramesOfThePanelsBeforeIt) {
  test::WidgetRig rig;
  auto& first = rig.scene.Root().Add<Panel>(rig.context, ui::Rect(0, 0, 200, 100), ui::kBlack, ui::kWhite, 9);
  auto& frames = rig.scene.Root().Add<PanelFrames>(rig.context);
  rig.user.Frame();
  EXPECT_EQ(frames.Bounds(), first.Bounds());
  auto& later = rig.scene.Root().Add<Panel>(rig.context, ui::Rect(300, 0, 400, 100), ui::kBlack, ui::kWhite, 9);
  later.BringToFront();
  rig.scene.Root().Add<Panel>(rig.context, ui::Rect(0, 200, 100, 300), ui::kBlack, ui::kWhite, 9);
  rig.user.Frame();
  EXPECT_EQ(frames.Bounds(), ui::Rect(0, 0, 200, 100)) << "only those before it";
  first.Remove();
  rig.user.Frame();
  EXPECT_TRUE(frames.Bounds().IsEmpty());
}

}  // namespace
}  // namespace editor
