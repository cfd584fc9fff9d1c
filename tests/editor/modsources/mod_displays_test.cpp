#include <gtest/gtest.h>

#include "../fxdisplays/editor_rig.h"

#include "editor/modsources/env_editor.h"
#include "editor/modsources/lfo_display.h"
#include "editor/modsources/lfo_trigger.h"
#include "editor/modsources/xy_pad.h"
#include "editor/widgets/dropdown.h"
#include "model/params/param_families.h"
#include "model/shapes/envelope_curves.h"
#include "plugin/session/shape_edits.h"
#include "support/measure.h"

namespace {

using editor::DisplayKind;
using editor::EnvelopeBinding;
using editor::EnvelopeGeometry;
using Node = EnvelopeGeometry::Node;

TEST(EnvelopeGeometry, LaysTheStagesOutByTheLogarithmOfTheirTimes) {
  // A plot 1000 wide: a stage of t ms is log10(1 + t / 2) x 45.02 px wide.
  EnvelopeGeometry g{{0, 0, 1000, 100}};
  g.shape = {.delay = 0, .attack = 198, .hold = 0, .decay = 1998, .release = 18, .sustain = 0.6f};
  g.layout = ComputeDahdsrLayout(g.shape);
  const auto c = g.Corners();
  const float unit = 1000 * 0.94f / 20.88f;
  EXPECT_FLOAT_EQ(c[1].x, 0);
  EXPECT_NEAR(c[2].x, 2 * unit, 1e-3);  // log10(100) = 2
  EXPECT_FLOAT_EQ(c[2].y, 0);
  EXPECT_NEAR(c[4].x, 5 * unit, 1e-3);  // and 3 more for the decay
  EXPECT_FLOAT_EQ(c[4].y, 40);
  EXPECT_NEAR(c[5].x, 5 * unit + 60, 1e-3);  // the plateau is 6% of the width
  EXPECT_NEAR(c[6].x, 6 * unit + 60, 1e-3);
  EXPECT_FLOAT_EQ(c[6].y, 100);

  EXPECT_EQ(g.NodeAt({c[2].x + 1, 4}), Node::Attack);
  EXPECT_EQ(g.NodeAt({c[4].x - 1, 41}), Node::Decay);
  EXPECT_EQ(g.NodeAt({c[4].x, 60}), Node::None);
  EXPECT_EQ(g.CurveZoneAt(c[2].x / 2), EnvelopeGeometry::Curve::Attack);
  EXPECT_EQ(g.CurveZoneAt((c[5].x + c[6].x) / 2), EnvelopeGeometry::Curve::Release);
  EXPECT_NEAR(g.TimeOfWidth(unit), 18, 1e-3);
  EXPECT_DOUBLE_EQ(g.SustainAt(25), 0.75);

  g.zoom = 4, g.scroll = 0.5f;  // the right half of four widths: the plot starts 2000 px in
  EXPECT_NEAR(g.Corners()[2].x, 4 * 2 * unit - 2000, 1e-2);
}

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
  user.Drag(decay, {decay.x + 20, g.LevelY(0.25)});
  EXPECT_NEAR(env.Value(EnvelopeBinding::Sustain), 0.25, 0.01);
  EXPECT_LT(Synth().Params().Get(ids.ids[EnvelopeBinding::Sustain]), sustainBefore);
  EXPECT_EQ(Synth().Params().Get(ids.ids[EnvelopeBinding::Attack]), attackBefore);

  const ui::Point peak = env.Geometry().Corners()[2];
  user.Drag(peak, {peak.x + 40, peak.y});
  user.Frame();
  EXPECT_GT(Synth().Params().Get(ids.ids[EnvelopeBinding::Attack]), attackBefore);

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
  const double quickEarly = test::Rms(test::Between(quick.left, 0, 0.05));
  ASSERT_GT(quickEarly, 1e-3);

  const ui::Point peak = env.Geometry().Corners()[2];
  user.Drag(peak, {peak.x + 60, peak.y});
  user.Frame();
  host.Flush();
  const test::StereoAudio slow = host.Play(60, 0.4);
  const double slowEarly = test::Rms(test::Between(slow.left, 0, 0.05));
  const double slowLate = test::Rms(test::Between(slow.left, 0.3, 0.4));
  EXPECT_LT(slowEarly, quickEarly / 4);  // still rising
  EXPECT_GT(slowLate, slowEarly * 2);
}

