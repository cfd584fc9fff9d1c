/*
 * Drives the edits behind the editor's shape pages: LFO tables, steps and breakpoints, curve rows
 * and envelope shapes, with the files that carry them. An edit goes through ShapeEdits into the
 * engine's inputs or the sound's details, and the tests look at it there, in the undo history, in
 * a second instance restored from the saved sound, or in the rendered audio. Most indices are
 * zero-based, so LFO 2 is the one whose parameters are called kLfo3. The last test opens no
 * editor, to show that switching between steps and drawing does not depend on one.
 */
#include "plugin/session/shape_edits.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "files/presets/env_shape_file.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "platform/files.h"
#include "plugin_rig.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace {

struct ShapeEditsTest : testing::Test {
  // The members below are initialised before this body runs, so the rig is ready although it is
  // declared further down.
  ShapeEditsTest() {
    rig.Flush();
    plug.OnEditorOpen(true);
  }

  // Returns a copy of what the engine has now, so a shape kept from before an edit does not change
  // with it.
  LfoUserShape Shape(int lfo) { return plug.Engine().Inputs().lfoShapes[lfo].Get(); }
  // Hands back the full path so that a call can be nested in a read. It uses EXPECT because a
  // fatal assertion cannot stand in a function that returns a value.
  std::string Write(const std::string& name, const LfoShapeFile& file) {
    EXPECT_TRUE(WriteLfoShapeFile(folder / name, file));
    return folder / name;
  }

  // The order matters: the references below are initialised from this rig, and members are set up
  // in the order they are declared.
  test::PluginRig rig;
  Ostralune& plug = rig.Plug();
  ShapeEdits& shapes = plug.Shapes();
  const test::TempFolder folder;
};

// A file stores bare values without ids, so this order alone decides which parameter gets which
// value. The first is the rate and the third the shape, as the next test shows with 3.5 and 5. The
// ids follow no pattern, hence the full lists.
TEST(LfoParamSet, FollowsTheFileOrder) {
  const std::array<ParamId, 14> second = {ParamId(50),   ParamId(51),  ParamId(199),  ParamId(254), ParamId(1094),
                                          ParamId(922),  ParamId(926), ParamId(930),  ParamId(998), ParamId(1002),
                                          ParamId(1006), ParamId(240), ParamId(1098), ParamId(1111)};
  EXPECT_EQ(LfoParamSet(1), second);
  const std::array<ParamId, 14> seventh = {ParamId(1241), ParamId(1242), ParamId(1243), ParamId(1245), ParamId(1252),
                                           ParamId(1246), ParamId(1247), ParamId(1248), ParamId(1249), ParamId(1250),
                                           ParamId(1251), ParamId(1244), ParamId(1253), ParamId(1254)};
  EXPECT_EQ(LfoParamSet(6), seventh);
}

TEST_F(ShapeEditsTest, AFileSetsTheLfoAsOneUndoStepAndIsSavedWithTheSound) {
  LfoShapeFile file{.values = {3.5, 0.6, 5}};  // "Custom"; the settings left out take their defaults
  LfoTable table{};
  table[100] = 0.9f;
  file.table = table;
  file.steps.steps = 5;
  // Moves the delay off its default first; otherwise the reset by a file that leaves it out could
  // not be seen.
  plug.EditParam(kLfo3Delay, 0.7, ParamSource::Ui);
  const int stepsBefore = plug.History().Count();

  ASSERT_TRUE(shapes.ReadLfoShapeFile(2, Write("a.kvlfo", file)));
  EXPECT_EQ(rig.Get(kLfo3Rate), 3.5);
  EXPECT_EQ(rig.Get(kLfo3Shape), 5);
  EXPECT_EQ(rig.Get(kLfo3Delay), GetParamInfo(kLfo3Delay).defaultValue);
  EXPECT_EQ(Shape(2).table, table);
  EXPECT_EQ(Shape(2).steps.steps, 5);
  // One step, although the load changed several parameters, the table and the steps.
  EXPECT_EQ(plug.History().Count(), stepsBefore + 1);
  EXPECT_EQ(plug.History().UndoLabelAt(plug.History().Cursor()), "Matrix / Editor");

  test::PluginRig reopened({.offline = true});
  ASSERT_TRUE(reopened.Restore(rig.Save()));
  EXPECT_EQ(reopened.Plug().Engine().Inputs().lfoShapes[2].Get(), Shape(2));

  // Takes back the whole load, and the delay returns to the 0.7 that was edited before it.
  plug.Undo();
  EXPECT_EQ(Shape(2).table, LfoUserShape().table);
  EXPECT_EQ(rig.Get(kLfo3Delay), 0.7);
}

