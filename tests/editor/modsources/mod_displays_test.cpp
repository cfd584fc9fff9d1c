/*
 * Works the envelope, XY pad and LFO displays with pointer, wheel, keys and menus, and checks the
 * parameters, stored shapes, undo steps and audio that result. Plain tests first pin down the
 * geometry, plots, node edits and curve tools by numbers worked out by hand. The tests on
 * ModDisplays open a display in the rig, act on points that the display itself reports, and let a
 * frame pass where it has to catch up. Another fixture opens and closes whole windows over one
 * running instrument. Some tests sleep past EditRun::kLongestPause, because edits that follow each
 * other closely join into one undo step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "../fxdisplays/editor_rig.h"

#include "editor/modsources/env_editor.h"
#include "editor/modsources/lfo_display.h"
#include "editor/modsources/lfo_node_edits.h"
#include "editor/modsources/lfo_trigger.h"
#include "editor/modsources/shape_library.h"
#include "editor/modsources/xy_pad.h"
#include "editor/modulation/mod_catalogue.h"
#include "editor/widgets/dropdown.h"
#include "model/params/param_families.h"
#include "model/shapes/envelope_curves.h"
#include "plugin/session/shape_edits.h"
#include "plugin/undo/edit_run.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace {

using editor::DisplayKind;
using editor::EnvelopeBinding;
using editor::EnvelopeGeometry;
using Node = EnvelopeGeometry::Node;

TEST(EnvelopeGeometry, LaysTheStagesOutByTheLogarithmOfTheirTimes) {
  // A plot 1000 wide: a stage of t ms is log10(1 + t / 2) x 45.02 px wide.
  EnvelopeGeometry g{{0, 0, 1000, 100}};
  // The times make 1 + t / 2 a power of ten: 198 ms gives 100, 1998 ms gives 1000 and 18 ms gives
  // 10, so the widths are 2, 3 and 1 units.
  g.shape = {.delay = 0, .attack = 198, .hold = 0, .decay = 1998, .release = 18, .sustain = 0.6f};
  g.layout = ComputeDahdsrLayout(g.shape);
  const auto c = g.Corners();
  // The stages share 94% of the width, as the sustain plateau takes the other 6%.
  const float unit = 1000 * 0.94f / 20.88f;
  EXPECT_FLOAT_EQ(c[1].x, 0);
  EXPECT_NEAR(c[2].x, 2 * unit, 1e-3);  // log10(100) = 2
  EXPECT_FLOAT_EQ(c[2].y, 0);
  EXPECT_NEAR(c[4].x, 5 * unit, 1e-3);  // and 3 more for the decay
  // A sustain of 0.6 lies 40% down from the top of a plot 100 high.
  EXPECT_FLOAT_EQ(c[4].y, 40);
  EXPECT_NEAR(c[5].x, 5 * unit + 60, 1e-3);  // the plateau is 6% of the width
  EXPECT_NEAR(c[6].x, 6 * unit + 60, 1e-3);
  EXPECT_FLOAT_EQ(c[6].y, 100);

  EXPECT_EQ(g.NodeAt({c[2].x + 1, 4}), Node::Attack);
  EXPECT_EQ(g.NodeAt({c[4].x - 1, 41}), Node::Decay);
  // Straight below the knee but 20 px away, which is too far to grab it.
  EXPECT_EQ(g.NodeAt({c[4].x, 60}), Node::None);
  // A curve's zone depends on x alone: the middle of the attack bends the attack at whatever
  // height the pointer is.
  EXPECT_EQ(g.CurveZoneAt(c[2].x / 2), EnvelopeGeometry::Curve::Attack);
  EXPECT_EQ(g.CurveZoneAt((c[5].x + c[6].x) / 2), EnvelopeGeometry::Curve::Release);
  // The way back from width to time: one unit stands for a factor of ten, and 2 x (10 - 1) is 18
  // ms.
  EXPECT_NEAR(g.TimeOfWidth(unit), 18, 1e-3);
  EXPECT_DOUBLE_EQ(g.SustainAt(25), 0.75);

  g.zoom = 4, g.scroll = 0.5f;  // the right half of four widths: the plot starts 2000 px in
  // Four widths are 4000 px, and a scroll of 0.5 skips 2000 of them.
  EXPECT_NEAR(g.Corners()[2].x, 4 * 2 * unit - 2000, 1e-2);
}

// The first argument is the shape's place in the menu, the second the phase. The result is
// optional: the shapes without a fixed wave give none, as the last two checks show.
TEST(FixedLfoValue, FollowsTheShapeMenu) {
  EXPECT_NEAR(*editor::FixedLfoValue(0, 0.25f), 1, 1e-6);    // Sine
  EXPECT_NEAR(*editor::FixedLfoValue(1, 0.75f), 0.5, 1e-6);  // Saw up
  EXPECT_NEAR(*editor::FixedLfoValue(2, 0.75f), -1, 1e-6);   // Square
  EXPECT_NEAR(*editor::FixedLfoValue(3, 0.25f), 0, 1e-6);    // Triangle from -1
  EXPECT_NEAR(*editor::FixedLfoValue(7, 0.25f), 0.5, 1e-6);  // Saw down
  EXPECT_FALSE(editor::FixedLfoValue(4, 0.5f));              // S&H
  EXPECT_FALSE(editor::FixedLfoValue(6, 0.5f));              // Step
}

class ModDisplays : public test::EditorRig {};

TEST_F(ModDisplays, DraggingAnEnvelopeCornerSetsItsStageAndUndoTakesItBack) {
  auto& env = dynamic_cast<editor::EnvelopeEditor&>(*Display(DisplayKind::EnvelopeEditor, 2, {100, 100, 716, 260}));
  user.Frame();
  const EnvelopeBinding ids = EnvelopeBinding::Of(2);
  const double sustainBefore = Synth().Params().Get(ids.ids[EnvelopeBinding::Sustain]);
  const double attackBefore = Synth().Params().Get(ids.ids[EnvelopeBinding::Attack]);
  const EnvelopeGeometry g = env.Geometry();
  const ui::Point decay = g.Corners()[4];
  // The corner moves in both directions at once: sideways for the decay, down to a quarter of the
  // height for the sustain. The attack before it has to stay exactly as it was.
  user.Drag(decay, {decay.x + 20, g.LevelY(0.25)});
  EXPECT_NEAR(env.Value(EnvelopeBinding::Sustain), 0.25, 0.01);
  EXPECT_LT(Synth().Params().Get(ids.ids[EnvelopeBinding::Sustain]), sustainBefore);
  EXPECT_EQ(Synth().Params().Get(ids.ids[EnvelopeBinding::Attack]), attackBefore);

  // The geometry is read again, because `g` still describes the envelope before the first drag.
  const ui::Point peak = env.Geometry().Corners()[2];
  user.Drag(peak, {peak.x + 40, peak.y});
  user.Frame();
  EXPECT_GT(Synth().Params().Get(ids.ids[EnvelopeBinding::Attack]), attackBefore);

  // The two drags are separate steps: the first undo returns the attack and leaves the lowered
  // sustain, the second returns the sustain.
  EXPECT_TRUE(user.PressKey(ui::Key('z'), ui::kCtrl));
  user.Frame();
  EXPECT_EQ(Synth().Params().Get(ids.ids[EnvelopeBinding::Attack]), attackBefore);
  EXPECT_LT(Synth().Params().Get(ids.ids[EnvelopeBinding::Sustain]), sustainBefore);
  EXPECT_TRUE(user.PressKey(ui::Key('z'), ui::kCtrl));
  user.Frame();
  EXPECT_NEAR(Synth().Params().Get(ids.ids[EnvelopeBinding::Sustain]), sustainBefore, 1e-6);
}

TEST_F(ModDisplays, ALongerAttackDrawnOnTheAmpEnvelopeIsHeard) {
  auto& env = dynamic_cast<editor::EnvelopeEditor&>(*Display(DisplayKind::EnvelopeEditor, 0, {100, 100, 716, 260}));
  user.Frame();
  const test::StereoAudio quick = host.Play(60, 0.4, 2);
  // The first 50 ms are where a short and a long attack differ most.
  const double quickEarly = test::Rms(test::Between(quick.left, 0, 0.05));
  // Without a sound here the comparison below would prove nothing.
  ASSERT_GT(quickEarly, 1e-3);

  const ui::Point peak = env.Geometry().Corners()[2];
  user.Drag(peak, {peak.x + 60, peak.y});
  user.Frame();
  host.Flush();
  const test::StereoAudio slow = host.Play(60, 0.4);
  const double slowEarly = test::Rms(test::Between(slow.left, 0, 0.05));
  const double slowLate = test::Rms(test::Between(slow.left, 0.3, 0.4));
  // A quarter of the quick note's level leaves room for the curve of the attack, and the second
  // check shows that the note does arrive, so it is late rather than broken.
  EXPECT_LT(slowEarly, quickEarly / 4);  // still rising
  EXPECT_GT(slowLate, slowEarly * 2);
}

TEST_F(ModDisplays, AnEnvelopeFollowsItsParametersSetElsewhere) {
  auto& env = dynamic_cast<editor::EnvelopeEditor&>(*Display(DisplayKind::EnvelopeEditor, 0));
  Set(kSustain, 20);  // percent
  user.Frame();
  // The parameter counts in percent, the geometry from 0 to 1.
  EXPECT_NEAR(env.Geometry().shape.sustain, 0.2, 1e-6);
}

TEST_F(ModDisplays, XyPadsSetTheirOwnTwoAxes) {
  for (const int pad : {0, 1}) {
    auto& xy = dynamic_cast<editor::XyPadControl&>(*Display(DisplayKind::XyPad, pad, {100, 100, 300, 300}));
    user.Frame();
    const ui::Rect f = xy.Field();
    // The pad's y axis points up, so three quarters of the way down gives 0.25.
    user.Drag(f.Centre(), {f.left + f.Width() * 0.75f, f.top + f.Height() * 0.75f});
    const editor::XyPadBinding ids = editor::XyPadBinding::Of(pad);
    EXPECT_NEAR(xy.Value(0), 0.75, 0.01) << pad;
    EXPECT_NEAR(xy.Value(1), 0.25, 0.01) << pad;
    const editor::XyPadBinding other = editor::XyPadBinding::Of(1 - pad);
    // Guards against a pad wired to the other pad's parameters, which the values alone would not
    // reveal.
    EXPECT_NE(xy.Param(0), other.x);
    EXPECT_EQ(xy.Param(0), ids.x);
    EXPECT_EQ(xy.Param(1), ids.y);
    // The next pad opens in the same place, and this one must not take its pointer events.
    xy.SetHidden(true);
  }
}

/// The path to the first destination that a catalogue of destinations offers, below `title`.
std::vector<std::string> FirstDestination(const std::string& title) {
  // Built with a callback that does nothing, since just the texts are wanted.
  ui::Menu catalogue;
  kvmoddrag::ModSourceCatalogueMenu(catalogue, true, [](int) {});
  std::vector<std::string> path{title};
  const ui::Menu* level = &catalogue;
  for (;;) {
    // Takes the first item that can be chosen at this level. "Off" is passed over, as choosing it
    // would add no route.
    const auto item = std::find_if(level->items.begin(), level->items.end(),
                                   [](const ui::MenuItem& i) { return i.IsSelectable() && i.text != "Off"; });
    // A level with nothing to choose gives an empty path, which the caller catches by asking for
    // at least two entries.
    if (item == level->items.end()) return {};
    path.push_back(item->text);
    if (item->kind != ui::MenuItem::Kind::Submenu) return path;
    // Goes one level down. The pointer stays good because the catalogue lives until the function
    // returns and is not changed meanwhile.
    level = &item->submenu;
  }
}

TEST_F(ModDisplays, AnXyPadLearnsAControllerForAnAxisAndRoutesAnAxisFromItsMenu) {
  auto& xy = dynamic_cast<editor::XyPadControl&>(*Display(DisplayKind::XyPad, 1, {100, 100, 300, 300}));
  user.Frame();
  user.RightClick(xy.Field().Centre());
  user.ChooseMenuItem({"MIDI Learn Y"});
  // The first message teaches the axis its controller. The second, with value 0, has to take Y to
  // the bottom, which a learned controller alone can do here.
  host.Controller(21, 127);
  host.Render(512);
  host.Controller(21, 0);
  host.Render(512);
  user.Frame();
  EXPECT_NEAR(Synth().Params().Get(kXyPad2Y), 0, 0.01);
  EXPECT_NEAR(Synth().Params().Get(kXyPad2X), 0.5, 0.01);  // the other axis is left alone

  const size_t routes = Synth().Engine().Inputs().routes.CopyModRoutes().size();
  const std::vector<std::string> path = FirstDestination("Modulate with X");
  // The path is the title and at least one entry below it; anything shorter means that the
  // catalogue offered no destination.
  ASSERT_GE(path.size(), 2u);
  user.RightClick(xy.Field().Centre());
  // Forgetting the controller has an item of its own, and the menu closes on each choice, so it is
  // opened again for the route.
  user.ChooseMenuItem({"Clear MIDI Learn Y"});
  user.RightClick(xy.Field().Centre());
  user.ChooseMenuItem(path);
  const std::vector<ModRoute> after = Synth().Engine().Inputs().routes.CopyModRoutes();
  ASSERT_EQ(after.size(), routes + 1);
  // New routes go to the end of the list, so the last one is the one just made.
  EXPECT_EQ(after.back().source, ModSourceId::XyPad2X);
}

TEST_F(ModDisplays, AnXyPadWithItsReturnSwitchOnSpringsBackToTheCentre) {
  auto& xy = dynamic_cast<editor::XyPadControl&>(*Display(DisplayKind::XyPad, 1, {100, 100, 300, 300}));
  Set(kXyPad2Return, 1);
  user.Frame();
  const ui::Rect f = xy.Field();
  // Near the top left corner, where X is low and Y high, far enough from the centre for the return
  // to be seen.
  user.Press({f.left + 10, f.top + 10});
  user.MoveTo({f.left + 20, f.top + 20});
  EXPECT_GT(Synth().Params().Get(kXyPad2Y), 0.8);
  user.Release();
  // The return comes with the release itself; no frame is run before this check.
  EXPECT_NEAR(Synth().Params().Get(kXyPad2X), 0.5, 1e-9);
  EXPECT_NEAR(Synth().Params().Get(kXyPad2Y), 0.5, 1e-9);
}

// Dragged past the field's edge an axis stays where it is: along the edge the pad is drawn again for the other axis,
// past the corner not at all.
TEST_F(ModDisplays, AnXyPadDraggedPastItsEdgeIsDrawnAgainOnlyAsItsPointMoves) {
  auto& xy = dynamic_cast<editor::XyPadControl&>(*Display(DisplayKind::XyPad, 0, {100, 100, 300, 300}));
  user.Frame();
  const ui::Rect f = xy.Field();
  user.Press(f.Centre());
  const struct {
    const char* step;
    ui::Point to;
    bool moves;
  } steps[] = {{"to the right edge", {f.right + 30, f.CentreY()}, true},
               {"further right", {f.right + 60, f.CentreY()}, false},
               {"down along it", {f.right + 60, f.CentreY() + 40}, true},
               {"past the bottom corner", {f.right + 60, f.bottom + 30}, true},
               {"further past it", {f.right + 90, f.bottom + 60}, false}};
  for (const auto& s : steps) {
    // Takes away the marks of the step before, so that the answer below belongs to this move
    // alone.
    user.TakeRepaint();
    user.MoveTo(s.to);
    EXPECT_EQ(user.Marked(xy), s.moves) << s.step;
  }
  user.Release();
  // Exactly the ends of the range, although the pointer went up to 90 px past them.
  EXPECT_EQ(xy.Value(0), 1);
  EXPECT_EQ(xy.Value(1), 0);
}

TEST_F(ModDisplays, AnXyPadShowsMovesFromElsewhereAtMostEightTimesASecondAndItsSwitchAtOnce) {
  auto& xy = dynamic_cast<editor::XyPadControl&>(*Display(DisplayKind::XyPad, 0, {100, 100, 300, 300}));
  PlayFrames(5);
  user.TakeRepaint();
  int repaints = 0;
  // 30 frames of 33 ms are 0.99 s. At most 8 repaints a second makes 8, or 9 with the one at the
  // start; the lower limit of 6 shows that the pad does follow.
  for (int frame = 0; frame < 30; ++frame) {  // automation moving the pad for a second
    Set(kXyPadX, 0.2 + 0.02 * frame);
    host.Render(1600);
    user.Frame(33);
    repaints += user.TakeRepaint();
  }
  EXPECT_GE(repaints, 6);
  EXPECT_LE(repaints, 9);
  // The last value set is 0.2 + 0.02 x 29 = 0.78. The value is up to date even where the drawing
  // lags behind it.
  EXPECT_NEAR(xy.Value(0), 0.78, 1e-6);
  // The pad's switch is not held back: the very next frame repaints.
  Set(kXyPad1On, 0);
  user.Frame(33);
  EXPECT_TRUE(user.TakeRepaint());
}

TEST(LfoTrigger, TransportThenEnvelopeThenRetrigWin) {
  using enum editor::LfoTrigger;
  struct Case {
    bool retrig, oneShot, transport;
    editor::LfoTrigger shown;
  };
  // The order of precedence in cases: the transport wins over both other switches, one-shot wins
  // over retrig, and Free is what remains with none set.
  for (const Case& c : {Case{0, 0, 0, Free}, Case{1, 0, 0, Retrig}, Case{0, 1, 0, Envelope}, Case{1, 1, 0, Envelope},
                        Case{1, 0, 1, Transport}, Case{0, 1, 1, Transport}})
    EXPECT_EQ(editor::LfoTriggerOf(c.retrig, c.oneShot, c.transport), c.shown) << c.retrig << c.oneShot << c.transport;
}

TEST_F(ModDisplays, AnLfoTriggerWritesItsThreeSwitchesAndShowsWhatTheyGive) {
  auto& trigger = dynamic_cast<editor::Dropdown&>(*Display(DisplayKind::LfoTrigger, 5, {100, 100, 190, 122}));
  // Reads the three switches afresh at each call, in the order retrig, mode, transport.
  const auto state = [&] {
    return std::array<double, 3>{Synth().Params().Get(kLfoIds.retrig[5]), Synth().Params().Get(kLfoIds.mode[5]),
                                 Synth().Params().Get(kLfoIds.transport[5])};
  };
  trigger.SelectIndex(2);  // Envelope
  user.Frame();
  // Envelope needs retrig and one-shot together, with the transport off.
  EXPECT_EQ(state(), (std::array<double, 3>{1, 1, 0}));
  EXPECT_EQ(trigger.SelectedIndex(), 2);
  // A notch down goes one entry back, from Envelope to Retrig, which clears the mode and keeps the
  // retrig switch.
  user.Wheel(trigger.Bounds().Centre(), -1);  // towards Free
  user.Frame();
  EXPECT_EQ(state(), (std::array<double, 3>{1, 0, 0}));
  // Set past the dropdown, as a host would, to show that the dropdown follows the parameters.
  Set(kLfoIds.transport[5], 1);
  user.Frame();
  EXPECT_EQ(trigger.SelectedIndex(), 3);
  trigger.SelectIndex(0);
  EXPECT_EQ(state(), (std::array<double, 3>{0, 0, 0}));
  // The neighbouring LFO stays untouched, so the writes went to the right index.
  EXPECT_EQ(Synth().Params().Get(kLfoIds.retrig[4]), 0);
}

// Values of the shape parameter, counted in the order of the shape menu.
constexpr int kCustomMenu = 5, kStepMenu = 6;

TEST_F(ModDisplays, TheWheelOnAnLfoZoomsAroundThePointerAndWithCtrlStepsItsShape) {
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 4, {100, 100, 612, 260}));
  user.Frame();
  Set(kLfoIds.shape[4], 0);
  user.Frame();
  const float x = lfo.Plot().X(0.75f), y = lfo.Plot().Y(0);
  user.Wheel({x, y}, 3);
  // Three notches of 1.25 each.
  EXPECT_NEAR(lfo.View().zoom, 1.953125f, 1e-4);
  EXPECT_NEAR(lfo.Plot().PhaseAt(x), 0.75f, 1e-4);  // still under the pointer
  EXPECT_EQ(Synth().Params().Get(kLfoIds.shape[4]), 0);

  // Shift pans by a tenth of the window; Alt and a drag pan with the pointer.
  const float pan = lfo.View().pan;
  // At this zoom the window spans 0.512 of the cycle, so a notch moves it by about 0.051, from
  // 0.366 to 0.417.
  user.Wheel({x, y}, -1, ui::kShift);
  EXPECT_NEAR(lfo.View().pan, pan + 0.1f * lfo.View().Span(), 1e-5);
  const float dragged = lfo.View().pan, width = lfo.Plot().area.Width();
  user.Drag({x, y}, {x + width / 4, y}, ui::kAlt);
  // The curve follows the pointer: a quarter of the width to the right moves the window back by a
  // quarter of its span.
  EXPECT_NEAR(lfo.View().pan, dragged - lfo.View().Span() / 4, 1e-4);
  EXPECT_EQ(Synth().Params().Get(kLfoIds.shape[4]), 0);  // a pan draws nothing
  user.RightClick({x, y});
  user.ChooseMenuItem({"Reset Zoom"});
  EXPECT_EQ(lfo.View(), editor::LfoView{});

  user.Wheel({x, y}, 1, ui::kCtrl);
  EXPECT_EQ(Synth().Params().Get(kLfoIds.shape[4]), 1);
  user.Wheel({x, y}, -1, ui::kCtrl);
  user.Wheel({x, y}, -1, ui::kCtrl);
  // Shape 1 goes back to 0 and then wraps round to 8, the last of nine.
  EXPECT_EQ(Synth().Params().Get(kLfoIds.shape[4]), 8);  // from the first round to the last
  // The LFOs are numbered 0 to 7, and asking for one more gives no display.
  EXPECT_EQ(Display(DisplayKind::LfoDisplay, 8), nullptr);
}

TEST_F(ModDisplays, AnLfoGridSetOnItsSliderIsWhereNodesAndTheCurveToolsSnap) {
  Set(kLfoIds.shape[3], kCustomMenu);
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 3, {100, 100, 612, 260}));
  user.Frame();
  // The plot is taken once and used for the whole test, which works because nothing here zooms or
  // pans.
  const editor::LfoPlot plot = lfo.Plot();
  user.RightClick({plot.X(0.5f), plot.Y(-0.8f)});
  user.ChooseMenuItem({"Grid Snap  [off]"});
  ASSERT_TRUE(lfo.GridSliderOpen());
  const ui::Rect track = editor::LfoGridTrack(lfo.Bounds());
  // Turns a fraction of the slider into a point. The usable length starts 2 px inside the track at
  // both ends.
  const auto across = [&](float a) { return ui::Point{track.left + 2 + a * (track.Width() - 4), track.Centre().y}; };
  user.Drag(across(0.5f), across(0.1f));  // 17, then 5
  EXPECT_EQ(lfo.Grid(), 5);
  EXPECT_TRUE(lfo.GridSliderOpen());
  // This press is used up by closing the slider. The node count is taken after it, so a node drawn
  // by mistake would fail the lines below.
  user.Click({plot.X(0.9f), plot.Y(-0.9f)});  // elsewhere: it closes, and draws nothing
  EXPECT_FALSE(lfo.GridSliderOpen());
  ShapeEdits& shapes = *editor->Context().Links().shapes;
  const size_t count = lfo.Nodes().size();

  // A new node and a dragged one land on fifths.
  user.Drag({plot.X(0.33f), plot.Y(0.5f)}, {plot.X(0.57f), plot.Y(0.5f)});
  const std::vector<kvlfo::Node> nodes = shapes.LfoShapeNodes(3);
  ASSERT_EQ(nodes.size(), count + 1);
  EXPECT_TRUE(
      std::any_of(nodes.begin(), nodes.end(), [](const kvlfo::Node& n) { return std::abs(n.x - 0.6f) < 1e-5; }));
  // Holds for the nodes that were there before as well, since the ends at 0 and 1 are on any grid.
  for (const kvlfo::Node& n : nodes) EXPECT_NEAR(n.x * 5, std::round(n.x * 5), 1e-4) << n.x;

  // The curve tools take the grid's count, and the menu says so.
  user.RightClick({plot.X(0.1f), plot.Y(-0.9f)});
  user.ChooseMenuItem({"Quantize to Steps  [x5]"});
  const LfoTable stepped = shapes.UserShape(3).table;
  // Two readings inside the same fifth, at 20% and 80% of it, are equal if the step is flat.
  for (int k = 0; k < 5; ++k)
    EXPECT_FLOAT_EQ(ReadLfoTable(stepped, (k + 0.2f) / 5), ReadLfoTable(stepped, (k + 0.8f) / 5)) << k;
  user.RightClick({plot.X(0.1f), plot.Y(-0.9f)});
  ASSERT_NE(user.OpenMenu(), nullptr);
  user.ChooseMenuItem({"Grid Snap  [5 steps]"});
  EXPECT_TRUE(lfo.GridSliderOpen());
  // So far to the left the count falls below 3, which switches the grid off.
  user.Click(across(0.01f));
  EXPECT_EQ(lfo.Grid(), 0);
}

TEST_F(ModDisplays, DraggingAnLfoDepthReadingSetsItsKnobInOneUndoStep) {
  Set(kLfoIds.shape[2], 0);
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 2, {100, 100, 612, 260}));
  user.Frame();
  const double before = Synth().Params().Get(kLfoIds.depth[2]);
  ASSERT_DOUBLE_EQ(before, 1);
  const ui::Point label = lfo.DepthZone().Centre();
  user.Press(label);
  // Six moves in one press, 60 px in all: 60 x 0.005 = 0.3 off a depth of 1.
  for (int dy = 10; dy <= 60; dy += 10) user.MoveTo({label.x, label.y + static_cast<float>(dy)});
  user.Release();
  user.Frame();
  EXPECT_NEAR(Synth().Params().Get(kLfoIds.depth[2]), 0.7, 1e-3);  // 0.005 a pixel, downward lowers it
  EXPECT_NEAR(lfo.ShownDepth(), 0.7f, 1e-3);
  EXPECT_EQ(Synth().Params().Get(kLfoIds.shape[2]), 0);  // the shape is untouched

  EXPECT_TRUE(user.PressKey(ui::Key('z'), ui::kCtrl));
  user.Frame();
  // One undo takes back all six moves, not just the last.
  EXPECT_DOUBLE_EQ(Synth().Params().Get(kLfoIds.depth[2]), before);

  // A node in the corner keeps its own press: the last of a curve that ends at the bottom.
  Set(kLfoIds.shape[2], kCustomMenu);
  user.Frame();
  LfoTable falling{};
  // Falls from 1 at entry 0 to -1 at entry 511, which puts the last node into the bottom corner.
  for (int i = 0; i < kLfoTableSize; ++i) falling[static_cast<size_t>(i)] = 1 - 2 * static_cast<float>(i) / 511;
  Synth().Shapes().PublishUserShape(2, falling);
  user.Frame();
  // The case is worth testing just if the node really lies inside the depth reading's area.
  ASSERT_TRUE(lfo.DepthZone().Contains(lfo.NodePoint(static_cast<int>(lfo.Nodes().size()) - 1)));
  std::this_thread::sleep_for(EditRun::kLongestPause + std::chrono::milliseconds(50));
  const ui::Point corner = lfo.NodePoint(static_cast<int>(lfo.Nodes().size()) - 1);
  user.Drag(corner, {corner.x, corner.y - 20});
  // The node won the press: the depth is as before, and the end of the table has risen instead.
  EXPECT_DOUBLE_EQ(Synth().Params().Get(kLfoIds.depth[2]), before);
  EXPECT_GT(Synth().Shapes().UserShape(2).table.back(), -0.9f);

  // In a random shape, which cannot be drawn, the whole plot sets the depth.
  Set(kLfoIds.shape[2], 4);  // S&H
  user.Frame();
  const editor::LfoPlot plot = lfo.Plot();
  user.Drag({plot.X(0.5f), plot.Y(0)}, {plot.X(0.5f), plot.Y(0) + 40});
  // 40 px x 0.005 takes 0.2 off the full depth. The press does not turn this shape into Custom, as
  // it would with a fixed wave.
  EXPECT_NEAR(Synth().Params().Get(kLfoIds.depth[2]), 0.8, 1e-3);
  EXPECT_EQ(Synth().Params().Get(kLfoIds.shape[2]), 4);
}

TEST_F(ModDisplays, AnLfoDepthDraggedToNothingStillsTheTremoloItPlays) {
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 0, {100, 100, 612, 260}));
  Set(kLfoIds.rate[0], 8);  // Hz
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Osc1Level, 1);
  user.Frame();
  // How far the level moves: the loudest and the quietest 20 ms of a held note.
  const auto swing = [&] {
    const test::StereoAudio note = host.Play(60, 0.6);
    double loudest = 0, quietest = 1e9;
    // Starts at 0.2 s to leave the note's attack out; up to 0.58 s there is room for three cycles.
    for (double t = 0.2; t < 0.58; t += 0.02) {
      const double rms = test::Rms(test::Between(note.left, t, t + 0.02));
      loudest = std::max(loudest, rms), quietest = std::min(quietest, rms);
    }
    // The floor keeps the division valid if the tremolo goes down to silence.
    return loudest / std::max(quietest, 1e-9);
  };
  const double moving = swing();
  // Proves that the route is heard at full depth; a steady result after the drag would mean
  // nothing otherwise.
  EXPECT_GT(moving, 1.5);

  const ui::Point label = lfo.DepthZone().Centre();
  // 300 px would take off 1.5, more than the whole range, so the depth stops at exactly 0.
  user.Drag(label, {label.x, label.y + 300});  // 0.005 a pixel: to the bottom of the range
  user.Frame();
  host.Flush();
  EXPECT_DOUBLE_EQ(Synth().Params().Get(kLfoIds.depth[0]), 0);
  EXPECT_LT(swing(), 1.1);
}

TEST_F(ModDisplays, AnLfoDepthReadingAddsWhatItsRoutesDoNow) {
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 5, {100, 100, 612, 260}));
  Set(kLfoIds.depth[5], 0.25);
  // LFOs count from 0 in the displays and from 1 in the destinations, so index 5 is Lfo6.
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Velocity, ModDestId::Lfo6Depth, 0.5f);
  host.NoteOn(60, 127);
  PlayFrames(4);
  const float offset = Synth().Engine().Readouts().destinations[Index(ModDestId::Lfo6Depth)].offset.Get();
  // The engine has to report a real offset first, or the sum below would hold without any
  // modulation.
  ASSERT_GT(offset, 0.1f);
  EXPECT_NEAR(lfo.ShownDepth(), 0.25f + offset, 1e-3);
  // The route changes what is shown, not the parameter, which still holds the user's setting.
  EXPECT_DOUBLE_EQ(Synth().Params().Get(kLfoIds.depth[5]), 0.25);
}

TEST(LfoPlot, DrawsWhatTheLfoGivesAtItsDepthAndPolarity) {
  const struct {
    float depth;
    bool unipolar;
    float value, y;
  } cases[] = {
      {1, false, 1, 0},    {0.5f, false, 1, 25}, {0.5f, false, -1, 75}, {0.5f, false, 0, 50},
      {1, true, -1, 100},  {1, true, 1, 0},      {0.5f, true, -1, 100}, {0.5f, true, 1, 50},
      {0.5f, true, 0, 75}, {0, false, 1, 50},    {0, true, 1, 100},
  };
  for (const auto& c : cases) {
    const editor::LfoPlot plot{{0, 0, 100, 100}, {}, c.depth, c.unipolar};
    // Bipolar values spread around the middle: at depth 0.5 a 1 lies 25 px above it. Unipolar ones
    // rise from the bottom: there the same 1 reaches half the height, and a 0 a quarter of it.
    EXPECT_FLOAT_EQ(plot.Y(c.value), c.y) << c.depth << c.unipolar << c.value;
    // At depth 0 the values share one height, so there is no way back from y to a value.
    if (c.depth > 0) {
      EXPECT_NEAR(plot.ValueAt(c.y), c.value, 1e-5) << c.depth << c.unipolar << c.value;
    }
  }
  // At no depth a drag still spans the values within a tenth of the height; beyond, they hold at the ends.
  const editor::LfoPlot flat{{0, 0, 100, 100}, {}, 0, false};
  // 2.5 px above the middle gives 0.5, so 5 px reach 1: the drag's range is 10 of the 100 px.
  EXPECT_NEAR(flat.ValueAt(47.5f), 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(flat.ValueAt(10), 1);
  // A unipolar curve stands on the bottom edge, whatever its depth.
  EXPECT_FLOAT_EQ((editor::LfoPlot{{0, 0, 100, 100}, {}, 0.5f, true}.BaselineY()), 100);
}

TEST(PaintTable, DrawsAStraightLineOverEveryEntryBetween) {
  LfoTable table{};
  // The arguments are the phase and value at the start, then the phase and value at the end.
  editor::PaintTable(table, 1.0f, -1.0f, 0.0f, 1.0f);  // right to left
  EXPECT_FLOAT_EQ(table[0], 1);
  EXPECT_FLOAT_EQ(table[kLfoTableSize - 1], -1);
  EXPECT_NEAR(table[kLfoTableSize / 2], 0, 0.01);
  editor::PaintTable(table, 0.5f, 0.3f, 0.5f, 0.7f);  // a dot
  // Start and end share one phase, and the value at the end is the one that stays. Half of 511 is
  // 255.5, which rounds to entry 256.
  EXPECT_FLOAT_EQ(table[std::lround(0.5 * (kLfoTableSize - 1))], 0.7f);
}

TEST_F(ModDisplays, ThePointerDrawsAnLfoTableAndUndoTakesTheStrokeBack) {
  Set(kLfoIds.shape[3], kCustomMenu);
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 3, {100, 100, 612, 260}));
  user.Frame();
  ShapeEdits& shapes = *editor->Context().Links().shapes;
  // A copy of the whole table, to compare with after the undo.
  const LfoTable before = shapes.UserShape(3).table;
  const editor::LfoPlot plot = lfo.Plot();
  user.RightClick({plot.X(0.5f), plot.Y(-0.8f)});
  user.ChooseMenuItem({"Paint Mode  [off]"});
  // A level stroke at 0.5 across phases 0.1 to 0.9. With paint mode on it is written into the
  // table as drawn, without adding a node.
  user.Drag({plot.X(0.1f), plot.Y(0.5f)}, {plot.X(0.9f), plot.Y(0.5f)});
  const LfoTable drawn = shapes.UserShape(3).table;
  EXPECT_NEAR(ReadLfoTable(drawn, 0.5f), 0.5, 0.02);
  EXPECT_NEAR(ReadLfoTable(drawn, 0.02f), ReadLfoTable(before, 0.02f), 1e-6);  // outside the stroke
  EXPECT_EQ(shapes.UserShape(2).table, LfoUserShape{}.table);                  // only its own LFO

  EXPECT_TRUE(user.PressKey(ui::Key('z'), ui::kCtrl));
  user.Frame();
  // One undo returns each entry, although the stroke changed most of the table.
  EXPECT_EQ(shapes.UserShape(3).table, before);
}

TEST_F(ModDisplays, AStepSequenceIsTakenFromThePluginAndNeverPublishedByADraw) {
  ShapeEdits& shapes = *editor->Context().Links().shapes;
  kvnode::StepSeq steps;
  steps.steps = 8;
  // Odd steps hold 0.75 and even ones -0.5, so a click that hits the wrong step shows up at once.
  for (int s = 0; s < 8; ++s) steps.value[static_cast<size_t>(s)] = s % 2 ? 0.75f : -0.5f;
  shapes.SetLfoStepSeq(1, steps);
  Set(kLfoIds.shape[1], kStepMenu);
  const LfoUserShape stored = shapes.UserShape(1);
  // A new display, as when the window opens, draws without touching what plays.
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 1, {100, 100, 612, 260}));
  for (int i = 0; i < 3; ++i) user.Frame();
  // Table and steps alike are as they were: drawing reads the sequence and writes nothing back.
  EXPECT_EQ(shapes.UserShape(1), stored);

  // A click sets the value of the step under it alone.
  const editor::LfoPlot plot = lfo.Plot();
  // 2.5 of 8 is the middle of the third step, which held -0.5 until now.
  user.Click({plot.X(2.5f / 8), plot.Y(0.25f)});
  const kvnode::StepSeq after = shapes.UserShape(1).steps;
  EXPECT_NEAR(after.value[2], 0.25, 0.02);
  EXPECT_FLOAT_EQ(after.value[1], 0.75f);
  EXPECT_FLOAT_EQ(after.value[3], 0.75f);
  EXPECT_EQ(after.Count(), 8);

  // The bottom row switches a gate and leaves the value; the header's buttons change the count.
  user.Click({plot.X(5.5f / 8), lfo.GateRowTop() + 4});
  EXPECT_EQ(shapes.UserShape(1).steps.gate[5], 0);
  // A gate that is off keeps its value, so switching it on again would bring the step back as it
  // was.
  EXPECT_FLOAT_EQ(shapes.UserShape(1).steps.value[5], 0.75f);
  user.Click(lfo.StepButton(+1).Centre());
  EXPECT_EQ(shapes.UserShape(1).steps.Count(), 9);
  // The wheel counts steps over the step header alone; over the title it is the view's.
  user.Wheel(lfo.StepCountBox().Centre(), 1);
  user.Wheel({lfo.Bounds().left + 20, lfo.Bounds().top + 8}, 1);
  // 9 and one notch make 10; the notch over the title would have made it 11.
  EXPECT_EQ(shapes.UserShape(1).steps.Count(), 10);
  // The steps are narrower now, so the middle of the first one is worked out with the new count,
  // here and again after the change to 32.
  user.RightClick({plot.X(0.5f / 10), plot.Y(0)});
  user.ChooseMenuItem({"Ratchet x3"});
  EXPECT_EQ(shapes.UserShape(1).steps.ratchet[0], 3);
  user.RightClick({plot.X(0.5f / 10), plot.Y(0)});
  user.ChooseMenuItem({"Steps: 32"});
  EXPECT_EQ(shapes.UserShape(1).steps.Count(), 32);
  EXPECT_FLOAT_EQ(shapes.UserShape(1).steps.value[7], 0.75f);  // kept beyond the old count
  user.RightClick({plot.X(0.5f / 32), plot.Y(0)});
  user.ChooseMenuItem({"Polarity  [Bipolar]"});
  EXPECT_EQ(Synth().Params().Get(kLfoIds.polarity[1]), 1);

  // A drag on the count changes it by one every 6 px, up adding, within 2..32.
  const ui::Point box = lfo.StepCountBox().Centre();
  user.Drag(box, {box.x, box.y + 60});
  // 60 px downwards are ten steps fewer than 32.
  EXPECT_EQ(shapes.UserShape(1).steps.Count(), 22);
  user.Drag(box, {box.x, box.y + 400});
  // 400 px would take off 66, so the count stops at the lowest, 2. The box has not moved, so the
  // same point serves for both drags.
  EXPECT_EQ(shapes.UserShape(1).steps.Count(), 2);
}

/// An instrument whose window is opened and closed while it plays.
class StepWindows : public test::LibraryFixture {
 protected:
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  /// Opens the window, lets it draw a few frames while the sound plays, and closes it.
  void OpenAndClose() {
    // The window exists as long as this object. The driver is declared after it and so goes first,
    // while the scene it points into is still there.
    Editor window(Synth());
    test::UiDriver user{window.GetScene()};
    for (int i = 0; i < 3; ++i) {
      host.Render(1600);
      user.Frame();
    }
  }
  // One host for the whole test, so the instrument and its sound outlast the windows.
  test::TestHost host{MakePlug};
};

TEST_F(StepWindows, AStepSequenceOutlivesTheWindowAndComesBackWithItsSound) {
  kvnode::StepSeq steps;
  steps.steps = 5;
  steps.value = {0.5f, -0.25f, 1, 0, -1};
  steps.gate[3] = 0;
  Synth().Shapes().SetLfoStepSeq(6, steps);
  // Set as a change from the host, without a window: the sequence has to play before an editor has
  // been open.
  Synth().EditParam(kLfoIds.shape[6], kStepMenu, ParamSource::Host);
  host.NoteOn(60);
  // Holds the table that plays and the steps it came from, so the comparison covers both.
  const LfoUserShape playing = Synth().Shapes().UserShape(6);
  const auto saved = Synth().SerializeState();
  ASSERT_TRUE(saved);
  // Twice, as the second window could meet a state that the first one left behind.
  for (int round = 0; round < 2; ++round) {
    OpenAndClose();
    EXPECT_EQ(Synth().Shapes().UserShape(6), playing) << round;
  }
  // A sound loaded while the window is open brings its own sequence, which the window leaves alone.
  Synth().Shapes().SetLfoStepSeq(6, kvnode::StepSeq{});
  {
    Editor window(Synth());
    test::UiDriver user{window.GetScene()};
    user.Frame();
    // Loaded with the window already showing the other sequence, which it must not write back over
    // the new one.
    ASSERT_TRUE(Synth().UnserializeState(*saved));
    for (int i = 0; i < 3; ++i) {
      host.Render(1600);
      user.Frame();
    }
    EXPECT_EQ(Synth().Shapes().UserShape(6).steps, playing.steps);
  }
  // A window opened after the load leaves the loaded steps alone too.
  OpenAndClose();
  EXPECT_EQ(Synth().Shapes().UserShape(6).steps, playing.steps);
}

TEST_F(ModDisplays, SwitchingACustomLfoToStepPlaysItsStepsAndSwitchingBackBringsTheDrawingBack) {
  ShapeEdits& shapes = Synth().Shapes();
  kvnode::StepSeq steps;
  steps.steps = 4;
  steps.value = {1, -1, 0.5f, -0.5f};
  shapes.SetLfoStepSeq(5, steps);
  LfoTable drawing{};
  // A line from -0.5 to 0.5, which the four steps cannot produce, so the two tables are easy to
  // tell apart.
  for (int i = 0; i < kLfoTableSize; ++i) drawing[static_cast<size_t>(i)] = static_cast<float>(i) / 511 - 0.5f;
  shapes.PublishUserShape(5, drawing);
  Set(kLfoIds.shape[5], kCustomMenu);
  Display(DisplayKind::LfoDisplay, 5, {100, 100, 612, 260});
  user.Frame();
  EXPECT_EQ(shapes.UserShape(5).table, drawing) << "opening changes nothing";

  Set(kLfoIds.shape[5], kStepMenu);
  user.Frame();
  // The one table that plays now holds the rendered steps, so the drawing has to be kept elsewhere
  // for the way back.
  EXPECT_EQ(shapes.UserShape(5).table, RenderStepSeq(steps));
  EXPECT_EQ(shapes.UserShape(5).steps, steps);

  Set(kLfoIds.shape[5], kCustomMenu);
  user.Frame();
  // The drawing returns entry for entry, and the steps remain stored for the next switch.
  EXPECT_EQ(shapes.UserShape(5).table, drawing);
  EXPECT_EQ(shapes.UserShape(5).steps, steps);
}

TEST_F(ModDisplays, StepsEditedBeforeTheSwitchBackToCustomShowWithNodesOfTheirOwn) {
  ShapeEdits& shapes = Synth().Shapes();
  // A triangle with a node at its peak, published both as a table and as the nodes that draw it.
  const std::vector<kvlfo::Node> peak = {{0, -1, 0, kvlfo::SegmentType::Linear},
                                         {0.5f, 1, 0, kvlfo::SegmentType::Linear},
                                         {1, -1, 0, kvlfo::SegmentType::Linear}};
  LfoTable drawing{};
  RenderNodesToCurve(peak, drawing);
  shapes.PublishUserShape(3, drawing);
  shapes.SetLfoShapeNodes(3, peak);
  Set(kLfoIds.shape[3], kCustomMenu);
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 3, {100, 100, 612, 260}));
  user.Frame();
  // The display uses the stored nodes as they are, without fitting others to the table.
  EXPECT_EQ(lfo.Nodes(), peak);

  Set(kLfoIds.shape[3], kStepMenu);
  user.Frame();
  kvnode::StepSeq steps;
  steps.steps = 4;
  steps.value = {0.8f, -0.8f, 0.4f, -0.4f};
  shapes.SetLfoStepSeq(3, steps);  // edited while they play
  // Unlike the test before, the steps changed while they played, so going back does not bring the
  // earlier drawing in.
  Set(kLfoIds.shape[3], kCustomMenu);
  user.Frame();
  ASSERT_EQ(shapes.UserShape(3).table, RenderStepSeq(steps));  // the steps stay as the drawing
  LfoTable shown{};
  // The triangle's nodes no longer fit the table, so the display needs others. They are judged by
  // the curve that they draw.
  RenderNodesToCurve(lfo.Nodes(), shown);
  // One phase inside each of the four steps, clear of the jumps at 0.25, 0.5 and 0.75 where a
  // small shift would make a large difference.
  for (float phase : {0.1f, 0.375f, 0.6f, 0.9f})
    EXPECT_NEAR(ReadLfoTable(shown, phase), ReadLfoTable(RenderStepSeq(steps), phase), 0.05) << phase;
}

// A sound that brings other breakpoints for the same drawing, such as one more on a straight line, shows them: they are
// the ones that the pointer drags next.
TEST_F(ModDisplays, AnLfoShowsTheBreakpointsOfANewSoundThatDrawItsTableAsBefore) {
  ShapeEdits& shapes = Synth().Shapes();
  const std::vector<kvlfo::Node> ramp = {{0, -1, 0, kvlfo::SegmentType::Linear}, {1, 1, 0, kvlfo::SegmentType::Linear}};
  // On an entry of the table, so that both draw the same straight line.
  constexpr float kMiddle = 256.0f / (kLfoTableSize - 1);
  const std::vector<kvlfo::Node> rampThroughTheMiddle = {
      ramp[0], {kMiddle, 2 * kMiddle - 1, 0, kvlfo::SegmentType::Linear}, ramp[1]};
  LfoTable drawing{};
  RenderNodesToCurve(ramp, drawing);
  shapes.PublishUserShape(4, drawing);
  shapes.SetLfoShapeNodes(4, rampThroughTheMiddle);
  Set(kLfoIds.shape[4], kCustomMenu);
  host.Render(480);
  // Saved with three nodes; the line after puts the two back, so restoring changes the nodes and
  // leaves the table as it is.
  const Bytes sound = host.Save();
  shapes.SetLfoShapeNodes(4, ramp);
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 4, {100, 100, 612, 260}));
  user.Frame();
  ASSERT_EQ(lfo.Nodes(), ramp);

  ASSERT_TRUE(host.Restore(sound));
  // Lets the host's timers run between the restore and the next frame, so that work put off to
  // them is done before the display is asked.
  host.Context().FireTimers();
  user.Frame();
  ASSERT_EQ(shapes.UserShape(4).table, drawing);
  ASSERT_EQ(shapes.LfoShapeNodes(4), rampThroughTheMiddle);
  // Comparing tables would show no change here, so the display has to notice the nodes as well.
  EXPECT_EQ(lfo.Nodes(), rampThroughTheMiddle);
}

TEST(LfoNodeEdits, ADraggedNodeStaysBetweenItsNeighboursAndTheEndsStayPut) {
  // The first and last node are the ends of the cycle; the two between them can move in phase.
  const std::vector<kvlfo::Node> start = {{0, 0}, {0.25f, 0.5f}, {0.5f, -0.5f}, {1, 0}};
  const struct {
    int index;
    float phase, value;
    int grid;
    float x, y;
  } cases[] = {
      {2, 1.0f, 0.2f, 0, 1 - editor::kLfoNodeMargin, 0.2f},  // to the right edge: not wrapped to 0
      {2, 1.3f, 0, 0, 1 - editor::kLfoNodeMargin, 0},        // past it
      {2, 0.1f, 0, 0, 0.25f + editor::kLfoNodeMargin, 0},    // not past its left neighbour
      {1, 0.3f, 2, 0, 0.3f, 1},                              // the value is clamped
      {1, 0.23f, -2, 8, 0.25f, -1},                          // snapped to eighths
      {0, 0.4f, 0.7f, 0, 0, 0.7f},                           // the first stays at 0
      {3, 0.4f, 0.7f, 0, 1, 0.7f},                           // the last at 1
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh copy, so the order of the cases does not matter.
    std::vector<kvlfo::Node> nodes = start;
    // A moved node keeps kLfoNodeMargin from its neighbours, so two never share a phase. In the
    // eighths case 0.23 x 8 = 1.84 rounds to 2, which is 0.25.
    editor::MoveLfoNode(nodes, c.index, c.phase, c.value, c.grid);
    EXPECT_FLOAT_EQ(nodes[static_cast<size_t>(c.index)].x, c.x) << c.index << " " << c.phase;
    EXPECT_FLOAT_EQ(nodes[static_cast<size_t>(c.index)].y, c.y) << c.index << " " << c.phase;
  }
}

TEST(LfoNodeEdits, NodesAreAddedInOrderWithinTheMarginsUntilTheListIsFull) {
  // The node at 0.5 carries a bend of 0.4, which belongs to the segment that ends there.
  std::vector<kvlfo::Node> nodes = {{0, 0}, {0.5f, 1, 0.4f}, {1, 0}};
  EXPECT_EQ(editor::AddLfoNode(nodes, 0.25f, -0.5f), 1);
  EXPECT_FLOAT_EQ(nodes[1].bend, 0.4f);           // the split segment keeps its bend
  EXPECT_EQ(editor::AddLfoNode(nodes, 0, 0), 1);  // after the first, which is at 0
  // Phase 0 is taken, so the new node moves up by the margin.
  EXPECT_FLOAT_EQ(nodes[1].x, editor::kLfoNodeMargin);
  nodes.resize(kvlfo::kMaxNodes);
  // A full list refuses the node with -1 in place of an index.
  EXPECT_EQ(editor::AddLfoNode(nodes, 0.5f, 0), -1);

  std::vector<kvlfo::Node> two = {{0, 0}, {1, 0}};
  // Two nodes are the least that a curve needs, so neither can go.
  EXPECT_FALSE(editor::DeleteLfoNode(two, 0));
  // A bend of 0.014 is close enough to straight to become exactly 0; larger sums stop at 1.
  EXPECT_FLOAT_EQ(editor::DraggedBend(0.01f, 0.004f), 0);
  EXPECT_FLOAT_EQ(editor::DraggedBend(0.5f, 0.75f), 1);
  EXPECT_FLOAT_EQ(editor::DraggedBend(0.5f, -0.25f), 0.25f);
}

TEST(LfoCurveTools, RepeatQuantizeAndRandomizeAsWorkedOutByHand) {
  LfoTable ramp{};
  // Entry i holds i / 511, so a value read later tells which entry it came from.
  for (int i = 0; i < kLfoTableSize; ++i) ramp[static_cast<size_t>(i)] = static_cast<float>(i) / 511;

  LfoTable repeated = ramp;
  editor::RepeatCurve(repeated, 4);  // a period of 128 entries
  EXPECT_FLOAT_EQ(repeated[128], 0);
  // Entry 200 is 72 into the second period; entry 511 is 127 into the fourth, which starts at 384.
  EXPECT_FLOAT_EQ(repeated[200], 72.0f / 511);
  EXPECT_FLOAT_EQ(repeated[511], 127.0f / 511);

  LfoTable five = ramp;
  editor::QuantizeCurve(five, 5);  // steps from 0, 102, 204, 307, 409: each holds its middle
  // The middle of a step is taken as its start plus 51: 0 + 51, 102 + 51 and 409 + 51.
  EXPECT_FLOAT_EQ(five[0], 51.0f / 511);
  EXPECT_FLOAT_EQ(five[101], 51.0f / 511);
  EXPECT_FLOAT_EQ(five[102], 153.0f / 511);
  EXPECT_FLOAT_EQ(five[511], 460.0f / 511);

  LfoTable a{}, b{}, c{};
  editor::RandomizeCurve(a, 1234);
  editor::RandomizeCurve(b, 1234);
  editor::RandomizeCurve(c, 1235);
  // The same seed gives the same curve and the next seed another one, so a result can be repeated.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_FLOAT_EQ(a[0], a[511]);  // one closed cycle
  for (float v : a) EXPECT_TRUE(v >= -1 && v <= 1);
}

TEST_F(ModDisplays, APressOnAFixedWaveMakesItACustomShapeWhoseNodesTheDragMoves) {
  Set(kLfoIds.shape[2], 0);  // Sine
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 2, {100, 100, 612, 260}));
  user.Frame();
  ShapeEdits& shapes = *editor->Context().Links().shapes;
  const editor::LfoPlot plot = lfo.Plot();
  // The top of the sine, where the press itself hardly changes the curve, so the check at 0.75 can
  // still find the sine's bottom.
  user.Click({plot.X(0.25f), plot.Y(1)});
  user.Frame();
  EXPECT_EQ(Synth().Params().Get(kLfoIds.shape[2]), kCustomMenu);
  EXPECT_NEAR(ReadLfoTable(shapes.UserShape(2).table, 0.75f), -1, 0.02);  // still the sine
  // The sine had no nodes; they were fitted to it when the shape became Custom.
  EXPECT_GE(shapes.LfoShapeNodes(2).size(), 3u);

  // A node pulled past the right edge stays at the right, left of the last node.
  const std::vector<kvlfo::Node> before = lfo.Nodes();
  // The last node but one: the last is an end of the cycle and cannot move sideways.
  const int inner = static_cast<int>(before.size()) - 2;
  user.Drag(lfo.NodePoint(inner), {plot.area.right + 40, plot.Y(0.5f)});
  const std::vector<kvlfo::Node> after = shapes.LfoShapeNodes(2);
  ASSERT_EQ(after.size(), before.size());
  // Just under 1 because of the margin, and not wrapped round to the start.
  EXPECT_NEAR(after[static_cast<size_t>(inner)].x, 1, 0.001);
  EXPECT_NEAR(after[static_cast<size_t>(inner)].y, 0.5, 0.02);
  EXPECT_NEAR(ReadLfoTable(shapes.UserShape(2).table, after[static_cast<size_t>(inner)].x), 0.5, 0.05);

  // A press in an empty place adds a node there, and its menu deletes it.
  user.Click({plot.X(0.6f), plot.Y(0.9f)});
  ASSERT_EQ(shapes.LfoShapeNodes(2).size(), before.size() + 1);
  // The display takes up the new list before the node is looked for in it.
  user.Frame();
  const auto added = std::find_if(lfo.Nodes().begin(), lfo.Nodes().end(),
                                  [](const kvlfo::Node& n) { return std::abs(n.x - 0.6f) < 0.01f; });
  ASSERT_NE(added, lfo.Nodes().end());
  const size_t withAdded = shapes.LfoShapeNodes(2).size();
  // Without the pause the deletion would join the node's adding in one undo step, and the undo
  // below would take back both.
  std::this_thread::sleep_for(EditRun::kLongestPause + std::chrono::milliseconds(50));  // a separate edit
  // The iterator's distance from the start is the node's index. It has to be worked out before the
  // deletion changes the list.
  user.RightClick(lfo.NodePoint(static_cast<int>(added - lfo.Nodes().begin())));
  user.ChooseMenuItem({"Delete Node"});
  EXPECT_EQ(shapes.LfoShapeNodes(2).size(), before.size());

  // Undo brings the deleted node back.
  EXPECT_TRUE(user.PressKey(ui::Key('z'), ui::kCtrl));
  user.Frame();
  EXPECT_EQ(shapes.LfoShapeNodes(2).size(), withAdded);
  // The display shows the returned node too, not just the stored shape.
  EXPECT_EQ(lfo.Nodes().size(), withAdded);
}

TEST_F(ModDisplays, AnLfoShapeLoadedFromTheLibraryIsShownWithNodesFittedToIt) {
  const test::TempFolder folder;
  // From the bottom up to the top at half the width and down again, as y counts downwards in SVG.
  folder.Write("01_Peak.svg", "<svg viewBox='0 0 10 10'><path d='M0 10 L5 0 L10 10'/></svg>");
  editor::LfoShapeFolder() = folder.Path();
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 1, {100, 100, 612, 260}));
  // Library and display cover the same place. Hiding and showing the library opens it as the page
  // does, and it closes itself once a shape is chosen.
  ui::Control* library = Display(DisplayKind::LfoLibrary, 1, {100, 100, 612, 260});
  ASSERT_NE(library, nullptr);
  library->SetHidden(true);
  library->SetHidden(false);
  user.Frame();
  user.Click(editor::ShapeGrid::Lfo(library->Bounds()).Cell(0, 0).Centre());
  user.Frame();
  // The setting is emptied as soon as the shape is loaded, ahead of the checks that can end the
  // test.
  editor::LfoShapeFolder().clear();
  ASSERT_EQ(Synth().Params().Get(kLfoIds.shape[1]), kCustomMenu);
  // Two straight lines need three nodes: both ends and the peak.
  ASSERT_EQ(lfo.Nodes().size(), 3u);
  EXPECT_NEAR(lfo.Nodes()[1].x, 0.5f, 0.01f);
  EXPECT_NEAR(lfo.Nodes()[1].y, 1, 0.01f);

  // The fitted nodes carry the loaded curve into the next edit.
  const editor::LfoPlot plot = lfo.Plot();
  user.Drag(lfo.NodePoint(1), {plot.X(0.5f), plot.Y(0.5f)});
  const LfoTable edited = Synth().Shapes().UserShape(1).table;
  EXPECT_NEAR(ReadLfoTable(edited, 0.5f), 0.5, 0.02);
  // Pulling the peak down to 0.5 leaves the ends at -1, so the rest of the loaded curve survived
  // the edit.
  EXPECT_NEAR(ReadLfoTable(edited, 0), -1, 0.02);
  EXPECT_NEAR(ReadLfoTable(edited, 1), -1, 0.02);
}

TEST_F(ModDisplays, AnLfoShowsItsNodesWhileThePointerIsOverIt) {
  Set(kLfoIds.shape[6], kCustomMenu);
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 6, {100, 100, 612, 260}));
  user.Frame();
  ASSERT_GE(lfo.Nodes().size(), 2u);
  EXPECT_FALSE(lfo.ShowsNodes());
  user.MoveTo(lfo.NodePoint(1));
  EXPECT_TRUE(lfo.ShowsNodes());
  EXPECT_EQ(lfo.HoveredNode(), 1);
  // Still over the display but away from the nodes, so they stay in view with none of them marked.
  user.MoveTo({lfo.Plot().X(0.5f), lfo.Plot().Y(0.9f)});
  EXPECT_EQ(lfo.HoveredNode(), -1);
  user.MoveTo({700, 400});  // off the display
  EXPECT_FALSE(lfo.ShowsNodes());
}

TEST_F(ModDisplays, ACurveToolOnAFixedWaveIsOneUndoStep) {
  Set(kLfoIds.shape[7], 0);  // Sine
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 7, {100, 100, 612, 260}));
  user.Frame();
  // The Custom table as it was while the sine was on show; the undo has to bring this back as well
  // as the shape.
  const LfoTable before = Synth().Shapes().UserShape(7).table;
  // Ends the run of edits so far, so that the tool's change starts a step of its own.
  std::this_thread::sleep_for(EditRun::kLongestPause + std::chrono::milliseconds(50));
  user.RightClick({lfo.Plot().X(0.5f), lfo.Plot().Y(0.9f)});
  user.ChooseMenuItem({"Invert"});
  user.Frame();
  EXPECT_EQ(Synth().Params().Get(kLfoIds.shape[7]), kCustomMenu);
  // The sine is 1 at a quarter of the cycle, so its inverse is -1: the tool worked on the wave
  // shown, not on the hidden table.
  EXPECT_NEAR(ReadLfoTable(Synth().Shapes().UserShape(7).table, 0.25f), -1, 1e-3);
  EXPECT_TRUE(user.PressKey(ui::Key('z'), ui::kCtrl));
  user.Frame();
  EXPECT_EQ(Synth().Params().Get(kLfoIds.shape[7]), 0);
  EXPECT_EQ(Synth().Shapes().UserShape(7).table, before);
}

TEST_F(ModDisplays, ASlowNodeDragIsOneUndoStep) {
  Set(kLfoIds.shape[4], kCustomMenu);
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 4, {100, 100, 612, 260}));
  user.Frame();
  const editor::LfoPlot plot = lfo.Plot();
  user.Click({plot.X(0.3f), plot.Y(0.2f)});  // a node to drag
  std::this_thread::sleep_for(EditRun::kLongestPause + std::chrono::milliseconds(50));
  const std::vector<kvlfo::Node> before = Synth().Shapes().LfoShapeNodes(4);
  // The default curve has two nodes, and the click added the third.
  ASSERT_EQ(before.size(), 3u);
  user.Press({plot.X(0.3f), plot.Y(0.2f)});
  user.MoveTo({plot.X(0.3f), plot.Y(0.4f)});
  // Longer than a run of edits may rest, but the button is still down, so both moves have to stay
  // in one step.
  std::this_thread::sleep_for(EditRun::kLongestPause + std::chrono::milliseconds(50));  // a pause in the drag
  user.MoveTo({plot.X(0.3f), plot.Y(0.8f)});
  user.Release();
  EXPECT_NEAR(Synth().Shapes().LfoShapeNodes(4)[1].y, 0.8f, 0.02f);
  EXPECT_TRUE(user.PressKey(ui::Key('z'), ui::kCtrl));
  user.Frame();
  // Back to the place before the press; with two steps the node would stop halfway, at 0.4.
  EXPECT_EQ(Synth().Shapes().LfoShapeNodes(4), before);
}

TEST_F(ModDisplays, CopyShapeTakesTheWaveThatIsShown) {
  Set(kLfoIds.shape[0], 2);  // Square; the hidden Custom table is all zero
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 0, {100, 100, 612, 260}));
  user.Frame();
  const editor::LfoPlot plot = lfo.Plot();
  user.RightClick({plot.X(0.5f), plot.Y(0)});
  user.ChooseMenuItem({"Copy Shape"});
  Set(kLfoIds.shape[0], kCustomMenu);
  user.Frame();
  user.RightClick({plot.X(0.5f), plot.Y(-0.9f)});
  user.ChooseMenuItem({"Paste Shape"});
  const LfoTable pasted = editor->Context().Links().shapes->UserShape(0).table;
  // A square reads 1 in the first half and -1 in the second. The zero table would have given 0 at
  // both places.
  EXPECT_NEAR(ReadLfoTable(pasted, 0.25f), 1, 1e-4);
  EXPECT_NEAR(ReadLfoTable(pasted, 0.75f), -1, 1e-4);

  // A random shape is copied as its picture: a held step.
  Set(kLfoIds.shape[0], 4);  // S&H
  user.Frame();
  user.RightClick({plot.X(0.5f), plot.Y(0)});
  user.ChooseMenuItem({"Copy Shape"});
  Set(kLfoIds.shape[0], kCustomMenu);
  user.Frame();
  // The paste at this point needs the menu of the empty plot, and a press on a node would open the
  // node's menu instead.
  user.RightClick({plot.X(0.3f), plot.Y(0)});  // off the square's nodes
  user.ChooseMenuItem({"Paste Shape"});
  EXPECT_NEAR(ReadLfoTable(editor->Context().Links().shapes->UserShape(0).table, 0.5f), 0.6, 1e-4);
}

TEST_F(ModDisplays, AnLfoDrawsItsShapeAsItsSmoothingRoundsItAtItsRate) {
  Set(kLfoIds.shape[0], 2);  // Square
  Set(kLfoIds.rate[0], 1);
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 0, {100, 100, 612, 260}));
  PlayFrames(2);
  // 257 values across one cycle: value 136 is 1/32 of a cycle after the fall at the middle.
  EXPECT_EQ(lfo.DrawnCurve()[136], -1);
  Set(kLfoIds.smooth[0], 0.01);
  PlayFrames(1);
  // The lowest settings count as no smoothing, so the value has to be exactly -1.
  EXPECT_EQ(lfo.DrawnCurve()[136], -1) << "0.01 and below stays sharp";

  // Smooth 0.5 is a time constant of 1/8 s. Half a cycle settles the top at (1 - e^-h) / (1 + e^-h), h being the half
  // cycle in time constants; the fall then has 1/32 of a cycle (65 of 2048 points) to go toward -1.
  Set(kLfoIds.smooth[0], 0.5);
  for (const double rate : {1.0, 4.0}) {
    Set(kLfoIds.rate[0], rate);
    PlayFrames(2);
    // At 1 Hz h is 4 and the top 0.96; at 4 Hz h is 1 and the top just 0.46, as the wave turns
    // before it has settled.
    const double h = 0.5 / rate * 8, top = (1 - std::exp(-h)) / (1 + std::exp(-h));
    const std::vector<float> round = lfo.DrawnCurve();
    // Value 127 is the last before the fall at 128, where the curve has come as near to the top as
    // it gets.
    EXPECT_NEAR(round[127], top, 0.01) << rate;
    // The distance of 1 + top from -1 shrinks with time: at 1 Hz the value is about 0.52, at 4 Hz
    // about 0.37.
    EXPECT_NEAR(round[136], -1 + (1 + top) * std::exp(-65.0 / 2048 / rate * 8), 0.01) << rate;
  }
}

}  // namespace

TEST_F(ModDisplays, AnLfoShowsWhereItIsReadingWhileTheInstrumentSoundsAndNotAfter) {
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 0, {100, 100, 612, 260}));
  PlayFrames(2);
  // No note has been played yet, so there is no position to show.
  EXPECT_FALSE(lfo.PlayheadPhase());

  host.NoteOn(60);
  PlayFrames(3);
  EXPECT_FALSE(lfo.PlayheadPhase()) << "an LFO that modulates nothing stands still";

  // Gives the LFO something to modulate while the note is still held.
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Osc2FineTune, 0.5f);
  PlayFrames(3);
  ASSERT_TRUE(lfo.PlayheadPhase());
  // Copied out, as the next frames replace the position; the check before it makes reading the
  // optional valid.
  const float before = *lfo.PlayheadPhase();
  PlayFrames(4);
  ASSERT_TRUE(lfo.PlayheadPhase());
  // A change is all that can be asked for: the phase may have wrapped round, so it need not be
  // larger.
  EXPECT_NE(*lfo.PlayheadPhase(), before);
  EXPECT_GE(*lfo.PlayheadPhase(), 0.0f);
  EXPECT_LT(*lfo.PlayheadPhase(), 1.0f);

  host.NoteOff(60);
  // Long enough for the note's release to die away; the playhead goes when the sound has ended.
  PlayFrames(150);
  EXPECT_FALSE(lfo.PlayheadPhase());
}
