/*
 * Builds panels in a rig's scene and checks them from outside: by the geometry they report, by
 * whether the scene wants a repaint, and by counting red pixels in a screenshot. `RedPixels`
 * serves the two icon tests, which draw in a strong red so that a sign stands out from its ground.
 * Panels give their title plate as soon as they are asked, while `PanelFrames` is read only after
 * a frame has run. Each test makes its own rig, so nothing carries over between them.
 */
#include "editor/widgets/frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/widgets/widget_rig.h"
#include "ui/image.h"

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
  // The predicate reads `off` by reference, so the plate must ask it on each call; a width kept
  // from when it was set would still be the narrow one.
  EXPECT_GT(panel.TitlePlate().Width(), plate.Width()) << "followed by \"  ·  OFF\"";
  panel.SetRadius(0);
  EXPECT_TRUE(panel.TitlePlate().IsEmpty());
  // The radius goes back to 9 first, so that only the size can empty the plate: 40 is too narrow
  // for the title, and a height of 12 is less than the plate's 14.
  panel.SetRadius(9);
  panel.SetBounds({0, 0, 40, 100});
  EXPECT_TRUE(panel.TitlePlate().IsEmpty());
  panel.SetBounds({0, 0, 100, 12});
  EXPECT_TRUE(panel.TitlePlate().IsEmpty());
}

// A section styles its panel at every sync, as when its page is shown: the look it already has asks for no drawing,
// and each change asks for one.
TEST(Panel, StyledAsItIsItAsksForNoDrawingAndStyledAnewItDoes) {
  test::WidgetRig rig;
  auto& panel =
      rig.scene.Root().Add<Panel>(rig.context, ui::Rect(0, 0, 200, 100), ui::Hex(0x161828), ui::Hex(0x78E6A0), 9);
  // With `anew` false each setter gives the panel its base look, with true it changes one thing.
  // "title" and "title colour" both go through `SetTitle`, so that text and colour are each shown
  // to count alone.
  const struct {
    const char* what;
    std::function<void(bool anew)> style;
  } setters[] = {
      {"title", [&](bool anew) { panel.SetTitle(anew ? "LFO" : "ENV", ui::kWhite); }},
      {"title colour", [&](bool anew) { panel.SetTitle("ENV", anew ? ui::Hex(0xE04040) : ui::kWhite); }},
      {"colours", [&](bool anew) { panel.SetColors(ui::Hex(anew ? 0x202020 : 0x161828), ui::Hex(0x78E6A0)); }},
      {"frame colour", [&](bool anew) { panel.SetFrameColor(ui::Hex(anew ? 0x102030 : 0x78E6A0)); }},
      {"frame width", [&](bool anew) { panel.SetFrameWidth(anew ? 2.5f : 1.5f); }},
      {"radius", [&](bool anew) { panel.SetRadius(anew ? 4 : 9); }},
      {"icon", [&](bool anew) { panel.SetIcon(anew ? 2 : 0); }}};
  for (const auto& setter : setters) {
    // The first call may or may not change something; taking the dirty area clears the slate, so
    // the same call repeated is what gets judged.
    setter.style(false);
    (void)rig.scene.TakeDirty();
    setter.style(false);
    EXPECT_FALSE(rig.scene.NeedsRepaint()) << setter.what << " as it is";
    setter.style(true);
    EXPECT_TRUE(rig.scene.NeedsRepaint()) << setter.what << " anew";
    setter.style(false);
  }
}

/// How many pixels of `box` are strongly red.
int RedPixels(const ui::Image& image, const ui::Rect& box) {
  // A blended edge pixel counts only while red stays above 150 and the others below 90. Right and
  // bottom are exclusive.
  int count = 0;
  for (int y = static_cast<int>(box.top); y < static_cast<int>(box.bottom); ++y)
    for (int x = static_cast<int>(box.left); x < static_cast<int>(box.right); ++x)
      if (const ui::Color c = image.At(x, y); c.r > 150 && c.g < 90 && c.b < 90) ++count;
  return count;
}

TEST(PanelIcon, EveryKindDrawsItsSignInItsColourAndOtherNumbersNothing) {
  test::WidgetRig rig{220, 40};
  const ui::Color red = ui::Rgb(255, 40, 40);
  std::vector<ui::Rect> boxes;
  // Runs from 0 to one past the last icon, so both ends of the valid range are tried. A box's
  // index is its kind.
  for (int kind = 0; kind <= kIconDiamond + 1; ++kind) {
    boxes.push_back(ui::Rect::Sized(4 + 22.f * static_cast<float>(kind), 10, kPanelIconSize, kPanelIconSize));
    rig.scene.Root().Add<PanelIcon>(rig.context, boxes.back(), kind, red);
  }
  const ui::Image image = rig.user.Screenshot();
  for (int kind = 0; kind <= kIconDiamond + 1; ++kind) {
    const int drawn = RedPixels(image, boxes[static_cast<size_t>(kind)]);
    if (kind >= kIconDrive && kind <= kIconDiamond)
      EXPECT_GE(drawn, 10) << kind;
    else
      EXPECT_EQ(drawn, 0) << kind;
  }
}

TEST(Panel, AnIconStandsAtTheStartOfTheTitlePlateInTheTitlesColour) {
  test::WidgetRig rig{300, 120};
  auto& panel =
      rig.scene.Root().Add<Panel>(rig.context, ui::Rect(0, 20, 240, 100), ui::Rgb(20, 20, 24), ui::Rgb(80, 80, 90), 9);
  panel.SetTitle("GATE", ui::Rgb(255, 40, 40));
  const ui::Rect bare = panel.TitlePlate();
  // Measured on the plate without an icon: the plate grows in width only, and the icon takes the
  // place where the title began.
  const ui::Rect iconBox = ui::Rect::Sized(bare.left + 2, bare.top, kPanelIconSize, bare.Height());
  panel.SetIcon(kIconLevels);
  EXPECT_EQ(panel.TitlePlate().Width(), bare.Width() + kPanelIconSize + 2);
  EXPECT_GE(RedPixels(rig.user.Screenshot(), iconBox), 10);
}

TEST(PanelFrames, TakesOverTheFramesOfThePanelsBeforeIt) {
  test::WidgetRig rig;
  auto& first = rig.scene.Root().Add<Panel>(rig.context, ui::Rect(0, 0, 200, 100), ui::kBlack, ui::kWhite, 9);
  auto& frames = rig.scene.Root().Add<PanelFrames>(rig.context);
  rig.user.Frame();
  EXPECT_EQ(frames.Bounds(), first.Bounds());
  // Both new panels come after `frames` among the children, so its bounds must stay those of
  // `first`.
  auto& later = rig.scene.Root().Add<Panel>(rig.context, ui::Rect(300, 0, 400, 100), ui::kBlack, ui::kWhite, 9);
  later.BringToFront();
  rig.scene.Root().Add<Panel>(rig.context, ui::Rect(0, 200, 100, 300), ui::kBlack, ui::kWhite, 9);
  rig.user.Frame();
  EXPECT_EQ(frames.Bounds(), ui::Rect(0, 0, 200, 100)) << "only those before it";
  // Two panels remain, but none before `frames`, so its bounds become empty at the next frame.
  first.Remove();
  rig.user.Frame();
  EXPECT_TRUE(frames.Bounds().IsEmpty());
}

}  // namespace
}  // namespace editor
