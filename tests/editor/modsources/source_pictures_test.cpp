#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../fxdisplays/editor_rig.h"

#include "editor/modsources/env_editor.h"
#include "editor/modsources/lfo_display.h"
#include "editor/modsources/preview_tables.h"
#include "editor/modsources/source_picture.h"
#include "model/params/param_families.h"
#include "model/routes/mod_route_list.h"
#include "model/routes/param_dests.h"
#include "model/shapes/source_curves.h"

namespace {

using editor::DisplayKind;

TEST(LfoPictures, SampleEachShapeAndSmoothAsTheLfoDoes) {
  const LfoUserShape none;
  const struct {
    int menu, point;
    float value;
  } cases[] = {{0, 32, 1},     {1, 64, 0},    {2, 63, 1},   {2, 64, -1},  {3, 32, 0},
               {7, 96, -0.5f}, {4, 0, -0.3f}, {4, 1, 0.6f}, {8, 0, 0.6f}, {8, 64, 0.15f}};
  for (const auto& c : cases)
    EXPECT_NEAR(editor::RenderLfoPicture(c.menu, none, false, 0, 1)[static_cast<size_t>(c.point)], c.value, 1e-5)
        << "shape " << c.menu << " point " << c.point;

  // A drawn shape is its table; a silent step lies on the bottom line of a unipolar LFO.
  LfoUserShape drawn;
  for (int i = 0; i < kLfoTableSize; ++i) drawn.table[static_cast<size_t>(i)] = 0.25f;
  drawn.steps.steps = 4;
  drawn.steps.gate[1] = 0;
  EXPECT_FLOAT_EQ(editor::RenderLfoPicture(5, drawn, false, 0, 1)[40], 0.25f);
  EXPECT_FLOAT_EQ(editor::RenderLfoPicture(6, drawn, true, 0, 1)[40], -1);
  EXPECT_FLOAT_EQ(editor::RenderLfoPicture(6, drawn, false, 0, 1)[40], 0);

  // Smooth 0.5 is a time constant of 2^-3 s; at 1 Hz a point is 1/128 s, a share of 1 - e^-0.0625 a point. The
  // square settles at (1 - e^-4) / (1 + e^-4) at the end of its top half, and falls by one share of the jump.
  const SourceCurve square = editor::RenderLfoPicture(2, none, false, 0.5f, 1);
  const double top = (1 - std::exp(-4.0)) / (1 + std::exp(-4.0)), share = 1 - std::exp(-0.0625);
  EXPECT_NEAR(square[63], top, 2e-3);
  EXPECT_NEAR(square[64], top - (1 + top) * share, 2e-3);
  EXPECT_NEAR(square[127], -top, 2e-3);
  // At 0.01 and below it stays sharp.
  EXPECT_EQ(editor::RenderLfoPicture(2, none, false, 0.01f, 1)[64], -1);
}

class SourcePictures : public test::EditorRig {};

TEST_F(SourcePictures, AnLfoRoutedToAnEnvelopeIsDrawnUnderItFromItsPublishedPicture) {
  auto& env = dynamic_cast<editor::EnvelopeEditor&>(*Display(DisplayKind::EnvelopeEditor, 1, {100, 100, 620, 300}));
  SourceCurveTables& store = Synth().EditorState().sourceCurves;
  const int slot = SourceCurveTables::LfoSlot(3);
  Set(kLfoIds.shape[3], 1);  // Saw
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo4, ModDestForParam(kEnvIds.decay[1]), 0.5f);
  user.Frame();
  EXPECT_EQ(env.OverlaySource(), ModSourceId::Lfo4);
  // No LFO display is open, yet the picture is there.
  ASSERT_NE(store.Find(slot), nullptr);
  EXPECT_NEAR((*store.Find(slot))[32], -0.5f, 1e-5);
  const uint32_t changes = store.ChangeCount(slot);
  user.Frame();
  user.Frame();
  EXPECT_EQ(store.ChangeCount(slot), changes);
  Set(kLfoIds.shape[3], 0);  // Sine
  user.Frame();
  EXPECT_EQ(store.ChangeCount(slot), changes + 1);
  EXPECT_NEAR((*store.Find(slot))[32], 1, 1e-5);
  EXPECT_NEAR(store.ValueAt(slot, 0), 0, 1e-5);
}

