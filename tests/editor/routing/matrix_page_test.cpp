/*
 * Tests the Matrix page through its own controls: the route table, the remap editor, the routing
 * overview, the chain map and the source meters. The fixture opens the page and runs a frame.
 * Tests then change parameters as a host does or put routes straight into the engine's list, let
 * frames or time pass so that the displays catch up, and read the displays' models, geometry or
 * pixels. The last two tests look at the regions marked for repainting instead of at a picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/editor.h"
#include "editor/links/param_edits.h"
#include "editor/modsources/source_meters.h"
#include "editor/pages/page_frame.h"
#include "editor/routing/chain_map.h"
#include "editor/routing/remap_editor.h"
#include "editor/routing/route_list.h"
#include "editor/routing/routing_overview.h"
#include "model/effects/fx_id.h"
#include "model/params/param_ids.h"
#include "model/routes/mod_route_list.h"
#include "model/routes/mod_sources.h"
#include "model/routes/param_dests.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::PageKind;

class MatrixPage : public test::LibraryFixture {
 protected:
  // The members below are initialised before this body runs, so the editor and the driver are
  // ready for use.
  MatrixPage() {
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Matrix));
    user.Frame();
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  template <class T>
  T* One() {
    // Gives null when there is no such control and also when there are several, so a test for null
    // checks both that the display exists and that it is the only one.
    auto found = editor->GetScene().Root().All<T>();
    return found.size() == 1 ? found.front() : nullptr;
  }
  void SetFromHost(ParamId id, double plain) {
    // The value is edited before the interface is told, so that whoever reacts to the notice reads
    // the new one.
    Synth().EditParam(id, plain, ParamSource::Host);
    Synth().OnParamChangeUI(id, ParamSource::Host);
  }

  // Each member is built from the one above it, and they are destroyed in the opposite order.
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
};

TEST_F(MatrixPage, ItsDisplaysShowSideBySideAndEachTakesItsOwnClick) {
  const std::vector<ui::Control*> shown{One<editor::RouteList>(), One<editor::RemapEditor>(),
                                        One<editor::RoutingOverview>(), One<editor::ChainMap>()};
  for (size_t i = 0; i < shown.size(); ++i) {
    ASSERT_NE(shown[i], nullptr) << i;
    EXPECT_TRUE(shown[i]->IsVisible()) << i;
    EXPECT_TRUE(editor::kPageRect.Contains(shown[i]->Bounds())) << i;
    // Compares with the earlier displays only, which covers each pair once.
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(shown[i]->Bounds().Intersects(shown[j]->Bounds())) << i << " " << j;
  }
  // A click on a display's free part lands on that display and changes nothing elsewhere.
  auto* remap = One<editor::RemapEditor>();
  user.Click(remap->Geometry().Tab(5).Centre());
  EXPECT_EQ(remap->Curve(), 5);
  auto* list = One<editor::RouteList>();
  user.Click(list->Geometry().ButtonRect(editor::RouteListGeometry::AddRoute).Centre());
  EXPECT_EQ(Synth().Engine().Inputs().routes.ModRouteCount(), 1);
  // Still the curve chosen before, so the click on the table's button did not reach the remap
  // editor.
  EXPECT_EQ(remap->Curve(), 5);
}

TEST_F(MatrixPage, ItsColumnsStandWhereTheirFormulasPutThem) {
  const ui::Rect& page = editor::kPageRect;
  // The page less a margin of 8 on each side; s splits its width, with 60 percent for the table
  // and the remap editor.
  const float l = page.left + 8, t = page.top + 8, r = page.right - 8, b = page.bottom - 8, s = l + 0.6f * (r - l);
  // The table's bottom edge. The remap editor takes 32 percent of the height from t + 24 to b - 6,
  // with a gap of 6 above it: for t = 0 and b = 430 it is 128 high, from 296 to 424, and the table
  // ends at 290.
  const float g = b - 6 - 0.32f * (b - 6 - (t + 24)) - 6, x1 = s + 5, x2 = r - 2;
  // The right column is cut at 44 and 72 percent of the height: 400 px give 176 for the overview,
  // 112 for the chain map and 112 for the meters, before their small insets.
  const float h1 = t + 0.44f * (b - t), h2 = h1 + 0.28f * (b - t);
  const struct {
    const ui::Control* control;
    ui::Rect want;
  } cases[] = {{One<editor::RouteList>(), {l + 6, t + 24, s - 9, g}},
               {One<editor::RemapEditor>(), {l + 6, g + 6, s - 9, b - 6}},
               {One<editor::RoutingOverview>(), {x1, t + 2, x2, h1 - 2}},
               {One<editor::ChainMap>(), {x1, h1 + 4, x2, h2 - 2}},
               {One<editor::SourceMeters>(), {x1, h2 + 4, x2, b - 2}}};
  for (const auto& c : cases) {
    ASSERT_NE(c.control, nullptr) << c.want.left << "," << c.want.top;
    const ui::Rect& got = c.control->Bounds();
    // Edges are compared one by one with a small tolerance, as the layout's float sums may round
    // differently from these.
    for (const auto& [a, w] : {std::pair{got.left, c.want.left},
                               {got.top, c.want.top},
                               {got.right, c.want.right},
                               {got.bottom, c.want.bottom}})
      EXPECT_NEAR(a, w, 0.01) << c.want.left << "," << c.want.top;
  }
}

TEST_F(MatrixPage, TheChainMapListsWhatReceivesSoundAndDashesSilentSources) {
  auto* map = One<editor::ChainMap>();
  ASSERT_NE(map, nullptr);
  // Gives the map time to rebuild its model from the parameters.
  user.Wait(200);
  ASSERT_EQ(map->Model().targets.size(), 1u) << "oscillator 1 and the mini oscillator go to filter 1";
  // Sources go by number: 0 is oscillator 1 and 4 the mini oscillator, which shares its number
  // with the noise.
  EXPECT_EQ(map->Model().sources, (std::vector<int>{0, 4}));

  // The send is up while the effect is off, so the send alone must not make the reverb a target.
  SetFromHost(kOsc1ToReverb, 1);
  SetFromHost(kFxReverbOn, 0);
  user.Wait(200);
  EXPECT_EQ(map->Model().targets.size(), 1u) << "a switched-off effect is no target";
  SetFromHost(kFxReverbOn, 1);
  // The reverb counts as a target once its own switch and the one for all effects are both on.
  SetFromHost(kFxAllOn, 1);
  SetFromHost(kOsc1Level, 0);
  user.Wait(200);
  ASSERT_EQ(map->Model().targets.size(), 2u);
  EXPECT_EQ(map->Model().targets[1].label, "Reverb");
  // Oscillator 1 now feeds the filter and the reverb, and the mini oscillator feeds the filter,
  // which makes three links.
  ASSERT_EQ(map->Model().links.size(), 3u);
  EXPECT_TRUE(map->Model().links[1].inactive) << "a silent oscillator";
  EXPECT_TRUE(map->Model().links[2].inactive) << "the mini oscillator and the noise at level 0";
  // Two rows fit into the map, so there is nothing to scroll and the wheel has to leave the
  // position at 0.
  EXPECT_FLOAT_EQ(map->MaxScroll(), 0);
  user.Wheel(map->Bounds().Centre(), -2);
  EXPECT_FLOAT_EQ(map->Scroll(), 0);
}

// A source sounds by its own level and by what reaches that level: an oscillator at level 0 that a macro raises
// plays, and each oscillator is judged by its own level.
TEST_F(MatrixPage, TheChainMapCountsASourceAsSoundingByWhatReachesItsLevel) {
  auto* map = One<editor::ChainMap>();
  ASSERT_NE(map, nullptr);
  // Waits for the map first, then answers for the first link from the source. A missing link is
  // reported with ADD_FAILURE because a fatal assertion cannot be used in a function that returns
  // a value.
  const auto inactive = [&](int source) {
    user.Wait(200);
    for (const auto& link : map->Model().links)
      if (link.source == source) return link.inactive;
    ADD_FAILURE() << "no link from source " << source;
    return false;
  };
  SetFromHost(kOsc2FiltBind, 1);
  SetFromHost(kOsc2Level, 1);
  SetFromHost(kOsc3Wave, 0);
  EXPECT_FALSE(inactive(1)) << "oscillator 2 at full level";
  SetFromHost(kOsc2Level, 0);
  // Changed along with the level of oscillator 2 to show that the neighbour's setting has no part
  // in the result.
  SetFromHost(kOsc3Wave, 5);
  EXPECT_TRUE(inactive(1)) << "oscillator 2 at level 0, whatever oscillator 3 plays";

  SetFromHost(kOsc1Level, 0);
  EXPECT_TRUE(inactive(0));
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  routes.AddMatrixSlot(ModSourceId::Macro1, ModDestForParam(kOsc1Level), 1);
  host.Set(kEnergy, 1);
  // The route works inside the engine, so some sound has to be rendered before the macro reaches
  // the level, and again after the route is cleared.
  host.RenderSeconds(0.05);
  EXPECT_FALSE(inactive(0)) << "the macro raises the level";
  routes.ClearMatrix();
  host.RenderSeconds(0.05);
  EXPECT_TRUE(inactive(0)) << "without the route it is silent again";
}

// A macro route raising OSC 1 from level 0 by a tiny amount: the engine adds it to the level's square root, so
// 0.005 plays at 0.000025 of full level, under the map's threshold of a thousandth of the knob's 0..10, while 0.02
// plays at 0.0004, above it. A straight sum would count both as sounding.
TEST_F(MatrixPage, TheChainMapJudgesATinyLevelOffsetAsTheEnginePlaysIt) {
  auto* map = One<editor::ChainMap>();
  ASSERT_NE(map, nullptr);
  SetFromHost(kOsc1Level, 0);
  host.Set(kEnergy, 1);
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  const struct {
    float amount;
    bool sounds;
  } cases[] = {{0.005f, false}, {0.02f, true}};
  for (const auto& c : cases) {
    // Without this the routes would pile up and the second case would test 0.005 and 0.02
    // together.
    routes.ClearMatrix();
    routes.AddMatrixSlot(ModSourceId::Macro1, ModDestForParam(kOsc1Level), c.amount);
    host.RenderSeconds(0.05);
    user.Wait(200);
    // Guards against a pass by default: with no link from oscillator 1 the check in the loop would
    // never run.
    bool found = false;
    for (const auto& link : map->Model().links)
      if (link.source == 0) {
        found = true;
        EXPECT_EQ(link.inactive, !c.sounds) << c.amount;
      }
    EXPECT_TRUE(found) << c.amount;
  }
}

TEST_F(MatrixPage, TheChainMapLinksTheSamplerAndTheMiniOscillatorToTheFiltersTheyAreBoundTo) {
  auto* map = One<editor::ChainMap>();
  ASSERT_NE(map, nullptr);
  // Unbinds the two sources that feed filter 1 from the start, which leaves each case with the one
  // bind it sets.
  SetFromHost(kOsc1FiltBind, 0);
  SetFromHost(kMiniPlusNzToF1, 0);
  const struct {
    ParamId bind;
    int source, filter;
  } cases[] = {{kSampToF1, 3, 0}, {kMiniPlusNzToF2, 4, 1}, {kSampToF3, 3, 2}};
  for (const auto& c : cases) {
    SetFromHost(c.bind, 1);
    user.Wait(200);
    ASSERT_EQ(map->Model().targets.size(), 1u) << c.bind;
    // Filters count from 0 here and from 1 in the label, so filter 2 is "F3". The model's name
    // follows, hence the cut to two characters.
    EXPECT_EQ(map->Model().targets[0].label.substr(0, 2), "F" + std::to_string(c.filter + 1)) << c.bind;
    EXPECT_EQ(map->Model().sources, std::vector<int>{c.source}) << c.bind;
    ASSERT_EQ(map->Model().links.size(), 1u) << c.bind;
    EXPECT_EQ(map->Model().links[0].source, c.source) << c.bind;
    // Taken back so that the next case again finds one target and one source.
    SetFromHost(c.bind, 0);
  }
}

TEST_F(MatrixPage, TheChainMapNamesAFilterRowByItsModel) {
  auto* map = One<editor::ChainMap>();
  ASSERT_NE(map, nullptr);
  SetFromHost(kOsc1FiltBind, 1);
  const struct {
    double model;
    std::string label;
  } cases[] = {{0, "F1 SVF"}, {17, "F1 PiDig"}, {18, "F1 Rt2"}, {20, "F1 Rt5"}, {24, "F1 Phaser"}};
  for (const auto& c : cases) {
    SetFromHost(kFilterModel, c.model);
    user.Wait(200);
    // Ends the test when the map has no row, as the next line reads the first one.
    ASSERT_FALSE(map->Model().targets.empty()) << c.model;
    EXPECT_EQ(map->Model().targets[0].label, c.label);
  }
}

TEST_F(MatrixPage, TheChainMapsNodesTakeSoundByTheirSwitches) {
  const editor::ParamEdits* params = editor->Context().Links().params;
  const int reverb = FxIndex(FxId::Reverb), retired = FxIndex(FxId::Retired);
  // The cases build on each other, since no switch is reset between them: the reverb turned on in
  // the second becomes active in the third, when all effects are turned on. The arpeggiator's node
  // is active when either of the two is switched on and has a mode other than 0. Their order must
  // stay.
  const struct {
    ParamId id;
    double plain;
    int node;
    bool active;
  } cases[] = {
      {kFxAllOn, 0, editor::ChainMapModel::kFilterNode, true},  // a filter always takes its binds
      {kFxReverbOn, 1, reverb, false},                          // all effects are off
      {kFxAllOn, 1, reverb, true},
      {kFxReverbOn, 0, reverb, false},
      {kFxReverbOn, 0, retired, true},                      // no switch of its own
      {kArpOn, 1, editor::ChainMapModel::kArpNode, false},  // in no mode
      {kArpMode, 1, editor::ChainMapModel::kArpNode, true},
      {kArpMode, 0, editor::ChainMapModel::kArpNode, false},
      {kArp2On, 1, editor::ChainMapModel::kArpNode, false},
      {kArp2Mode, 2, editor::ChainMapModel::kArpNode, true},
  };
  for (const auto& c : cases) {
    SetFromHost(c.id, c.plain);
    // Asked of the class with the parameters alone, so no frame has to pass between a change and
    // its check.
    EXPECT_EQ(editor::ChainMap::IsNodeActive(params, c.node), c.active) << c.id << " " << c.node;
  }
  // With no parameters to ask, a node counts as active.
  EXPECT_TRUE(editor::ChainMap::IsNodeActive(nullptr, reverb));
}

TEST_F(MatrixPage, TheChainMapLightsTheSourceUnderThePointer) {
  auto* map = One<editor::ChainMap>();
  ASSERT_NE(map, nullptr);
  user.Wait(200);
  const ui::Rect& b = map->Bounds();
  // One source and one target: both sit on the first row, 34 px below the content's top.
  const float row = b.top + 22 + 34;
  bool lit = false;
  // The node's exact place is not fixed here: the pointer goes over 80 px in steps of 2 and stops
  // at the first point that lights source 0.
  for (float x = b.left + 40; x < b.left + 120 && !lit; x += 2) {
    user.MoveTo({x, row});
    lit = map->HoveredSource() == 0;
  }
  EXPECT_TRUE(lit);
  user.MoveTo({b.CentreX(), row});
  // Halfway across there are only links, and -1 stands for nothing under the pointer.
  EXPECT_EQ(map->HoveredSource(), -1);
  EXPECT_EQ(map->HoveredTarget(), -1);
  // The same search for the target, from the right edge inwards.
  for (float x = b.right - 40; x > b.right - 140 && map->HoveredTarget() < 0; x -= 2) user.MoveTo({x, row});
  EXPECT_EQ(map->HoveredTarget(), 0);
}

// Phase, feedback and the spectral amounts mean something only while the oscillator reads its wavetable.
TEST_F(MatrixPage, TheOverviewAndTheTableShowRoutesToAnOscillatorThatReadsNoTableAsInert) {
  constexpr int kWavetable = 0, kSample = 1, kTableGrains = 2, kSampleGrains = 3;
  // A route is inert once nothing of the oscillator reads the table. At a mix of 0.5 a table
  // source still does, at 1 only the grains are left, and the two sample sources are inert even at
  // a mix of 0.
  const struct {
    int source;
    double granularMix;
    bool inert;
  } cases[] = {
      {kWavetable, 0.5, false}, {kWavetable, 1, true},  // a wavetable source plays grains too once its mix is up
      {kSample, 0, true},       {kTableGrains, 0.5, false}, {kTableGrains, 1, true}, {kSampleGrains, 0, true}};
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  // One route to each oscillator: the second is the control that must stay live while the first
  // one's source changes. They are routes 0 and 1 in the overview but rows 1 and 2 in the table,
  // after the bind.
  routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Osc1SpectralWarp2, 0.5f);
  routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Osc2Phase, 0.5f);
  auto* overview = One<editor::RoutingOverview>();
  auto* table = One<editor::RouteList>();
  ASSERT_NE(overview, nullptr);
  ASSERT_NE(table, nullptr);
  // The table strikes an inert row through in red; row 0 is the bind of oscillator 1 to filter 1.
  const auto struck = [&](const ui::Image& shot, int row) {
    // The screenshot may have more pixels than the scene has units; at a scale of 2, x = 100 in
    // the scene is read at pixel 200.
    const float scale = static_cast<float>(shot.width) / editor->GetScene().Bounds().Width();
    const editor::RouteListGeometry::Cells cells = table->Geometry().RowCells(row);
    const float y = table->Geometry().RowRect(row).CentreY();
    int red = 0;
    for (float x = cells.source.left; x < cells.destination.right; x += 1) {
      const ui::Color pixel = shot.At(static_cast<int>(x * scale), static_cast<int>(y * scale));
      // Adds 1 for a pixel that is clearly red and 0 for others, along the middle line of the row.
      red += pixel.r > 180 && pixel.g < 120 && pixel.b < 120;
    }
    // A line through the row gives a long run of red, so a few red pixels from something else do
    // not count as one.
    return red > 20;
  };
  for (const auto& c : cases) {
    SetFromHost(kOsc1Source, c.source);
    SetFromHost(kOsc1GranularMix, c.granularMix);
    user.Frame();
    // The bind is no route to the overview, which therefore lists two where the table has three
    // rows.
    ASSERT_EQ(overview->Layout().routes.size(), 2u);
    EXPECT_EQ(overview->Layout().routes[0].inert, c.inert) << c.source << " " << c.granularMix;
    EXPECT_FALSE(overview->Layout().routes[1].inert) << "the second oscillator still reads its table";
    const ui::Image shot = user.Screenshot();
    EXPECT_EQ(struck(shot, 1), c.inert) << c.source << " " << c.granularMix;
    EXPECT_FALSE(struck(shot, 2)) << "the second oscillator still reads its table";
  }
}

}  // namespace

namespace {

// The pointer over the route table and the overview marks only what its hover lights or dims there: a row, a button or
// a node, the one it leaves and the one it reaches, and nothing where nothing lights (the bind of an oscillator to a
// filter, first in the table, lights as a whole, and a route's amount not at all).
TEST_F(MatrixPage, APointerOverTheTableAndTheOverviewMarksOnlyWhatItLightsOrDims) {
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.5f);
  routes.AddMatrixSlot(ModSourceId::ModWheel, ModDestId::Pitch, 0.3f);
  user.Frame();
  auto* table = One<editor::RouteList>();
  auto* overview = One<editor::RoutingOverview>();
  ASSERT_TRUE(table && overview);
  const editor::RouteListGeometry g = table->Geometry();
  // Rows 0 and 1 are both aimed at below, so both must be on show.
  ASSERT_GE(g.rows, 2);
  const ui::Rect t = table->Bounds(), o = overview->Bounds();
  // A point on a node: sources stand at the left and destinations at the right. The height depends
  // on how many nodes share the column, so the layout is read at each call.
  const auto node = [&](bool source, int index) {
    const auto& layout = overview->Layout();
    const int count = static_cast<int>(source ? layout.sources.size() : layout.destinations.size());
    return ui::Point{source ? o.left + 62 : o.right - 86, layout.NodeY(o.top, 0, index, count)};
  };
  // A node's name box and its dot, which grows as it lights.
  const auto around = [&](ui::Point p) {
    return p.x < o.CentreX() ? ui::Rect{o.left, p.y - 15, o.left + 80, p.y + 15}
                             : ui::Rect{o.right - 104, p.y - 15, o.right - 10, p.y + 15};
  };
  // A negative inset widens a rectangle, here by 1 px on each side, as slack for what a mark may
  // cover beyond the row.
  const ui::Rect row0 = g.RowRect(0).Inset(-1), row1 = g.RowRect(1).Inset(-1);
  const ui::Rect button = g.ButtonRect(editor::RouteListGeometry::AddRoute).Inset(-1);
  const ui::Point belowRows{t.CentreX(), g.RowRect(g.rows - 1).bottom + 30};
  ASSERT_TRUE(t.Contains(belowRows));
  const ui::Point overviewMiddle{o.CentreX(), o.bottom - 10};
  // Each step starts where the one before ended, so its list holds what the pointer leaves as well
  // as what it reaches. Going from the button to the overview's middle, for example, marks just
  // the button, which goes dark. Moving a step means changing its neighbours' lists.
  const struct {
    const char* step;
    ui::Point to;
    std::vector<ui::Rect> lit;  ///< where the step may mark; none for nowhere
  } steps[] = {
      {"onto the table below its rows", belowRows, {}},
      {"onto the bind's source", g.RowCells(0).source.Centre(), {row0}},
      {"along it, which lights whole", g.RowCells(0).amount.Centre(), {}},
      {"onto a route's amount", g.RowCells(1).amount.Centre(), {row0, row1}},
      {"onto its destination", g.RowCells(1).destination.Centre(), {row1}},
      {"onto a button", button.Centre(), {row1, button}},
      {"off the table into the overview", overviewMiddle, {button}},
      {"onto a source", node(true, 0), {around(node(true, 0))}},
      {"onto a destination", node(false, 1), {around(node(true, 0)), around(node(false, 1))}},
      {"back to the overview's middle", overviewMiddle, {around(node(false, 1))}},
  };
  // From the remap editor's plot, which nothing lights.
  user.MoveTo(One<editor::RemapEditor>()->Geometry().Plot().Centre());
  for (const auto& s : steps) {
    // Throws away the marks that are already pending, so that those found after the move come from
    // the move.
    user.TakeRepaint();
    user.MoveTo(s.to);
    const ui::DirtyRegion dirty = editor->GetScene().DirtyBeside(&editor->GetScene().Root());
    bool any = false;
    for (const ui::Rect& rect : dirty.Rects()) {
      // Marks that touch neither the table nor the overview belong to other displays and are no
      // concern of this test.
      if (!rect.Intersects(t) && !rect.Intersects(o)) continue;
      any = true;
      // A mark has to lie wholly within one allowed area; merely touching it is not enough, as
      // that would let a repaint of the whole table through.
      EXPECT_TRUE(std::ranges::any_of(s.lit, [&](const ui::Rect& lit) { return lit.Contains(rect); }))
          << s.step << ": marked " << rect.left << "," << rect.top << " " << rect.Width() << " x " << rect.Height();
    }
    // A step with an empty list must mark nothing, and one with areas must mark at least one
    // place.
    EXPECT_EQ(any, !s.lit.empty()) << s.step;
  }
}

// The table's thumb is drawn lit while it is held, and unlit again when it is let go with the pointer still on it.
TEST_F(MatrixPage, TheTablesThumbLetGoIsDrawnUnlit) {
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  // Thirty routes are more than the table can show at once, so it gets a scrollbar; each goes to a
  // different destination.
  for (int i = 0; i < 30; ++i) routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestFromIndex(1 + i), 0.5f);
  user.Frame();
  auto* table = One<editor::RouteList>();
  ASSERT_TRUE(table && table->Geometry().HasScrollbar());
  // Taken before the press, so the later check uses the place where the thumb was grabbed.
  const ui::Rect thumb = table->Geometry().Thumb();
  user.Press(thumb.Centre());
  // The press marks the thumb too; clearing that leaves the marks of the release alone. The
  // pointer does not move in between, so no hover change can add any.
  user.TakeRepaint();
  user.Release();
  EXPECT_TRUE(user.Marked(*table));
  const ui::DirtyRegion dirty = editor->GetScene().DirtyBeside(&editor->GetScene().Root());
  // One marked rectangle has to cover the whole thumb, or a part of it could stay drawn as lit.
  EXPECT_TRUE(std::ranges::any_of(dirty.Rects(), [&](const ui::Rect& r) { return r.Contains(thumb); }));
}

}  // namespace