TEST_F(ShapeEditsTest, AStepFileDrawsItsStepsAndARefusedFileChangesNothing) {
  LfoShapeFile stepped{.values = {1, 1, 6}};
  stepped.steps.steps = 2;
  stepped.steps.value = {-1, 1};
  ASSERT_TRUE(shapes.ReadLfoShapeFile(0, Write("s.kvlfo", stepped)));
  // The file has no table of its own, so the table is drawn from its two steps.
  EXPECT_EQ(Shape(0).table, RenderStepSeq(Shape(0).steps));

  const LfoUserShape before = Shape(0);
  const double rate = rig.Get(kLfoRate);
  const Bytes bytes = FormatLfoShapeFile({.values = {9, 0.5}, .table = LfoTable{}});
  Bytes damaged = bytes;
  // The table's last float ends 228 bytes before the end of the file. Its four bytes, lowest
  // first, become 0x7FFFFFFF, which has all exponent bits set and a fraction that is not zero.
  damaged[damaged.size() - 228 - 4] = 0xFF;  // the last table value becomes NaN
  damaged[damaged.size() - 228 - 3] = 0xFF;
  damaged[damaged.size() - 228 - 2] = 0xFF;
  damaged[damaged.size() - 228 - 1] = 0x7F;
  ASSERT_TRUE(platform::WriteFileSafely(folder / "bad.kvlfo", damaged));
  EXPECT_FALSE(shapes.ReadLfoShapeFile(0, folder / "bad.kvlfo"));
  EXPECT_FALSE(shapes.ReadLfoShapeFile(0, folder / "missing.kvlfo"));
  // The file itself is good; the LFO index is what gets refused.
  EXPECT_FALSE(shapes.ReadLfoShapeFile(8, folder / "s.kvlfo"));
  EXPECT_EQ(Shape(0), before);
  EXPECT_EQ(rig.Get(kLfoRate), rate);
}

TEST_F(ShapeEditsTest, ATableReplacesTheBreakpointsAndTheRestOfItIsSilent) {
  const std::vector<kvlfo::Node> nodes(200, kvlfo::Node{.y = 0.5f});
  // Of the 200 breakpoints 128 are kept.
  shapes.SetLfoShapeNodes(4, nodes);
  EXPECT_EQ(shapes.LfoShapeNodes(4).size(), 128u);
  // A single breakpoint makes no curve, so the list ends up empty instead of keeping the old one.
  shapes.SetLfoShapeNodes(4, std::span(nodes).first(1));
  EXPECT_TRUE(shapes.LfoShapeNodes(4).empty());

  shapes.SetLfoShapeNodes(4, nodes);
  // A table shorter than 512 fills the front: indices 0 to 299 are 0.25 and 300 to 511 are zero.
  // It also drops the breakpoints, which would no longer describe the curve.
  shapes.PublishUserShape(4, std::vector<float>(300, 0.25f));
  EXPECT_TRUE(shapes.LfoShapeNodes(4).empty());
  EXPECT_EQ(Shape(4).table[299], 0.25f);
  EXPECT_EQ(Shape(4).table[300], 0.0f);
  EXPECT_EQ(Shape(4).table[511], 0.0f);

  // Slot 7 reaches the LFO with index 4, while slot 2 lands in an oscillator's first frame. Of its
  // 600 values index 511 is the last one looked at, after a save and a restore. The instance has
  // to come through slot 11 as well.
  shapes.PublishShapeSlot(7, std::vector<float>(10, -0.5f));
  EXPECT_EQ(Shape(4).table[9], -0.5f);
  shapes.PublishShapeSlot(2, std::vector<float>(600, 0.75f));
  shapes.PublishShapeSlot(11, std::vector<float>(10, 1.0f));
  test::PluginRig reopened({.offline = true});
  ASSERT_TRUE(reopened.Restore(rig.Save()));
  EXPECT_EQ(reopened.Plug().Sound().Details().oscFirstFrames[2][511], 0.75f);
}

