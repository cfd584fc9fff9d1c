/*
 * Drives the envelope editor and its shape library as a user would, and checks what reaches the
 * stored shape, the parameters, the undo history and the sound. The first tests work out plot and
 * tile positions without an editor. The others share a fixture that opens a display in the rig:
 * the pointer acts on positions taken from the editor's own plot, a frame passes, and the stored
 * shape is read back. Further tests cover the tables that envelopes publish for other displays,
 * repainting, and the colours of two themes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../fxdisplays/editor_rig.h"

#include "editor/modsources/env_editor.h"
#include "editor/modsources/env_geometry.h"
#include "editor/modsources/shape_library.h"
#include "engine/modulation/lane_list.h"
#include "files/presets/env_shape_file.h"
#include "model/params/param_families.h"
#include "model/routes/mod_route_list.h"
#include "model/routes/param_dests.h"
#include "model/shapes/envelope_curves.h"
#include "plugin/session/shape_edits.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace {

using editor::DisplayKind;
using editor::EnvelopeEditor;
using editor::MultiPointPlot;

// 520 x 200 px. Library tiles are found from the same rectangle, so a click computed from it lands
// on the display that was opened there.
constexpr ui::Rect kEditorBounds{100, 100, 620, 300};
// SVG counts y downwards, so this path from (0, 10) to (10, 0) is a rising ramp.
constexpr const char* kRampSvg = "<svg viewBox='0 0 10 10'><path d='M0 10 L10 0'/></svg>";

// Up to full level at 0.5 s, down to half at 1 s, with the sustain on the last node. Several tests
// rely on these positions and on index 2 as the sustain.
EnvNodeList ThreeNodes() {
  MultiPointEnvData data;
  data.nodes[0] = {0, 0};
  data.nodes[1] = {0.5f, 1};
  data.nodes[2] = {1, 0.5f};
  data.count = 3;
  data.sustainIndex = 2;
  return EnvNodeList::Pull(data);
}

TEST(MultiPointPlot, MapsTimeAndLevelAndFindsWhatThePointerTouches) {
  const EnvNodeList list = ThreeNodes();
  MultiPointPlot plot{{0, 0, 400, 100}, 1, 0, 2};  // 200 px a second
  EXPECT_EQ(plot.NodeToScreen(list.Nodes()[1]), (ui::Point{100, 0}));
  // 300 px at 200 px a second is 1.5 s; 75 of 100 px down leaves a level of 0.25.
  EXPECT_EQ(plot.ScreenToNode({300, 75}), (EnvNode{1.5f, 0.25f}));
  // The node lies at (100, 0): 8 px off on both axes still hits it, 20 px off does not.
  EXPECT_EQ(plot.HitNode(list, {108, 8}), 1);
  EXPECT_EQ(plot.HitNode(list, {120, 20}), -1);
  EXPECT_EQ(plot.HitSegmentHandle(list, {150, 25}), 2);  // midway from (100, 0) to (200, 50)
  EXPECT_EQ(plot.HitSegmentHandle(list, {150, 60}), -1);
  EXPECT_EQ(plot.NearestNodeByX(list, 160), 2);

  plot.zoom = 4, plot.scroll = 0.25f;  // 1600 px wide, the plot starts 400 px in
  // The node at 0.5 s of 2 s lies 400 px into the 1600, which is just where the view starts.
  EXPECT_FLOAT_EQ(plot.NodeToScreen(list.Nodes()[1]).x, 0);
  // (200 + 400) / 1600 of 2 s is 0.75 s.
  EXPECT_FLOAT_EQ(plot.ScreenToNode({200, 0}).time, 0.75f);

  float zoom = 1, scroll = 0;
  for (int i = 0; i < 3; ++i) editor::ZoomAbout(zoom, scroll, 1, 0.5f);
  // Each step multiplies by 1.25, and 1.25 cubed is 1.953125.
  EXPECT_FLOAT_EQ(zoom, 1.953125f);
  EXPECT_NEAR(scroll + 0.5f / zoom, 0.5f, 1e-6);  // the middle stays under the pointer
  for (int i = 0; i < 20; ++i) editor::ZoomAbout(zoom, scroll, 1, 0);
  // Seven more steps would already pass 9, so the zoom is held at 8.
  EXPECT_EQ(zoom, 8);
}

TEST(ShapeLibrary, NamesAndTilesFollowTheFolder) {
  // A leading number goes and underscores become spaces. The second argument decides whether the
  // longer prefix with its number goes too, as the next pair with the same file shows.
  EXPECT_EQ(editor::ShapeDisplayName("/a/07_Slow_Swell.svg", false), "Slow Swell");
  EXPECT_EQ(editor::ShapeDisplayName("C:\\b\\01_Pluck.svg", false), "Pluck");
  EXPECT_EQ(editor::ShapeDisplayName("Ostralune_07_soft_ramp.svg", true), "soft ramp");
  EXPECT_EQ(editor::ShapeDisplayName("Ostralune_07_soft_ramp.svg", false), "Ostralune 07 soft ramp");
  EXPECT_EQ(editor::ShapeDisplayName("ab_c.svg", true), "ab c");
  // Nothing would be left after the number, and here it stays, with the underscore as a space.
  EXPECT_EQ(editor::ShapeDisplayName("12_.svg", true), "12 ");

  // Nine envelope shapes make three rows; a list area of 100 px scrolls by 3 x 39 - 100.
  const editor::ShapeGrid env = editor::ShapeGrid::Envelope({0, 0, 408, 122});
  EXPECT_FLOAT_EQ(env.MaxScroll(9), 17);
  // Tile 5 is the second of the second row, as a row holds four. The rows are 39 px apart and a
  // tile is 36 high, which leaves a gap of 3.
  EXPECT_EQ(env.Cell(5, 0), (ui::Rect{105, 57, 202, 93}));
  EXPECT_EQ(env.CellAt({150, 70}, 9, 0), 5);
  // The same point with five shapes: tile 5 would be the sixth, so nothing is hit.
  EXPECT_EQ(env.CellAt({150, 70}, 5, 0), -1);
  // Seven LFO shapes make two rows; a panel 60 px high scrolls by 80 - 41.
  EXPECT_FLOAT_EQ(editor::ShapeGrid::Lfo({0, 0, 600, 60}).MaxScroll(7), 39);
  // The panel's buttons cover no tile, so that each tile takes its own click.
  const ui::Rect lfoPanel{0, 0, 600, 120};
  for (int i = 0; i < 6; ++i)
    for (const ui::Rect& button :
         {editor::LfoShapePanel::FolderButton(lfoPanel), editor::LfoShapePanel::CloseBox(lfoPanel)})
      EXPECT_FALSE(editor::ShapeGrid::Lfo(lfoPanel).Cell(i, 0).Intersects(button)) << i;
  EXPECT_EQ(editor::FolderOfChosenFile("/x/y/shape.svg", "/p"), "/x/y");
  // A bare file name has no folder of its own, so the second argument is returned.
  EXPECT_EQ(editor::FolderOfChosenFile("shape.svg", "/p"), "/p");

  const test::TempFolder folder;
  folder.Write("02_Ramp.svg", kRampSvg);
  folder.Write("01_Broken.svg", "<svg/>");
  folder.Write("deeper/03_Inner.svg", kRampSvg);
  const std::vector<editor::ShapeEntry> shapes = editor::ListShapes(folder.Path(), true, false);
  // The drawing without a path is skipped and the one in the folder below is not looked for, which
  // leaves the ramp.
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].name, "Ramp");
  EXPECT_NEAR(shapes[0].preview.front(), 0, 1e-5);
  EXPECT_NEAR(shapes[0].preview.back(), 1, 1e-5);
}

// Each test gets its own rig and its own temporary folder. Edits go in through `user`; Stored
// shows what the plugin kept, which may differ from what the editor displays until a frame has
// passed.
class EnvEditorTest : public test::EditorRig {
 protected:
  // The cast to a reference throws if the rig hands back another kind of control, so a test cannot
  // go on with the wrong one. The frame lets the new editor take up the current state before it is
  // used.
  EnvelopeEditor& Editor(int env) {
    auto& e = dynamic_cast<EnvelopeEditor&>(*Display(DisplayKind::EnvelopeEditor, env, kEditorBounds));
    user.Frame();
    return e;
  }
  // The mode is set before the editor opens, and the check makes sure that the editor took it up,
  // as At and the node clicks need the multi-point plot.
  EnvelopeEditor& MultiPoint(int env) {
    Set(kEnvIds.mode[static_cast<size_t>(env)], 1);
    EnvelopeEditor& e = Editor(env);
    EXPECT_TRUE(e.IsMultiPoint());
    return e;
  }
  // Returns a copy, so it has to be called again after each edit.
  MultiPointEnvData Stored(int env) { return Synth().Shapes().EnvelopeShape(env); }
  // Asks the editor for its plot at each call, so the point fits the zoom and scroll of that
  // moment.
  ui::Point At(const EnvelopeEditor& e, float time, float level) { return e.Plot().NodeToScreen({time, level}); }
  const test::TempFolder folder;
};

TEST_F(EnvEditorTest, AClickAddsANodeThatTheDragCarriesAndUndoTakesItBack) {
  Synth().Shapes().StoreEnvelopeShape(0, ThreeNodes().Commit());
  EnvelopeEditor& e = MultiPoint(0);
  // Puts the three nodes into the history, so that the undo below has them to return to.
  Synth().History().PushUndoStep("Drawn");
  ASSERT_EQ(e.Nodes().Count(), 3);
  const int steps = Synth().History().Count();
  // The curve is at 0.75 where the press is at 0.2, so the press meets empty space and adds a node
  // between the second and the third. The same drag then carries it.
  user.Drag(At(e, 0.75f, 0.2f), At(e, 0.8f, 0.9f));
  user.Frame();
  ASSERT_EQ(Stored(0).count, 4);
  EXPECT_NEAR(Stored(0).nodes[2].time, 0.8f, 0.01f);
  EXPECT_NEAR(Stored(0).nodes[2].level, 0.9f, 0.01f);
  EXPECT_EQ(Stored(0).sustainIndex, 3);  // the sustain node moved up with its node
  // Adding the node and moving it count as one step.
  EXPECT_EQ(Synth().History().Count(), steps + 1);

  Synth().Undo();
  user.Frame();
  EXPECT_EQ(Stored(0).count, 3);
  EXPECT_EQ(e.Nodes().Count(), 3);
}

TEST_F(EnvEditorTest, ModifierClicksDeleteAndLabelNodesAndADoubleClickSetsTheSustain) {
  Synth().Shapes().StoreEnvelopeShape(2, ThreeNodes().Commit());
  EnvelopeEditor& e = MultiPoint(2);
  user.Click(At(e, 0.5f, 1), ui::kShift);
  user.Frame();
  EXPECT_EQ(Stored(2).nodes[1].label, EnvStageLabel::A);
  // Long enough for the next press not to be taken together with the last click.
  user.Wait(600);
  user.DoubleClick(At(e, 0.5f, 1));
  user.Frame();
  EXPECT_EQ(Stored(2).sustainIndex, 1);
  user.Wait(600);
  // Removes the node at the end. The click after it meets a list of two, which is the least that
  // an envelope keeps.
  user.Click(At(e, 1, 0.5f), ui::kAlt);
  user.Frame();
  EXPECT_EQ(Stored(2).count, 2);
  user.Click(At(e, 0.5f, 1), ui::kAlt);  // two nodes stay
  user.Frame();
  EXPECT_EQ(Stored(2).count, 2);
}

TEST_F(EnvEditorTest, ASegmentBendsWhenItsMidpointIsDraggedUp) {
  Synth().Shapes().StoreEnvelopeShape(1, ThreeNodes().Commit());
  EnvelopeEditor& e = MultiPoint(1);
  const ui::Point middle = e.Plot().SegmentMidpoint(e.Nodes(), 2);
  // Upwards is towards smaller y. A quarter of the plot's height bends by 0.5.
  user.Drag(middle, {middle.x, middle.y - e.Plot().area.Height() * 0.25f});
  user.Frame();
  // The bend is stored with the node at which the segment ends: segment 2 runs from node 1 to node
  // 2.
  EXPECT_NEAR(Stored(1).nodes[2].curve, 0.5f, 0.02f);
  EXPECT_EQ(Stored(1).count, 3);
}

TEST_F(EnvEditorTest, TheMenuAddsAnAdsrStageAndTheLoopRegion) {
  EnvelopeEditor& e = MultiPoint(3);
  // Counted rather than assumed, as this envelope starts with its default shape.
  const int count = e.Nodes().Count();
  user.RightClick(At(e, 0.05f, 0.5f));
  user.ChooseMenuItem({"+ Add ADSR Stage"});
  user.Frame();
  EXPECT_EQ(Stored(3).count, count + 4);
  // The last of the four new nodes is at 4 s, or at the time of the first node should that be
  // later.
  EXPECT_EQ(Stored(3).nodes[static_cast<size_t>(count + 3)].time, std::max(4.0f, e.Nodes().Nodes()[0].time));
  user.RightClick(At(e, 0.05f, 0.5f));
  // The item's text carries the present state, so it can be found as OFF just while the loop is
  // off; choosing it turns the loop on.
  user.ChooseMenuItem({"Loop Region: OFF"});
  user.Frame();
  EXPECT_TRUE(Stored(3).loopOn);
}

// "Loop end here" past the sustain node stores the end as chosen. A held note never reaches it, so the engine plays no
// loop there, and the editor shows no loop to grab; at the sustain node both loop.
TEST_F(EnvEditorTest, ALoopEndPastTheSustainNodeIsStoredButLoopsNowhere) {
  MultiPointEnvData data;
  // Nodes 0.2 s apart with the sustain at index 2, so that node 3 is past it and node 2 is on it.
  data.nodes[0] = {0, 0}, data.nodes[1] = {0.2f, 1}, data.nodes[2] = {0.4f, 0.5f}, data.nodes[3] = {0.6f, 0.8f};
  data.nodes[4] = {0.8f, 0};
  data.count = 5;
  data.sustainIndex = 2;
  Synth().Shapes().StoreEnvelopeShape(0, data);
  EnvelopeEditor& e = MultiPoint(0);
  const struct {
    int node;
    bool loops;
  } cases[] = {{3, false}, {2, true}};
  // Both cases run in one editor: the second moves the stored end from node 3 back to node 2.
  for (const auto& c : cases) {
    const EnvNode& node = data.nodes[static_cast<size_t>(c.node)];
    user.RightClick(At(e, node.time, node.level));
    user.ChooseMenuItem({"Loop end here"});
    user.Frame();
    EXPECT_EQ(Stored(0).loopEnd, c.node);
    EXPECT_TRUE(Stored(0).loopOn);
    // Limited gives the shape as the engine plays it, where the loop is switched off if its end
    // cannot be reached. The stored flag stays on in both cases.
    EXPECT_EQ(kvnode::LaneList::Limited(Stored(0), 1).loopOn, c.loops) << c.node;
    const MultiPointPlot plot = e.Plot();
    // The loop's handle is looked for at the node's time, 4 px below the top of the plot.
    const ui::Point handle{plot.NodeToScreen(node).x, plot.area.top + 4};
    EXPECT_EQ(plot.HitLoopHandle(e.Nodes(), handle) == MultiPointPlot::LoopHandle::End, c.loops) << c.node;
  }
}

TEST_F(EnvEditorTest, TheLibraryPanelsLoadIntoTheirEnvelopeOrLfo) {
  folder.Write("01_Ramp.svg", kRampSvg);
  folder.Write("notes.txt", "not a drawing");
  // These functions return references to settings that outlast the editor, so they are emptied
  // again at the end, before another test could look into this folder.
  editor::EnvShapeFolder() = folder.Path();
  editor::LfoShapeFolder() = folder.Path();
  ui::Control* env = Display(DisplayKind::EnvelopeLibrary, 2, kEditorBounds);
  ASSERT_NE(env, nullptr);
  env->SetHidden(true);
  env->SetHidden(false);  // as the page's "Shapes" button opens it
  user.Frame();
  EXPECT_EQ(Synth().Params().Get(kEnvIds.mode[2]), 0) << "opening it changes nothing of the sound";
  const int countBefore = Stored(2).count;
  const int steps = Synth().History().Count();
  // The first tile is the ramp, as the text file gets none.
  user.Click(editor::ShapeGrid::Envelope(kEditorBounds).Cell(0, 0).Centre());
  user.Frame();
  EXPECT_TRUE(env->IsHidden());
  ASSERT_EQ(Stored(2).count, 2);
  EXPECT_EQ(Stored(2).nodes[1], (EnvNode{4, 1})) << "a straight ramp is two nodes, the second at 4 s";
  EXPECT_EQ(Synth().Params().Get(kEnvIds.mode[2]), 1) << "the loaded shape plays";
  // The shape and the switch to multi-point mode make one step, so the single undo below takes
  // both back.
  EXPECT_EQ(Synth().History().Count(), steps + 1);
  Synth().History().Undo();
  user.Frame();
  EXPECT_EQ(Synth().Params().Get(kEnvIds.mode[2]), 0);
  EXPECT_EQ(Stored(2).count, countBefore);

  ui::Control* lfo = Display(DisplayKind::LfoLibrary, 1, kEditorBounds);
  ASSERT_NE(lfo, nullptr);
  lfo->SetHidden(true);
  lfo->SetHidden(false);
  user.Frame();
  user.Click(editor::ShapeGrid::Lfo(kEditorBounds).Cell(0, 0).Centre());
  user.Frame();
  EXPECT_TRUE(lfo->IsHidden());
  EXPECT_EQ(Synth().Params().Get(kLfoIds.shape[1]), 5);  // Custom
  // What the LFO plays is the drawing itself, at once, whenever the host last rendered.
  const LfoTable table = Synth().Shapes().UserShape(1).table;
  // The drawing's range of 0 to 1 is stretched to the LFO's -1 to 1.
  EXPECT_NEAR(table.front(), -1, 1e-5);
  EXPECT_NEAR(table.back(), 1, 1e-5);
  editor::EnvShapeFolder().clear();
  editor::LfoShapeFolder().clear();
}

TEST_F(EnvEditorTest, ShapeFilesCarryTheDrawnShapeIntoAnotherEnvelope) {
  Synth().Shapes().StoreEnvelopeShape(1, ThreeNodes().Commit());
  const editor::ShapeFiles& files = editor->Context().Links().envelopeShapeFiles;
  // The links are functions that the plugin fills in; all three are checked here before one is
  // called.
  ASSERT_TRUE(files.save && files.load && files.folder);
  EXPECT_NE(files.folder().find("ENV Shapes"), std::string::npos);
  ASSERT_TRUE(files.save(1, folder / "three.kvenv"));
  // Envelope 5 opens in its staged mode, which shows below that loading a file switches the mode
  // as well.
  EnvelopeEditor& other = Editor(5);
  ASSERT_FALSE(other.IsMultiPoint());
  ASSERT_TRUE(files.load(5, folder / "three.kvenv"));
  user.Frame();
  EXPECT_TRUE(other.IsMultiPoint());
  ASSERT_EQ(other.Nodes().Count(), 3);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Stored(5).nodes[i], Stored(1).nodes[i]) << i;
  folder.Write("bad.kvenv", "KVENV1");
  EXPECT_FALSE(files.load(5, folder / "bad.kvenv"));
  // The refused file leaves the three nodes of the earlier load in place.
  EXPECT_EQ(Stored(5).count, 3);
}

TEST_F(EnvEditorTest, EachEnvelopePublishesItsTableOnlyWhenItChanges) {
  // Opening the editor is enough to have the table published; the returned reference is not
  // needed.
  Editor(0);
  SourceCurveTables& store = Synth().EditorState().sourceCurves;
  const int slot = SourceCurveTables::EnvelopeSlot(0);
  ASSERT_NE(store.Find(slot), nullptr);
  const uint32_t changes = store.ChangeCount(slot);
  // Two frames with nothing changed must not raise the count, since readers take it as the sign to
  // redraw.
  user.Frame();
  user.Frame();
  EXPECT_EQ(store.ChangeCount(slot), changes);
  Set(kSustain, 10);
  user.Frame();
  EXPECT_EQ(store.ChangeCount(slot), changes + 1);
  const SourceCurve& table = *store.Find(slot);
  EXPECT_EQ(table[0], 0);
  // The table samples the curve at fixed places, which may miss the very peak, hence the wide
  // tolerance.
  EXPECT_NEAR(*std::max_element(table.begin(), table.end()), 1, 0.05);

  Set(kEnvIds.mode[0], 1);
  user.Frame();
  const SourceCurve drawn = RenderMultiPointTable(EnvNodeList::Pull(Stored(0)).Nodes());
  // Equal value for value, as the drawn envelope is rendered by the same function from the same
  // nodes.
  EXPECT_EQ(*store.Find(slot), drawn);
}

TEST_F(EnvEditorTest, TheOutlineIsDrawnAgainWhenItsLoopOrTempoDivisionChangesAndOnlyThen) {
  Editor(3);
  // The first pair names its type because the list's type is deduced from it; the others follow.
  for (const auto& [id, value] :
       {std::pair{kEnvIds.loop[3], 1.0}, {kEnvIds.loopAmount[3], 0.5}, {kEnvIds.sync[3], 4.0}}) {
    user.Frame();
    // Clears the repaint that the opening or the previous round left, so that the next answer
    // belongs to one quiet frame.
    user.TakeRepaint();
    user.Frame();
    EXPECT_FALSE(user.TakeRepaint()) << id;
    Set(id, value);
    user.Frame();
    EXPECT_TRUE(user.TakeRepaint()) << id;
  }
}

TEST_F(EnvEditorTest, StageCurvesBendAndToggleAndAHandleHasADeadZone) {
  EnvelopeEditor& e = Editor(1);
  const ParamId curve = kEnvIds.attackPower[1], attack = kEnvIds.attack[1];
  Set(curve, Synth().Params().Get(curve));  // as it is
  const editor::EnvelopeGeometry g = e.Geometry();
  const ui::Point grip = g.CurveHandle(editor::EnvelopeGeometry::Curve::Attack);
  const double before = e.Value(editor::EnvelopeBinding::AttackCurve);
  user.Drag(grip, {grip.x, grip.y - g.area.Height() * 0.25f});  // up by a quarter of the plot: +0.5
  user.Frame();
  // The default may already be bent, so the expected value is held to the top of the range, 1.
  EXPECT_NEAR(e.Value(editor::EnvelopeBinding::AttackCurve), std::min(before + 0.5, 1.0), 0.02);

  // 0.52 still counts as straight, so the first double-click bends the curve to 0.85 and the
  // second returns it to 0.5.
  e.SetValueFromUser(0.52, editor::EnvelopeBinding::AttackCurve);
  user.Wait(600);
  user.DoubleClick(grip);
  EXPECT_NEAR(e.Value(editor::EnvelopeBinding::AttackCurve), 0.85, 1e-6);
  user.Wait(600);
  user.DoubleClick(grip);
  EXPECT_NEAR(e.Value(editor::EnvelopeBinding::AttackCurve), 0.5, 1e-6);

  user.Wait(600);
  const double time = Synth().Params().Get(attack);
  // Corner 2 is the peak and corner 4 the knee, where the decay meets the sustain.
  const ui::Point peak = e.Geometry().Corners()[2];
  user.Drag(peak, {peak.x + 1, peak.y});
  // One pixel lies inside the dead zone, so the attack has to be exactly what it was, not merely
  // close.
  EXPECT_EQ(Synth().Params().Get(attack), time);
  user.Drag(peak, {peak.x + 30, peak.y});
  EXPECT_GT(Synth().Params().Get(attack), time);

  // The sustain handle: a wobble of a pixel changes nothing, a drag straight down lowers the level alone.
  const ParamId sustain = kEnvIds.sustain[1], decay = kEnvIds.decay[1];
  const double level = Synth().Params().Get(sustain), decayTime = Synth().Params().Get(decay);
  const ui::Point knee = e.Geometry().Corners()[4];
  user.Drag(knee, {knee.x, knee.y + 1});
  EXPECT_EQ(Synth().Params().Get(sustain), level);
  user.Drag(knee, {knee.x, knee.y + g.area.Height() * 0.25f});
  EXPECT_LT(Synth().Params().Get(sustain), level - 10);  // percent
  EXPECT_EQ(Synth().Params().Get(decay), decayTime);
}

TEST_F(EnvEditorTest, ARoutedSourceIsDrawnUnderTheOutlineButNotTheEnvelopeItself) {
  EnvelopeEditor& e = Editor(0);
  EXPECT_EQ(e.OverlaySource(), ModSourceId::Off);
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  // The route's number is kept, as it is needed to take the route out again. The decay belongs to
  // the first envelope, the one on show, so this is the envelope modulating itself.
  const int own = routes.AddMatrixSlot(ModSourceId::Env1, ModDestForParam(kDecay), 0.5f);
  user.Frame();
  EXPECT_EQ(e.OverlaySource(), ModSourceId::Off);
  routes.RemoveModRoute(own);
  routes.AddMatrixSlot(ModSourceId::Env3, ModDestForParam(kDecay), 0.5f);
  user.Frame();
  EXPECT_EQ(e.OverlaySource(), ModSourceId::Env3);
  // Env 3's editor is not shown, yet its table is there to draw.
  EXPECT_NE(Synth().EditorState().sourceCurves.Find(SourceCurveTables::EnvelopeSlot(2)), nullptr);
}

TEST_F(EnvEditorTest, AShapeDrawnOnTheAmpEnvelopeIsHeardOnAHeldNote) {
  EnvelopeEditor& e = MultiPoint(0);
  // Reset, then pull the peak late: the note rises for most of a second.
  user.RightClick(At(e, 0.05f, 0.5f));
  user.ChooseMenuItem({"Reset all points"});
  user.Frame();
  ASSERT_EQ(Stored(0).count, 4);
  const ui::Point peak = e.Plot().NodeToScreen(e.Nodes().Nodes()[1]);
  user.Drag(peak, At(e, 0.45f, 1));
  user.Frame();
  host.Flush();
  EXPECT_NEAR(Stored(0).nodes[1].time, 0.45f, 0.02f);
  const test::StereoAudio note = host.Play(60, 0.6);
  // Both windows end no later than the peak at 0.45 s, so the level in them grows with time. Their
  // centres are 0.075 s and 0.425 s, which makes the expected ratio about 0.18.
  const double early = test::Rms(test::Between(note.left, 0.05, 0.1));
  const double late = test::Rms(test::Between(note.left, 0.4, 0.45));
  // Guards the division below against a silent note.
  ASSERT_GT(late, 1e-3);
  EXPECT_NEAR(early / late, 0.075 / 0.425, 0.08);  // a straight rise
}

}  // namespace

namespace {

/// The pixels of the area whose channels lie further apart than a grey's rounding.
int ColouredPixels(const ui::Image& image, const ui::Rect& area) {
  // A pixel of (100, 110, 130) spreads by 30 and counts; (100, 100, 110) spreads by 10 and passes
  // for grey. The right and bottom edges of the area are left out.
  int coloured = 0;
  for (int y = static_cast<int>(area.top); y < static_cast<int>(area.bottom); ++y)
    for (int x = static_cast<int>(area.left); x < static_cast<int>(area.right); ++x) {
      const ui::Color c = image.At(x, y);
      coloured += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 24;
    }
  return coloured;
}

TEST_F(EnvEditorTest, TheBlackThemeDrawsTheEnvelopeAndLfoEditorsInGreys) {
  Synth().Shapes().StoreEnvelopeShape(1, ThreeNodes().Commit());
  // Envelope 1 is drawn from nodes and envelope 0 from stages with its loop on, so both ways of
  // drawing are covered.
  Set(kEnvIds.mode[1], 1);
  Set(kEnvIds.loop[0], 1);
  // Theme 0 is the counter-check: it proves that the count finds colour where there is some, so
  // the zero for theme 4 means something.
  for (const int theme : {0, 4}) {
    editor->Context().SetPalette(editor::Palette(editor::LookSettings{.theme = theme}));
    const struct {
      DisplayKind kind;
      int index;
    } displays[] = {{DisplayKind::EnvelopeEditor, 0}, {DisplayKind::EnvelopeEditor, 1}, {DisplayKind::LfoDisplay, 0}};
    for (const auto& d : displays) {
      ui::Control* display = Display(d.kind, d.index, kEditorBounds);
      ASSERT_NE(display, nullptr);
      user.Frame();
      // Inside its corners, where nothing behind it shows, and inside the marks of the source at its edge, which
      // keep the source's own colour.
      const int coloured = ColouredPixels(user.Screenshot(), kEditorBounds.Inset(12, 8));
      if (theme == 0)
        EXPECT_GT(coloured, 200) << "Dark draws them in colour";
      else
        EXPECT_EQ(coloured, 0) << static_cast<int>(d.kind) << " " << d.index;
      // The displays share the same place, so each one goes before the next is opened.
      display->Remove();
    }
  }
}

}  // namespace
