/*
 * Checks the arithmetic behind the LFO display without opening one: where grid lines fall and
 * phases snap, how the grid slider maps to a count, how the view zooms and pans, and which help
 * line goes with a shape. The tests call plain functions and a small view value, whose zooming and
 * panning return a new view and leave the old one as it was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/modsources/lfo_view.h"

namespace {

using editor::LfoView;

TEST(LfoGrid, ItsStrongLinesAreWhereItSnaps) {
  for (int grid : {3, 4, 5, 6, 7, 8, 12, 32}) {
    int strong = 0;
    for (const editor::LfoGridLine& line : editor::LfoGridLines(grid)) {
      const float steps = line.phase * static_cast<float>(grid);
      // A line is on the grid when its phase makes a whole number of steps: with a grid of 8,
      // phase 0.25 is step 2. The tolerance absorbs rounding of thirds and sevenths.
      const bool onGrid = std::abs(steps - std::round(steps)) < 1e-4f;
      EXPECT_EQ(line.strong, onGrid) << grid << " at " << line.phase;
      strong += line.strong;
    }
    // Both ends count, so a grid of 8 has 9 strong lines.
    EXPECT_EQ(strong, grid + 1) << grid;
    for (float phase : {0.0f, 0.13f, 0.5f, 0.71f, 0.99f}) {
      const float snapped = editor::SnapToLfoGrid(phase, grid) * static_cast<float>(grid);
      // With a grid of 5, phase 0.71 is 3.55 steps and snaps to step 4.
      EXPECT_NEAR(snapped, std::round(phase * static_cast<float>(grid)), 1e-4f) << grid << " " << phase;
    }
  }
  // Without a grid: sixteenths, the quarters strong, and nothing snaps.
  const auto plain = editor::LfoGridLines(0);
  ASSERT_EQ(plain.size(), 17u);
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i].strong, i % 4 == 0) << i;
  EXPECT_FLOAT_EQ(editor::SnapToLfoGrid(0.13f, 0), 0.13f);
}

TEST(LfoGrid, TheSliderGoesFromOffThroughThreeToThirtyTwo) {
  const struct {
    float across;
    int grid;
  } cases[] = {{-0.2f, 0}, {0.03f, 0}, {0.04f, 3}, {0.1f, 5}, {0.5f, 17}, {1.0f, 32}, {1.3f, 32}};
  // The counts on the way fit 2 + 30 x across: 0.1 gives 5 and 0.5 gives 17. Below 3 the grid is
  // off, and positions outside the track hold at its ends.
  for (const auto& c : cases) EXPECT_EQ(editor::LfoGridAt(c.across), c.grid) << c.across;
  EXPECT_FLOAT_EQ(editor::LfoGridFill(0), 0);
  EXPECT_FLOAT_EQ(editor::LfoGridFill(5), 0.1f);
  EXPECT_FLOAT_EQ(editor::LfoGridFill(32), 1);
  // The track keeps 14 px from the display's sides and is at most 190 long.
  EXPECT_FLOAT_EQ(editor::LfoGridTrack({0, 0, 100, 100}).Width(), 72);
  // 600 less 14 on both sides would be 572, so the limit applies.
  EXPECT_FLOAT_EQ(editor::LfoGridTrack({0, 0, 600, 100}).Width(), 190);
}

TEST(LfoView, TheWheelZoomsAroundThePointerWithinOneToEightTimes) {
  const LfoView in = LfoView{}.ZoomedAt(0.5f, 1);
  EXPECT_FLOAT_EQ(in.zoom, 1.25f);
  EXPECT_NEAR(in.pan + 0.5f * in.Span(), 0.5f, 1e-6);  // the middle stays in the middle
  const LfoView right = LfoView{2, 0.25f}.ZoomedAt(0.8f, 2);
  // Zoom 2 from 0.25 shows half the cycle, so the pointer at 0.8 of the width is over phase 0.65
  // and has to stay there.
  EXPECT_NEAR(right.pan + 0.8f * right.Span(), 0.25f + 0.8f * 0.5f, 1e-6);

  LfoView deep;
  for (int i = 0; i < 20; ++i) deep = deep.ZoomedAt(1, 1);
  EXPECT_FLOAT_EQ(deep.zoom, LfoView::kMaxZoom);
  EXPECT_NEAR(deep.pan, 0.875f, 1e-5);  // the last eighth: 0.875..1
  EXPECT_TRUE(deep.Shows(1) && deep.Shows(0.875f) && !deep.Shows(0.8f));
  // Zooming out stops at the whole cycle and brings the pan back to 0 with it.
  EXPECT_EQ(deep.ZoomedAt(0, -20), LfoView{});

  // Panning keeps the window inside the cycle.
  EXPECT_FLOAT_EQ((LfoView{4, 0.5f}.PannedBy(0.6f).pan), 0.75f);
  EXPECT_FLOAT_EQ((LfoView{4, 0.5f}.PannedBy(-0.6f).pan), 0);
  EXPECT_FLOAT_EQ((LfoView{}.PannedBy(0.3f).pan), 0);
}

TEST(LfoView, TheHelpLineFollowsTheShapeAndTheZoom) {
  const struct {
    LfoShape shape;
    float zoom;
    const char* text;
  } cases[] = {
      {LfoShape::SampleAndHold, 1, "Drag:depth  RMB:tools  Whl:zoom  (draw: select Custom)"},
      {LfoShape::SmoothRandom, 3, "Drag:depth  RMB:tools  Whl:zoom  (draw: select Custom)"},
      {LfoShape::StepSequence, 1, "LMB:set step  Bottom row:gate  RMB:glide / ratchet  Whl:zoom"},
      {LfoShape::UserTable, 1, "LMB:add/drag  RMB node:curve/delete  (empty:tools)  Whl:zoom"},
      {LfoShape::UserTable, 2.44f, "LMB:add/drag  RMB:menu  Whl:zoom  Alt+Drag:pan  [2x]"},
      {LfoShape::Sine, 4, "LMB:edit (\u2192Custom)  RMB:tools  Whl:zoom"},
  };
  // The zoom appears as a rounded number in the Custom line alone: 2.44 reads as 2x, while a sine
  // at 4 shows none.
  for (const auto& c : cases) EXPECT_EQ(editor::LfoHelpLine(c.shape, {c.zoom, 0}), c.text) << c.text;
}

}  // namespace