TEST_F(ShapeEditsTest, ACurveRowIsPutInOrderAndIsOneUndoStep) {
  const int steps = plug.History().Count();
  // Sorted by x the points are (0.1, 0.9) and (0.7, 0.2); the two ends are then moved out to 0 and
  // 1 and keep their heights.
  shapes.SetCurveRow(3, std::array<CurvePoint, 2>{{{0.7f, 0.2f}, {0.1f, 0.9f}}});
  EXPECT_TRUE(std::ranges::equal(plug.Sound().Matrix().Drawn().remapCurves[3].Points(),
                                 std::array<CurvePoint, 2>{{{0, 0.9f}, {1, 0.2f}}}));
  // One point is too few for a row and row 16 does not exist, so both calls change nothing and add
  // no step.
  shapes.SetCurveRow(3, std::array<CurvePoint, 1>{{{0.5f, 0.5f}}});
  shapes.SetCurveRow(16, std::array<CurvePoint, 2>{{{0, 1}, {1, 0}}});
  EXPECT_EQ(plug.Sound().Matrix().Drawn().remapCurves[3].Points()[0].y, 0.9f);
  EXPECT_EQ(plug.History().Count(), steps + 1);
  plug.Undo();
  EXPECT_EQ(plug.Sound().Matrix().Drawn().remapCurves[3], RemapPoints());
}

}  // namespace