TEST_F(SourcePictures, AnLfoDisplayDrawsTheSourceOfItsRateOrDepthButNotItself) {
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  ui::Control* display = Display(DisplayKind::LfoDisplay, 0, {100, 100, 400, 232});
  user.Frame();
  editor::SourcePicture picture = editor::LfoSourcePicture(0);
  EXPECT_FALSE(picture.Follow(editor->Context()));
  const int own = routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestForParam(kLfoIds.rate[0]), 0.5f);
  picture.Follow(editor->Context());
  EXPECT_EQ(picture.Source(), ModSourceId::Off);
  routes.RemoveModRoute(own);
  user.TakeRepaint();
  routes.AddMatrixSlot(ModSourceId::Env2, ModDestForParam(kLfoIds.depth[0]), 0.5f);
  EXPECT_TRUE(picture.Follow(editor->Context()));
  EXPECT_EQ(picture.Source(), ModSourceId::Env2);
  EXPECT_NE(Synth().EditorState().sourceCurves.Find(SourceCurveTables::EnvelopeSlot(1)), nullptr);
  EXPECT_FALSE(picture.Follow(editor->Context()));
  // The display shows it too, and draws again when the envelope's shape changes.
  user.Frame();
  EXPECT_TRUE(user.TakeRepaint());
  user.Frame();
  user.TakeRepaint();
  Set(kEnvIds.decay[1], 900);
  user.Frame();
  EXPECT_TRUE(user.TakeRepaint());
  EXPECT_TRUE(display->IsVisible());
}

TEST_F(SourcePictures, ALoopingEnvelopesPlayheadRunsInTheDrawnRepetitionUntilANewNote) {
  Set(kEnvIds.delay[0], 0);
  Set(kEnvIds.attack[0], 40);
  Set(kEnvIds.hold[0], 0);
  Set(kEnvIds.decay[0], 60);
  Set(kEnvIds.sustain[0], 0.4);
  Set(kEnvIds.release[0], 300);
  Set(kEnvIds.loop[0], 1);
  Set(kEnvIds.loopAmount[0], 1);
  auto& env = dynamic_cast<editor::EnvelopeEditor&>(*Display(DisplayKind::EnvelopeEditor, 0, {100, 100, 620, 300}));
  user.Frame();
  const editor::EnvelopeGeometry g = env.Geometry();
  ASSERT_TRUE(g.layout.loopActive);
  const float repetition = g.X(g.layout.decayEnd), end = g.X(g.layout.loopDecayEnd);
  host.NoteOn(60);
  // The first pass: the playhead climbs the main attack.
  PlayFrames(1);
  ASSERT_TRUE(env.ShownPlayhead());
  EXPECT_LT(env.ShownPlayhead()->x, g.X(g.layout.attackEnd) + 1);
  // Over the next half second the voice loops several times; once it has, every frame draws it in the repetition.
  int inRepetition = 0, frames = 0;
  for (; frames < 15; ++frames) {
    PlayFrames(1);
    if (env.ShownPlayhead() && env.ShownPlayhead()->x >= repetition - 1 && env.ShownPlayhead()->x <= end + 1)
      ++inRepetition;
  }
  EXPECT_GE(inRepetition, 10);
  host.NoteOff(60);
  PlayFrames(20);
  host.NoteOn(60);
  PlayFrames(1);
  ASSERT_TRUE(env.ShownPlayhead());
  EXPECT_LT(env.ShownPlayhead()->x, repetition);  // a new note starts on the main outline
  host.NoteOff(60);
}

}  // namespace
