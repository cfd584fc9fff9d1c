#include <gtest/gtest.h>

#include "ui/dirty_region.h"
#include "ui/path.h"
#include "ui/pointer_lock.h"
#include "ui/text.h"
#include "ui/viewport.h"

namespace ui {
namespace {

TEST(DirtyRegion, CoversEverythingAddedWithFewSeparateRectangles) {
  DirtyRegion region;
  std::vector<Rect> added;
  for (int i = 0; i < 300; ++i) region.Add(added.emplace_back(Rect::Sized(i * 137 % 1500, i * 71 % 900, 20, 20)));
  const auto& rects = region.Rects();
  EXPECT_LE(rects.size(), DirtyRegion::kMaxRects);
  for (const Rect& rect : added) EXPECT_EQ(std::ranges::count_if(rects, [&](Rect r) { return r.Contains(rect); }), 1);
}

TEST(Viewport, MapsPixelsBackAndCentresBetweenBars) {
  const Rect scene(0, 0, 1590, 906);
  EXPECT_EQ(Viewport::Fit(scene, 4770, 2718).ToScene({300, 300}), Point(100, 100));
  EXPECT_EQ(Viewport::Fit(scene, 1990, 906).origin, Point(200, 0));
  EXPECT_TRUE(Viewport::Fit(scene, 1113, 634).ToPixels(scene).Contains(Rect(0, 0, 1113, 634)));
}

TEST(PointerLock, CountsEachMoveOnceWhetherOrNotTheJumpHappens) {
  PointerLock jumping({100, 100});
  EXPECT_TRUE(jumping.Move({100, 70}));
  EXPECT_FALSE(jumping.Move({100, 65}));  // was on its way before the jump
  jumping.Move({100, 100});
  jumping.Move({100, 97});
  EXPECT_EQ(jumping.Position(), Point(100, 62));

  PointerLock tablet({100, 100});
  for (int y = 95; y >= 0; y -= 5) tablet.Move(Point(100, y));
  EXPECT_EQ(tablet.Position(), Point(100, 0));
}

TEST(Path, DashesRunOnRoundCorners) {
  const Path dashes = Path().MoveTo({0, 0}).LineTo({10, 0}).LineTo({NAN, 0}).LineTo({10, 10}).Dashed(5, 4);
  ASSERT_EQ(dashes.Contours().size(), 3u);
  EXPECT_EQ(dashes.Contours()[1].points, (std::vector<Point>{{9, 0}, {10, 0}, {10, 4}}));
}

TEST(Text, WrapsAndShortensToAWidth) {
  const float width = TextWidth("three four", 12);
  EXPECT_EQ(WrapText("one two three four\n\nfive", width, 12),
            (std::vector<std::string>{"one two", "three four", "", "five"}));
  EXPECT_EQ(WrapText("äöü", 1, 12), (std::vector<std::string>{"ä", "ö", "ü"}));

  EXPECT_EQ(Ellipsized("three four", width, 12), "three four");
  const std::string shortened = Ellipsized("three four five", width, 12);
  EXPECT_TRUE(shortened.ends_with("…"));
  EXPECT_LE(TextWidth(shortened, 12), width);
}

TEST(Text, LargeLabelsGrowOnlySmallTextAndOnlyAsFarAsFits) {
  const float width = TextWidth("Cutoff", 10);
  EXPECT_FLOAT_EQ(EnlargedTextSize("Cutoff", {10}, 200), 11.5f);
  EXPECT_FLOAT_EQ(EnlargedTextSize("Cutoff", {10}, width * 1.1f + 2), 11);
  EXPECT_FLOAT_EQ(EnlargedTextSize("Cutoff", {10}, 5), 10);
  EXPECT_FLOAT_EQ(EnlargedTextSize("Cutoff", {12}, 200), 12);
}

// A larger label stays inside its box and inside what is visible of it, and is never drawn smaller than its own size.
TEST(Text, LargeLabelsStayInsideTheirBoxAndItsVisiblePart) {
  const Rect everything(-1000, -1000, 1000, 1000);
  const struct {
    Rect box, visible;
    VAlign valign;
    float expected;
  } cases[] = {
      {{0, 0, 200, 20}, everything, VAlign::Middle, 11.5f},                // room enough
      {{0, 0, 200, 11}, everything, VAlign::Middle, 11},                   // the box's height
      {{0, 0, 200, 8}, everything, VAlign::Middle, 10},                    // a box lower than the text: its own size
      {{0, 0, 200, 20}, {-1000, -1000, 1000, 15.5f}, VAlign::Middle, 11},  // cut below: twice the room under the middle
      {{0, 0, 200, 20}, {-1000, -1000, 1000, 15.5f}, VAlign::Top, 11.5f},  // grows downwards only, and fits
      {{0, 0, 200, 20}, {-1000, 9.5f, 1000, 1000}, VAlign::Bottom, 10.5f},  // grows upwards only
      {{0, 0, 200, 20}, {-1000, -1000, 1000, 12}, VAlign::Middle, 10},      // cut at its own size already
  };
  const float width = TextWidth("Cutoff", 10);
  // Cut at the right: no wider than the part that shows.
  EXPECT_FLOAT_EQ(EnlargedTextSize("Cutoff", {10}, {0, 0, 200, 20}, {-1000, -1000, width * 1.1f + 2, 1000}), 11);
  for (const auto& c : cases) {
    const TextStyle style{10, kWhite, Align::Centre, c.valign};
    EXPECT_FLOAT_EQ(EnlargedTextSize("Cutoff", style, c.box, c.visible), c.expected)
        << c.box.bottom << " " << c.visible.bottom;
  }
}

}  // namespace
}  // namespace ui