TEST_F(ModDisplays, AnEnvelopeFollowsItsParametersSetElsewhere) {
  auto& env = dynamic_cast<editor::EnvelopeEditor&>(*Display(DisplayKind::EnvelopeEditor, 0));
  Set(kSustain, 20);  // percent
  user.Frame();
  EXPECT_NEAR(env.Geometry().shape.sustain, 0.2, 1e-6);
}

TEST_F(ModDisplays, XyPadsSetTheirOwnTwoAxes) {
  for (const int pad : {0, 1}) {
    auto& xy = dynamic_cast<editor::XyPadControl&>(*Display(DisplayKind::XyPad, pad, {100, 100, 300, 300}));
    user.Frame();
    const ui::Rect f = xy.Field();
    user.Drag(f.Centre(), {f.left + f.Width() * 0.75f, f.top + f.Height() * 0.75f});
    const editor::XyPadBinding ids = editor::XyPadBinding::Of(pad);
    EXPECT_NEAR(xy.Value(0), 0.75, 0.01) << pad;
    EXPECT_NEAR(xy.Value(1), 0.25, 0.01) << pad;
    const editor::XyPadBinding other = editor::XyPadBinding::Of(1 - pad);
    EXPECT_NE(xy.Param(0), other.x);
    EXPECT_EQ(xy.Param(0), ids.x);
    EXPECT_EQ(xy.Param(1), ids.y);
    xy.SetHidden(true);
  }
}

TEST_F(ModDisplays, AnXyPadWithItsReturnSwitchOnSpringsBackToTheCentre) {
  auto& xy = dynamic_cast<editor::XyPadControl&>(*Display(DisplayKind::XyPad, 1, {100, 100, 300, 300}));
  Set(kXyPad2Return, 1);
  user.Frame();
  const ui::Rect f = xy.Field();
  user.Press({f.left + 10, f.top + 10});
  user.MoveTo({f.left + 20, f.top + 20});
  EXPECT_GT(Synth().Params().Get(kXyPad2Y), 0.8);
  user.Release();
  EXPECT_NEAR(Synth().Params().Get(kXyPad2X), 0.5, 1e-9);
  EXPECT_NEAR(Synth().Params().Get(kXyPad2Y), 0.5, 1e-9);
}

TEST(LfoTrigger, TransportThenEnvelopeThenRetrigWin) {
  using enum editor::LfoTrigger;
  struct Case {
    bool retrig, oneShot, transport;
    editor::LfoTrigger shown;
  };
  for (const Case& c : {Case{0, 0, 0, Free}, Case{1, 0, 0, Retrig}, Case{0, 1, 0, Envelope}, Case{1, 1, 0, Envelope},
                        Case{1, 0, 1, Transport}, Case{0, 1, 1, Transport}})
    EXPECT_EQ(editor::LfoTriggerOf(c.retrig, c.oneShot, c.transport), c.shown) << c.retrig << c.oneShot << c.transport;
}

