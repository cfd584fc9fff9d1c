#include <gtest/gtest.h>

#include "ui/dirty_region.h"
#include "ui/path.h"
#include "ui/pointer_lock.h"
#include "ui/text.h"
#include "ui/viewport.h"

namespace ui {
namespace {

float Area(const Rect& r) { return r.Width() * r.Height(); }

// The rectangles do not overlap, and each added one is covered whole: the parts of it they hold add up to it.
void ExpectCoversApart(const DirtyRegion& region, const std::vector<Rect>& added) {
  const auto& rects = region.Rects();
  for (std::size_t i = 0; i < rects.size(); ++i)
    for (std::size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(rects[i].Intersects(rects[j])) << i << " " << j;
  for (const Rect& rect : added) {
    float covered = 0;
    for (const Rect& r : rects) covered += Area(r.Intersection(rect));
    EXPECT_FLOAT_EQ(covered, Area(rect)) << rect.left << "," << rect.top;
  }
}

TEST(DirtyRegion, CoversEverythingAddedWithFewSeparateRectangles) {
  DirtyRegion region;
  std::vector<Rect> added;
  for (int i = 0; i < 300; ++i) region.Add(added.emplace_back(Rect::Sized(i * 137 % 1500, i * 71 % 900, 20, 20)));
  EXPECT_LE(region.Rects().size(), DirtyRegion::kMaxRects);
  ExpectCoversApart(region, added);
}

// Overlapping areas that nearly make one rectangle are joined; a tall panel and a short one beside it, met by a
// third under both, are kept apart, so that the page below the short one is not repainted.
TEST(DirtyRegion, JoinsWhatNearlyMakesOneRectangleAndKeepsApartWhatDoesNot) {
  struct Case {
    const char* what;
    std::vector<Rect> added;
    std::size_t rects;
    float area;  // of all the rectangles together
  };
  const Rect column(9, 0, 206, 906), list(199, 0, 663, 214), display(12, 111, 313, 214);
  const Case cases[] = {
      {"neighbours whose outlines overlap", {Rect(0, 0, 62, 62), Rect(60, 0, 122, 62)}, 1, 122 * 62},
      {"one inside another", {Rect(0, 0, 100, 100), Rect(10, 10, 20, 20)}, 1, 100 * 100},
      {"the same rectangle twice", {list, list}, 1, Area(list)},
      {"a column and a list", {column, list}, 2, Area(column) + Area(list) - 7 * 214},
      {"the display, then the panels", {display, column, list}, 2, Area(column) + Area(list) - 7 * 214},
      {"the panels, then the display", {column, list, display}, 2, Area(column) + Area(list) - 7 * 214},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DirtyRegion region;
    for (const Rect& rect : c.added) region.Add(rect);
    EXPECT_EQ(region.Rects().size(), c.rects);
    float area = 0;
    for (const Rect& r : region.Rects()) area += Area(r);
    EXPECT_FLOAT_EQ(area, c.area);
    ExpectCoversApart(region, c.added);
  }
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

// Each stretch of a curve on one side of the level is a closed shape of its own, with the area worked out by hand, so
// that a curve whose parts above and below cancel still encloses what it shows.
TEST(Path, TheAreaToALevelIsAShapeForEachStretchOnOneSide) {
  const auto signedArea = [](const std::vector<Point>& points) {
    float twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Point a = points[i], b = points[(i + 1) % points.size()];
      twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
  };
  const struct {
    std::vector<Point> curve;
    std::vector<float> areas;  // signed, one a stretch, left to right
  } cases[] = {
      {{{0, 0}, {1, -2}, {2, 0}, {3, 2}, {4, 0}}, {2, -2}},          // above, then below: the two cancel
      {{{0, -1}, {2, 1}}, {0.5f, -0.5f}},                            // from off the line, crossing it halfway
      {{{0, 1}, {1, 1}, {1, 0}, {2, 0}, {3, -1}, {4, 0}}, {-1, 1}},  // along the line between
      {{{0, 0}, {NAN, 5}, {2, -2}, {4, 0}}, {4}},                    // a point that is not finite is left out
      {{{0, 0}, {4, 0}}, {}},
  };
  for (const auto& c : cases) {
    const Path path = Path().AddAreaToLevel(c.curve, 0);
    ASSERT_EQ(path.Contours().size(), c.areas.size()) << c.curve.size();
    for (std::size_t i = 0; i < c.areas.size(); ++i) {
      const Path::Contour& shape = path.Contours()[i];
      EXPECT_TRUE(shape.closed);
      EXPECT_NEAR(signedArea(shape.points), c.areas[i], 1e-5) << c.curve.size() << " " << i;
      const bool above = c.areas[i] > 0;  // y grows downwards: a shape above the line turns the positive way
      for (const Point& p : shape.points) EXPECT_TRUE(above ? p.y <= 0 : p.y >= 0) << p.x << " " << p.y;
    }
  }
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

  // A path keeps its end, and the longest end that fits, never a part of a letter.
  EXPECT_EQ(EllipsizedAtStart("three four", width, 12), "three four");
  const std::string path = "/home/über/Instruments/three four";
  const std::string tail = EllipsizedAtStart(path, width, 12);
  ASSERT_TRUE(tail.starts_with("…")) << tail;
  const std::string kept = tail.substr(std::string_view("…").size());
  ASSERT_TRUE(path.ends_with(kept)) << tail;
  EXPECT_LE(TextWidth(tail, 12), width);
  EXPECT_GT(TextWidth("…" + path.substr(path.size() - kept.size() - 1), 12), width) << "one more letter fits";
  EXPECT_EQ(EllipsizedAtStart("ü/ü", 0, 12), "…");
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
