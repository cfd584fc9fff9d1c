/*
 * Drives the remap curve editor of a hosted plug-in instance as a user would, then checks what the
 * click, drag or rendered audio left behind. Input goes in through `user` and `host`; results are
 * read from the curves stored in the sound, from the editor's own points and marker, from
 * screenshot pixels and from the areas marked for repaint. The editor picks up changes made
 * outside it when a frame runs, so such changes are followed by `user.Frame()` before the editor
 * is read. The golden spiral is tested on its own, without an instrument or window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "editor/editor.h"
#include "editor/routing/golden_spiral.h"
#include "editor/routing/remap_editor.h"
#include "model/params/param_families.h"
#include "model/routes/mod_route_list.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "plugin/undo/undo_history.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::PageKind;
using editor::RemapEditor;

class RemapCurves : public test::LibraryFixture {
 protected:
  // The page is shown and a frame run before the scene is searched. A fatal assertion cannot be
  // used in a constructor, so a failed search leaves `remap` null and the first test asserts it
  // before use.
  RemapCurves() {
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Matrix));
    user.Frame();
    auto found = editor->GetScene().Root().All<RemapEditor>();
    EXPECT_EQ(found.size(), 1u);
    remap = found.empty() ? nullptr : found.front();
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  std::vector<CurvePoint> Stored(int curve) {
    // Held in a named local so that begin and end belong to one object, which lives until the
    // vector is filled.
    const RemapPoints points = Synth().Sound().Matrix().Drawn().remapCurves[curve];
    return {points.Points().begin(), points.Points().end()};
  }
  ui::Point At(float x, float y) { return remap->Geometry().ToScreen({x, y}); }

  // The order of these members matters: the editor is built on the instance inside `host`, and the
  // driver on the editor's scene. Destruction runs the other way, so the editor goes before the
  // instrument it refers to.
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
  RemapEditor* remap = nullptr;
};

TEST_F(RemapCurves, PointsAreAddedMovedWithinTheirNeighboursAndRemovedOnTheCurveOfTheChosenTab) {
  ASSERT_TRUE(remap && remap->IsVisible());
  EXPECT_EQ(remap->Curve(), 0);
  user.Click(remap->Geometry().Tab(2).Centre());
  EXPECT_EQ(remap->Curve(), 2);
  user.Click(At(0.5f, 0.2f));
  // A curve starts with its two end points, so one click on the plot makes three and the new point
  // stands at index 1.
  ASSERT_EQ(Stored(2).size(), 3u);
  EXPECT_NEAR(Stored(2)[1].x, 0.5f, 0.01f);
  EXPECT_NEAR(Stored(2)[1].y, 0.2f, 0.01f);
  EXPECT_EQ(Stored(0).size(), 2u) << "other curves stay";

  // The drag aims at x = 1.2, beyond the plot. The point is held 0.005 short of its right
  // neighbour at 1.0, so points keep their order and the end point does not move.
  user.Drag(At(0.5f, 0.2f), At(1.2f, 0.9f));
  EXPECT_NEAR(Stored(2)[1].x, 0.995f, 1e-4f) << "stops just before the last point";
  EXPECT_EQ(Stored(2)[2].x, 1.0f);

  user.RightClick(At(0, 0));
  user.DoubleClick(At(1, 1));
  EXPECT_EQ(Stored(2).size(), 3u) << "the ends stay";
  // The position comes from the editor's own points, because the height at which the drag left the
  // point is not checked above.
  user.RightClick(remap->Geometry().ToScreen(remap->Points()[1]));
  EXPECT_EQ(Stored(2).size(), 2u);
}

TEST_F(RemapCurves, APresetIsOneUndoStepAndUndoShowsTheCurveBefore) {
  user.Frame();
  user.Click(remap->Geometry().Preset(2).Centre());
  ASSERT_EQ(Stored(0).size(), 3u);
  EXPECT_FLOAT_EQ(Stored(0)[1].y, 0.18f);
  EXPECT_EQ(remap->Points().size(), 3u);
  // A single undo has to bring back the two end points; a preset stored as several steps would
  // still show part of itself here. The undo changes the sound, and the next frame lets the editor
  // follow.
  Synth().History().Undo();
  user.Frame();
  EXPECT_EQ(Stored(0).size(), 2u);
  EXPECT_EQ(remap->Points().size(), 2u) << "the editor reads the curve again";
}

TEST_F(RemapCurves, TheMarkerFollowsTheSourceOfTheFirstRouteThroughTheShownCurve) {
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  routes.AddMatrixSlot(ModSourceId::ModWheel, ModDestId::Pitch, 0.5f);
  user.Frame();
  EXPECT_FALSE(remap->Marker()) << "no route through curve A";
  routes.SetMatrixSlotRemap(0, 0);
  host.NoteOn(60);
  // Controller 1 is the MIDI modulation wheel, so 127 is its full travel and the marker is
  // expected at 1.0. The render that follows lets the engine take the value in before the frame
  // reads it.
  host.Controller(1, 127);
  host.RenderSeconds(0.2);
  user.Frame();
  ASSERT_TRUE(remap->Marker());
  EXPECT_NEAR(*remap->Marker(), 1.0f, 0.02f);
  user.Click(remap->Geometry().Tab(1).Centre());
  user.Frame();
  EXPECT_FALSE(remap->Marker()) << "curve B has no route";
}

// The marker is drawn only on a curve that a route uses: not after a tab change to another curve, nor once the route
// is gone, whether or not the instrument still sounds.
TEST_F(RemapCurves, TheMarkerIsDrawnOnlyOnACurveThatARouteUses) {
  // Runs a frame first, then counts the pixels in the plot that match the colour exactly, so
  // blended edge pixels are left out.
  const auto markerPixels = [&] {
    user.Frame();
    const ui::Image shot = user.Screenshot();
    const ui::Rect plot = remap->Geometry().Plot();
    int found = 0;
    for (int y = static_cast<int>(plot.top); y < static_cast<int>(plot.bottom); ++y)
      for (int x = static_cast<int>(plot.left); x < static_cast<int>(plot.right); ++x)
        found += shot.At(x, y) == ui::Rgb(190, 150, 245);  // the marker's centre
    return found;
  };
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  routes.SetMatrixSlotRemap(routes.AddMatrixSlot(ModSourceId::ModWheel, ModDestId::Pitch, 0.5f), 0);
  host.NoteOn(60);
  // About half the wheel's travel (64 / 127 = 0.504) keeps the marker away from the left and right
  // edges of the plot.
  host.Controller(1, 64);
  host.RenderSeconds(0.2);
  EXPECT_GT(markerPixels(), 0);
  user.Click(remap->Geometry().Tab(1).Centre());
  EXPECT_EQ(markerPixels(), 0) << "curve B has no route";
  user.Click(remap->Geometry().Tab(0).Centre());
  EXPECT_GT(markerPixels(), 0);
  // The note is released and three seconds are rendered before the route goes, so this last check
  // covers removing a route after the key is up, where the checks above ran with it held.
  host.NoteOff(60);
  host.RenderSeconds(3);
  user.Frame();
  routes.ClearMatrix();
  EXPECT_EQ(markerPixels(), 0) << "the route is gone";
}

TEST_F(RemapCurves, ASourceWithNoOneValueForTheInstrumentShowsNoMarker) {
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  for (const ModSourceId source : {ModSourceId::NoteNumber, ModSourceId::Filter1Env, ModSourceId::AudioCentroid}) {
    // Cleared in each pass so that the source under test is the first and only route through curve
    // 0; a route left from the pass before would decide the marker instead.
    routes.ClearMatrix();
    routes.SetMatrixSlotRemap(routes.AddMatrixSlot(source, ModDestId::Pitch, 0.5f), 0);
    host.NoteOn(72);
    host.RenderSeconds(0.2);
    user.Frame();
    EXPECT_FALSE(remap->Marker()) << Index(source);
    host.NoteOff(72);
  }
}

TEST_F(RemapCurves, ABipolarRouteCentresAUnipolarLfoAsTheEngineDoes) {
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  const int slot = routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Pitch, 0.5f);
  routes.SetMatrixSlotRemap(slot, 0);
  const struct { bool unipolarLfo, bipolarRoute; } cases[] = {{true, true}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    host.Set(kLfoIds.polarity[0], c.unipolarLfo ? 1 : 0);
    routes.SetMatrixSlotShape(slot, c.bipolarRoute, 0, false);
    host.NoteOn(60);
    host.RenderSeconds(0.3);
    user.Frame();
    // Nothing is rendered between the frame and this read, so the meter should still hold what the
    // marker was placed from. With v = 0.25, a unipolar LFO on a bipolar route gives |2 * 0.25 -
    // 1| = 0.5, while a unipolar route gives 0.25.
    const float v = Synth().Engine().Readouts().sourceMeter[Index(ModSourceId::Lfo1)].Get();
    // The curve is read at the magnitude of the value the route passes on: centred only where it runs one way.
    const float expected = std::abs(c.unipolarLfo && c.bipolarRoute ? 2 * v - 1 : v);
    ASSERT_TRUE(remap->Marker()) << c.unipolarLfo << c.bipolarRoute;
    EXPECT_NEAR(*remap->Marker(), expected, 0.02f) << c.unipolarLfo << c.bipolarRoute << " at " << v;
    host.NoteOff(60);
  }
}

// What the editor marks to be drawn again: only the plot, as the marker moves with the wheel and as a dragged point is
// let go; only the preset buttons that light or dim under the pointer; nothing while the wheel rests, for a route
// edited elsewhere that leaves the marker where it is, or for a click on the title.
TEST_F(RemapCurves, ItMarksOnlyThePartsWhoseLookChanges) {
  const auto marked = [&](const ui::Rect& area) {
    const ui::DirtyRegion dirty = editor->GetScene().DirtyBeside(&editor->GetScene().Root());
    return std::ranges::any_of(dirty.Rects(), [&](const ui::Rect& rect) { return rect.Intersects(area); });
  };
  const editor::RemapGeometry g = remap->Geometry();
  // The strip left of the first tab, ending one unit before it so that it does not touch the tabs.
  const ui::Rect title{g.bounds.left, g.bounds.top, g.Tab(0).left - 1, g.bounds.top + 22};
  const ui::Rect tabs{g.Tab(0).left, g.Tab(0).top, g.Tab(kNumRemapCurves - 1).right, g.Tab(0).bottom};
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  routes.SetMatrixSlotRemap(routes.AddMatrixSlot(ModSourceId::ModWheel, ModDestId::Pitch, 0.5f), 0);
  routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.3f);
  host.NoteOn(60);
  host.Controller(1, 40);
  const auto play = [&](double seconds) {
    // Audio and frames alternate in 33 ms steps so that the editor sees the value move as it would
    // in use. The count is cut to whole frames: 0.5 s gives 15 and 0.3 s gives 9.
    for (int frame = 0; frame < static_cast<int>(seconds / 0.033); ++frame) {
      host.RenderSeconds(0.033);
      user.Frame(33);
    }
  };
  // Lets the marker settle at the wheel's first position, or the step with the wheel at rest would
  // see it still moving.
  play(0.5);
  ASSERT_TRUE(remap->Marker());
  // The steps build on each other: each begins with the wheel, pointer and routes as the one
  // before left them. Moving on to Preset(2), for example, dims Preset(1) only because the pointer
  // was there.
  const struct {
    const char* step;
    std::function<void()> action;
    ui::Rect drawn;  ///< where it may mark; empty for nowhere
  } steps[] = {
      {"the wheel at rest", [&] { play(0.5); }, {}},
      {"the wheel moved", [&] { host.Controller(1, 100), play(0.3); }, g.Plot().Inset(-7)},
      {"another route edited",
       [&] { routes.SetMatrixSlotRouting(1, ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.6f), play(0.3); },
       {}},
      {"the pointer onto a preset", [&] { user.MoveTo(g.Preset(1).Centre()); }, g.Preset(1).Inset(-1)},
      {"on to the next", [&] { user.MoveTo(g.Preset(2).Centre()); }, g.Preset(1).Union(g.Preset(2)).Inset(-1)},
      {"off the presets onto the title", [&] { user.MoveTo(title.Centre()); }, g.Preset(2).Inset(-1)},
      {"a click on the title", [&] { user.Click(title.Centre()); }, {}},
      {"a point added, dragged and let go", [&] { user.Drag(At(0.5f, 0.5f), At(0.6f, 0.8f)); }, g.Plot().Inset(-7)},
  };
  for (const auto& s : steps) {
    // Takes the repaint still owed from the step before, so that only the marks of this action are
    // counted.
    user.TakeRepaint();
    s.action();
    const ui::Rect everywhere = g.bounds.Inset(-1);
    if (s.drawn.IsEmpty()) {
      EXPECT_FALSE(marked(everywhere)) << s.step;
      continue;
    }
    EXPECT_TRUE(marked(s.drawn)) << s.step;
    // The title and tabs must stay unmarked unless the permitted area itself reaches into them, as
    // an enlarged rectangle may.
    for (const ui::Rect& still : {title, tabs})
      if (!still.Intersects(s.drawn)) {
        EXPECT_FALSE(marked(still)) << s.step;
      }
  }
}

TEST(GoldenSpiral, GrowsToItsSizeAndBreaksWhereItLeavesTheBounds) {
  const ui::Rect tall{0, 0, 400, 400};
  const ui::Path whole = editor::GoldenSpiral(tall, {200, 200}, 100, 1);
  ASSERT_EQ(whole.Contours().size(), 1u);
  float farthest = 0;
  for (const ui::Point& p : whole.Contours()[0].points) farthest = std::max(farthest, std::hypot(p.x - 200, p.y - 200));
  EXPECT_LE(farthest, 100);
  // The spiral may not stop far short of its size: its farthest point must lie beyond 100 /
  // 1.618034, about 61.8.
  EXPECT_GT(farthest, 100 / 1.618034f);
  // A strip lower than the spiral cuts it into runs, none outside the strip less 2 px.
  const ui::Rect low{0, 180, 400, 220};
  // The strip leaves only 18 units above and below the centre, while the spiral reaches more than
  // 61.8 from it, so it has to leave the strip and come back.
  const ui::Path cut = editor::GoldenSpiral(low, {200, 200}, 100, 1);
  EXPECT_GE(cut.Contours().size(), 2u);
  for (const auto& contour : cut.Contours())
    for (const ui::Point& p : contour.points) EXPECT_TRUE(p.y >= 182 && p.y <= 218) << p.y;
}

}  // namespace