TEST_F(ModDisplays, AnLfoTriggerWritesItsThreeSwitchesAndShowsWhatTheyGive) {
  auto& trigger = dynamic_cast<editor::Dropdown&>(*Display(DisplayKind::LfoTrigger, 5, {100, 100, 190, 122}));
  const auto state = [&] {
    return std::array<double, 3>{Synth().Params().Get(kLfoIds.retrig[5]), Synth().Params().Get(kLfoIds.mode[5]),
                                 Synth().Params().Get(kLfoIds.transport[5])};
  };
  trigger.SelectIndex(2);  // Envelope
  user.Frame();
  EXPECT_EQ(state(), (std::array<double, 3>{1, 1, 0}));
  EXPECT_EQ(trigger.SelectedIndex(), 2);
  user.Wheel(trigger.Bounds().Centre(), -1);  // towards Free
  user.Frame();
  EXPECT_EQ(state(), (std::array<double, 3>{1, 0, 0}));
  Set(kLfoIds.transport[5], 1);
  user.Frame();
  EXPECT_EQ(trigger.SelectedIndex(), 3);
  trigger.SelectIndex(0);
  EXPECT_EQ(state(), (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(Synth().Params().Get(kLfoIds.retrig[4]), 0);
}

TEST_F(ModDisplays, TheWheelOnAnLfoStepsItsShape) {
  ui::Control* lfo = Display(DisplayKind::LfoDisplay, 4);
  user.Frame();
  Set(kLfoIds.shape[4], 0);
  user.Frame();
  user.Wheel(lfo->Bounds().Centre(), 1);
  EXPECT_EQ(Synth().Params().Get(kLfoIds.shape[4]), 1);
  EXPECT_EQ(Display(DisplayKind::LfoDisplay, 8), nullptr);
}

TEST(PaintTable, DrawsAStraightLineOverEveryEntryBetween) {
  LfoTable table{};
  editor::PaintTable(table, 1.0f, -1.0f, 0.0f, 1.0f);  // right to left
  EXPECT_FLOAT_EQ(table[0], 1);
  EXPECT_FLOAT_EQ(table[kLfoTableSize - 1], -1);
  EXPECT_NEAR(table[kLfoTableSize / 2], 0, 0.01);
  editor::PaintTable(table, 0.5f, 0.3f, 0.5f, 0.7f);  // a dot
  EXPECT_FLOAT_EQ(table[std::lround(0.5 * (kLfoTableSize - 1))], 0.7f);
}

constexpr int kCustomMenu = 5, kStepMenu = 6;

TEST_F(ModDisplays, ThePointerDrawsAnLfoTableAndUndoTakesTheStrokeBack) {
  Set(kLfoIds.shape[3], kCustomMenu);
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 3, {100, 100, 612, 260}));
  user.Frame();
  ShapeEdits& shapes = *editor->Context().Links().shapes;
  const LfoTable before = shapes.UserShape(3).table;
  const editor::LfoPlot plot = lfo.Plot();
  user.Drag({plot.X(0.1f), plot.Y(0.5f)}, {plot.X(0.9f), plot.Y(0.5f)});
  const LfoTable drawn = shapes.UserShape(3).table;
  EXPECT_NEAR(ReadLfoTable(drawn, 0.5f), 0.5, 0.02);
  EXPECT_NEAR(ReadLfoTable(drawn, 0.02f), ReadLfoTable(before, 0.02f), 1e-6);  // outside the stroke
  EXPECT_EQ(shapes.UserShape(2).table, LfoUserShape{}.table);                  // only its own LFO

  EXPECT_TRUE(user.PressKey(ui::Key('z'), ui::kCtrl));
  user.Frame();
  EXPECT_EQ(shapes.UserShape(3).table, before);
}

TEST_F(ModDisplays, AStepSequenceIsTakenFromThePluginAndNeverPublishedByADraw) {
  ShapeEdits& shapes = *editor->Context().Links().shapes;
  kvnode::StepSeq steps;
  steps.steps = 8;
  for (int s = 0; s < 8; ++s) steps.value[static_cast<size_t>(s)] = s % 2 ? 0.75f : -0.5f;
  shapes.SetLfoStepSeq(1, steps);
  Set(kLfoIds.shape[1], kStepMenu);
  const LfoUserShape stored = shapes.UserShape(1);
  // A new display, as when the window opens, draws without touching what plays.
  auto& lfo = dynamic_cast<editor::LfoDisplay&>(*Display(DisplayKind::LfoDisplay, 1, {100, 100, 612, 260}));
  for (int i = 0; i < 3; ++i) user.Frame();
  EXPECT_EQ(shapes.UserShape(1), stored);

  // A click sets the value of the step under it alone.
  const editor::LfoPlot plot = lfo.Plot();
  user.Click({plot.X(2.5f / 8), plot.Y(0.25f)});
  const kvnode::StepSeq after = shapes.UserShape(1).steps;
  EXPECT_NEAR(after.value[2], 0.25, 0.02);
  EXPECT_FLOAT_EQ(after.value[1], 0.75f);
  EXPECT_FLOAT_EQ(after.value[3], 0.75f);
  EXPECT_EQ(after.Count(), 8);
}

}  // namespace