namespace {

/// A slow swell that falls back half way and then holds: heard through the amplifier's envelope.
MultiPointEnvData HeldSwell() {
  MultiPointEnvData shape;
  shape.nodes[0] = {0, 0};
  shape.nodes[1] = {0.3f, 1};
  shape.nodes[2] = {0.6f, 0.25f, 0.5f};
  shape.count = 3;
  // The last node is the one that holds, so a note that stays down rests at 0.25.
  shape.sustainIndex = 2;
  return shape;
}

/// The output's level in 50 ms windows over the first second of a held note.
std::vector<double> HeldNoteLevels(test::PluginRig& rig) {
  rig.NoteOn(60, 127);
  const test::StereoAudio audio = rig.RenderSeconds(1);
  std::vector<double> levels;
  // levels[i] starts at i times 50 ms: levels[5] covers 0.25 to 0.30 s and levels[18] covers 0.90
  // to 0.95 s. The limit keeps the last window inside the rendered second.
  for (double t = 0; t < 0.95; t += 0.05) levels.push_back(test::Rms(test::Between(audio.left, t, t + 0.05)));
  return levels;
}

TEST_F(ShapeEditsTest, AnEnvelopeShapeFileSoundsTheSameInAnotherEnvelopeOfAnotherInstance) {
  shapes.StoreEnvelopeShape(2, HeldSwell());
  const std::string path = folder / "swell.kvenv";
  ASSERT_TRUE(shapes.WriteEnvelopeShapeFile(2, path));
  EXPECT_FALSE(shapes.WriteEnvelopeShapeFile(6, path));

  test::PluginRig fresh;
  fresh.Flush();
  ShapeEdits& other = fresh.Plug().Shapes();
  const int steps = fresh.Plug().History().Count();
  ASSERT_TRUE(other.ReadEnvelopeShapeFile(0, path));  // into the amplifier's envelope
  // Loading a shape also switches the envelope to the mode that plays it, within the same undo
  // step.
  EXPECT_EQ(fresh.Get(kEnv1Mode), 1);
  EXPECT_EQ(fresh.Plug().History().Count(), steps + 1);
  const std::vector<double> levels = HeldNoteLevels(fresh);
  const double peak = *std::max_element(levels.begin(), levels.end());
  ASSERT_GT(peak, 0.01);
  // The rise peaks at 0.3 s, the fall ends at 0.6 s near a quarter of the peak, and the note then holds there.
  EXPECT_LT(levels[1], 0.5 * peak);
  // The top at 0.3 s lies on the border of these two windows, so the louder of them counts.
  EXPECT_NEAR(std::max(levels[5], levels[6]), peak, 0.15 * peak);
  EXPECT_NEAR(levels[15], 0.25 * peak, 0.08 * peak);
  EXPECT_NEAR(levels[18], levels[15], 0.03 * peak);

  // The same file in this instance's own amplifier envelope is heard the same.
  ASSERT_TRUE(shapes.ReadEnvelopeShapeFile(0, path));
  const std::vector<double> here = HeldNoteLevels(rig);
  for (size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(here[i], levels[i], 0.05 * peak) << i;

  // A damaged file changes nothing.
  Bytes damaged = FormatEnvShapeFile(HeldSwell());
  damaged[6] = 60;
  ASSERT_TRUE(platform::WriteFileSafely(folder / "bad.kvenv", damaged));
  // Taken from an envelope no file has reached, so both its shape and its mode of 0 must survive
  // the refusals.
  const MultiPointEnvData before = other.EnvelopeShape(1);
  const int stepsBefore = fresh.Plug().History().Count();
  EXPECT_FALSE(other.ReadEnvelopeShapeFile(1, folder / "bad.kvenv"));
  EXPECT_FALSE(other.ReadEnvelopeShapeFile(6, path));
  EXPECT_EQ(other.EnvelopeShape(1), before);
  EXPECT_EQ(fresh.Get(kEnv2Mode), 0);
  EXPECT_EQ(fresh.Plug().History().Count(), stepsBefore);
}

}  // namespace

// No window is open to follow the switch: automation and stored sounds alone decide what plays.
TEST(LfoShapeSwitch, StepPlaysTheStepsAndCustomBringsTheDrawingBackWithoutAWindow) {
  constexpr int kCustomMenu = 5, kStepMenu = 6, kLfo = 2;
  const ParamId shape = kLfoIds.shape[kLfo];
  test::PluginRig rig;
  Ostralune& plug = rig.Plug();
  ShapeEdits& shapes = plug.Shapes();
  kvnode::StepSeq steps;
  steps.steps = 4;
  steps.value = {1, -1, 0.5f, -0.5f};
  LfoTable drawing{};
  // A straight ramp from -0.5 at index 0 to 0.5 at index 511, the same line as the two breakpoints
  // below.
  for (int i = 0; i < kLfoTableSize; ++i) drawing[static_cast<size_t>(i)] = static_cast<float>(i) / 511 - 0.5f;
  const std::vector<kvlfo::Node> nodes = {{0, -0.5f}, {1, 0.5f}};
  shapes.SetLfoStepSeq(kLfo, steps);
  shapes.PublishUserShape(kLfo, drawing);
  // Comes after the table on purpose: publishing a table clears the breakpoints.
  shapes.SetLfoShapeNodes(kLfo, nodes);
  // Moves the shape as a host would, then lets the audio side and the idle work catch up before
  // anything is compared.
  const auto automate = [&](int menu) {
    rig.Set(shape, menu);
    rig.Flush();
    rig.Idle();
    EXPECT_EQ(plug.Params().GetInt(shape), menu);
  };
  automate(kCustomMenu);
  EXPECT_EQ(shapes.UserShape(kLfo).table, drawing);

  automate(kStepMenu);
  // The steps take over the table that is played, so the drawing has to be kept elsewhere to
  // return below.
  EXPECT_EQ(shapes.UserShape(kLfo).table, RenderStepSeq(steps));
  EXPECT_EQ(shapes.UserShape(kLfo).steps, steps);
  automate(kCustomMenu);
  EXPECT_EQ(shapes.UserShape(kLfo).table, drawing);
  EXPECT_EQ(shapes.LfoShapeNodes(kLfo), nodes);

  // A drawing changed while the steps played stays as it is.
  automate(kStepMenu);
  shapes.PublishUserShape(kLfo, std::vector<float>(kLfoTableSize, 0.25f));
  automate(kCustomMenu);
  // The earlier drawing would give 100/511 - 0.5, about -0.3, at this index.
  EXPECT_EQ(shapes.UserShape(kLfo).table[100], 0.25f);

  // A sound stored as "Step" with a drawing in its table plays its steps once it is back.
  shapes.PublishUserShape(kLfo, drawing);
  // Saved straight after this, with no flush or idle between, so the stored table is still the
  // drawing.
  plug.Params().Set(shape, kStepMenu);
  const Bytes stored = rig.Save();
  test::PluginRig other;
  ASSERT_TRUE(other.Restore(stored));
  EXPECT_EQ(other.Plug().Shapes().UserShape(kLfo).table, RenderStepSeq(steps));
}
