/*
 * Drives the unison editor and its stereo field display through simulated pointer input and
 * parameter changes, then checks the values they show, the tables they write, the undo count and
 * the drawn pixels. The interactive tests share one path: place a display for an oscillator, set
 * parameters, run a frame so that the display catches up, act, and read back from the display or
 * from the matrix store. The column layout and the value-shaping tools are plain functions, so
 * they are tested directly without the rig. Frame calls matter: expectations about displayed
 * values come after the frame that follows the parameter change.
 */
#include "editor/oscillator/unison_editor.h"
#include "editor/oscillator/unison_spread_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editor/fxdisplays/editor_rig.h"
#include "model/params/param_families.h"
#include "plugin/session/matrix_store.h"

namespace {

using editor::DisplayKind;
using editor::UnisonEditor;

class Unison : public test::EditorRig {
 protected:
  // Places the editor for one oscillator and runs a frame before handing it out, so tests start
  // from a display that has already updated once. The cast is to a reference, so a control of
  // another type throws std::bad_cast instead of yielding null.
  UnisonEditor& Editor(int osc) {
    ui::Control* control = Display(DisplayKind::UnisonEditor, osc, {100, 100, 420, 220});
    EXPECT_NE(control, nullptr);
    user.Frame(33);
    return dynamic_cast<UnisonEditor&>(*control);
  }
};

TEST(UnisonSpreadColumns, CopiesAtOnePanStackAndTheTallestColumnFillsTheHeight) {
  const ui::Rect field{0, 0, 210, 45};  // a reach of 100 px either side of 105
  const auto spreadOf = [](std::initializer_list<std::pair<float, float>> copies) {
    editor::UnisonSpread spread;
    spread.count = static_cast<int>(copies.size());
    std::size_t i = 0;
    // The comma sequences the two writes, so pan uses the index before level advances it.
    for (const auto& [pan, level] : copies) spread.pan[i] = pan, spread.level[i++] = level;
    return spread;
  };
  // Three copies across the field at full level: three columns, each one segment the full height.
  auto columns = editor::SpreadColumns(spreadOf({{-1, 1}, {0, 1}, {1, 1}}), field);
  ASSERT_EQ(columns.size(), 3u);
  for (std::size_t c = 0; c < 3; ++c) {
    // Pan maps to 105 + 100 * pan, so -1, 0 and 1 land at 5, 105 and 205.
    EXPECT_FLOAT_EQ(columns[c].x, 5 + 100 * static_cast<float>(c));
    ASSERT_EQ(columns[c].segments.size(), 1u);
    EXPECT_FLOAT_EQ(columns[c].segments[0].bottom, 41);
    EXPECT_FLOAT_EQ(columns[c].segments[0].top, 4);
  }
  // Two at one pan stack, a pixel apart, and share the height; a half-level copy is half as tall.
  columns = editor::SpreadColumns(spreadOf({{0.5f, 1}, {0.5f, 1}, {-0.5f, 0.5f}}), field);
  // Columns come in order of first appearance, not by pan: the pair at 0.5 is column 0 although
  // -0.5 lies to its left.
  ASSERT_EQ(columns.size(), 2u);
  ASSERT_EQ(columns[0].segments.size(), 2u);
  // The usable height is 41 - 4 = 37 px, scaled to the largest summed level. The pair sums to 2,
  // so each of its copies gets 37 / 2 = 18.5 px, and the half-level copy gets 37 * 0.5 / 2 = 9.25
  // px.
  EXPECT_FLOAT_EQ(columns[0].segments[0].top, 41 - 18.5f);
  EXPECT_FLOAT_EQ(columns[0].segments[1].bottom, 41 - 18.5f - 1);
  EXPECT_FLOAT_EQ(columns[1].segments[0].top, 41 - 9.25f);
  // Silent copies draw nothing, and copies past the count are not read.
  EXPECT_TRUE(editor::SpreadColumns(spreadOf({{0, 0}, {1, 0.00005f}}), field).empty());
  // The count stays 1 while slot 1 gets an audible level at another pan, so reading past the count
  // would produce a second column.
  editor::UnisonSpread one = spreadOf({{0, 1}});
  one.level[1] = 1;
  one.pan[1] = 1;
  EXPECT_EQ(editor::SpreadColumns(one, field).size(), 1u);
}

TEST_F(Unison, TheStereoFieldFollowsTheDrawnCopiesInTheCustomMode) {
  auto* field = dynamic_cast<editor::UnisonSpreadView*>(Display(DisplayKind::UnisonSpread, 2, {100, 60, 420, 105}));
  ASSERT_NE(field, nullptr);
  Set(kOscIds.unison[2], 3);
  Set(kOscIds.detuneMode[2], UnisonEditor::kCustomMode);
  // This is a local copy, so the edits reach the display only once SetCustomUnison stores the
  // table and a frame runs.
  kvnode::CustomUnisonTable table = Synth().Sound().Matrix().CustomUnison(2);
  table.pan[0] = -1, table.pan[1] = 0.25f, table.pan[2] = 1;
  table.gain[0] = 1, table.gain[1] = 0.5f, table.gain[2] = 0;
  Synth().Sound().Matrix().SetCustomUnison(2, table);
  user.Frame(33);
  EXPECT_EQ(field->Spread().count, 3);
  EXPECT_FLOAT_EQ(field->Spread().pan[1], 0.25f);
  EXPECT_FLOAT_EQ(field->Spread().level[2], 0);
}

TEST_F(Unison, ShowsWhereTheModePutsTheCopiesThatSound) {
  UnisonEditor& unison = Editor(0);
  Set(kOscIds.unison[0], 5);
  Set(kOscIds.detuneMode[0], 0);
  Set(kOscIds.uniDetune[0], 100);
  user.Frame(33);
  EXPECT_EQ(unison.Count(), 5);
  EXPECT_FALSE(unison.IsCustom());
  // Both extremes start at 0, so each bound passes only if some copy really lies on that side of
  // zero.
  float lowest = 0, highest = 0;
  for (int i = 0; i < 5; ++i) {
    lowest = std::min(lowest, unison.ValueAt(i));
    highest = std::max(highest, unison.ValueAt(i));
  }
  EXPECT_LT(lowest, -0.1f) << "the copies are detuned either way";
  EXPECT_GT(highest, 0.1f);
  EXPECT_EQ(unison.ValueAt(5), 0) << "copies beyond the count are silent";

  // Dragging outside the custom mode draws nothing.
  const kvnode::CustomUnisonTable before = Synth().Sound().Matrix().CustomUnison(0);
  user.Drag(unison.BarRect(3).Centre(), {unison.BarRect(3).Centre().x, 110});
  EXPECT_EQ(Synth().Sound().Matrix().CustomUnison(0).pitch, before.pitch);
}

TEST_F(Unison, DraggingInTheCustomModeDrawsTheCopiesThatPlayInOneUndoStep) {
  UnisonEditor& unison = Editor(1);
  Set(kOscIds.unison[1], 8);
  Set(kOscIds.detuneMode[1], UnisonEditor::kCustomMode);
  user.Frame(33);
  ASSERT_TRUE(unison.IsCustom());
  // The count is taken after the setup, so only what the drag itself adds is measured.
  const int steps = Synth().History().Count();
  const ui::Rect bar = unison.BarRect(2);
  // The drag ends 2 px inside the top edge and still must give exactly 1, so full scale is reached
  // slightly before the edge.
  user.Drag({bar.Centre().x, bar.bottom - 1}, {bar.Centre().x, unison.Bounds().top + 2});
  EXPECT_FLOAT_EQ(Synth().Sound().Matrix().CustomUnison(1).pitch[2], 1);
  EXPECT_FLOAT_EQ(unison.ValueAt(2), 1);
  EXPECT_EQ(Synth().History().Count(), steps + 1);

  unison.SetAttribute(UnisonEditor::kLevel);
  // Start and end are the same point, so this acts as a press in place: the value comes from the
  // pointer's height, not from the distance moved.
  user.Drag({unison.BarRect(5).Centre().x, unison.Bounds().bottom - 2},
            {unison.BarRect(5).Centre().x, unison.Bounds().bottom - 2});
  EXPECT_NEAR(Synth().Sound().Matrix().CustomUnison(1).gain[5], 0, 0.05);
  EXPECT_FLOAT_EQ(Synth().Sound().Matrix().CustomUnison(1).pitch[2], 1) << "only the shown attribute changes";

  // Each bar takes its own click, and is outlined under the pointer.
  for (int a = 0; a < UnisonEditor::kBars; ++a) {
    EXPECT_EQ(unison.BarAt(unison.BarRect(a).Centre().x), a);
    user.MoveTo(unison.BarRect(a).Centre());
    EXPECT_EQ(unison.HoveredBar(), a);
    if (a > 0) {
      EXPECT_FALSE(unison.BarRect(a).Intersects(unison.BarRect(a - 1)));
    }
  }
}

// A bar held in the cents view reads its copy's detune in cents of the detune knob, which the host may turn meanwhile.
TEST_F(Unison, TheHeldBarsReadingFollowsTheDetuneTheHostTurns) {
  // Over the keyboard, which the detune leaves as it is.
  auto& unison = dynamic_cast<UnisonEditor&>(*Display(DisplayKind::UnisonEditor, 1, {600, 810, 920, 930}));
  Set(kOscIds.unison[1], 8);
  Set(kOscIds.detuneMode[1], UnisonEditor::kCustomMode);
  Set(kOscIds.uniDetune[1], 20);
  user.Frame(33);
  const ui::Rect bar = unison.BarRect(2);
  // Pressed without a release, so the bar stays held while the detune changes underneath it.
  user.Press({bar.Centre().x, unison.Bounds().top + 2});
  ASSERT_FLOAT_EQ(unison.ValueAt(2), 1);
  (void)user.Screenshot();
  Set(kOscIds.uniDetune[1], 40);
  user.Frame(33);
  std::string drawn;
  {
    // The watch lives only for this scope, so it gathers text from the second screenshot alone.
    // The separator keeps neighbouring pieces of text from joining into a false match.
    const ui::TextWatch watch([&](const ui::DrawnText& text) {
      if (unison.Bounds().Contains(text.box.Centre())) drawn += std::string(text.text) + "|";
    });
    (void)user.Screenshot();
  }
  user.Release();
  // The held bar is at 1, so its reading is the whole knob amount: 40 cents now, where the earlier
  // setting would give 20.
  EXPECT_NE(drawn.find("+40.0 ct"), std::string::npos) << drawn;
}

}  // namespace

namespace {

TEST(UnisonTools, ShapeTheValuesAsTheMenuSays) {
  using namespace editor::unison_tools;
  editor::UnisonValues pan{};
  for (int i = 0; i < 8; ++i) pan[static_cast<std::size_t>(i)] = -0.8f + 0.1f * static_cast<float>(i);
  // With true the mirrored half changes sign: pan[0] = -0.8 gives pan[15] = 0.8, and pan[7] = -0.1
  // gives pan[8] = 0.1.
  Mirror(pan, true);
  EXPECT_FLOAT_EQ(pan[15], 0.8f);
  EXPECT_FLOAT_EQ(pan[8], 0.1f);
  const editor::UnisonValues fibonacci = SnapToWeights({1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987});
  EXPECT_FLOAT_EQ(fibonacci[0], 0);
  EXPECT_FLOAT_EQ(fibonacci[15], 1);
  EXPECT_GT(fibonacci[15] - fibonacci[14], fibonacci[2] - fibonacci[1]) << "the spacing grows with the weights";
  const editor::UnisonValues phi = PhiShares();
  EXPECT_TRUE(std::ranges::is_sorted(phi));
  EXPECT_FLOAT_EQ(Snap(0.125f, false), 0) << "halfway takes the lower";
  // Ties go down, not toward zero: -0.125 lies midway between -0.25 and 0 and takes -0.25.
  EXPECT_FLOAT_EQ(Snap(-0.125f, false), -0.25f);
  EXPECT_FLOAT_EQ(Snap(-0.3f, true), 0) << "a level never snaps below 0";
}

TEST_F(Unison, AToolDrawsFromTheModesValuesSwitchesToCustomInOneStep) {
  UnisonEditor& unison = Editor(2);
  Set(kOscIds.unison[2], 16);
  Set(kOscIds.detuneMode[2], 0);
  kvnode::CustomUnisonTable drawn = Synth().Sound().Matrix().CustomUnison(2);
  // Marks the outer slots with values that Smooth must leave alone, stored while the mode is not
  // yet custom.
  drawn.pitch[0] = 0.9f;
  drawn.pitch[15] = -0.9f;
  Synth().Sound().Matrix().SetCustomUnison(2, drawn);
  user.Frame(33);
  std::array<float, 16> shown{};
  // The mode's values have to be recorded before the tool runs, because afterwards the editor
  // shows the custom table.
  for (int i = 0; i < 16; ++i) shown[static_cast<std::size_t>(i)] = unison.ValueAt(i);
  const int steps = Synth().History().Count();
  user.RightClick(unison.Bounds().Centre());
  user.ChooseMenuItem({"Smooth"});
  user.Frame(33);
  EXPECT_TRUE(unison.IsCustom());
  EXPECT_EQ(Synth().History().Count(), steps + 1);
  const kvnode::CustomUnisonTable after = Synth().Sound().Matrix().CustomUnison(2);
  EXPECT_FLOAT_EQ(after.pitch[0], 0.9f) << "the outer voices keep their drawing";
  EXPECT_FLOAT_EQ(after.pitch[15], -0.9f);
  // Each inner copy is weighted 1, 2, 1 with its neighbours as they stood before the tool: 0.2,
  // 0.4 and 0.9 would give 1.9 / 4 = 0.475. Using already smoothed neighbours would give another
  // result.
  EXPECT_NEAR(after.pitch[5], (shown[4] + 2 * shown[5] + shown[6]) / 4, 1e-5f);

  // Two editors go on with one random sequence.
  UnisonEditor& other = Editor(0);
  user.RightClick(unison.Bounds().Centre());
  user.ChooseMenuItem({"Randomize"});
  const float first = Synth().Sound().Matrix().CustomUnison(2).pitch[0];
  user.RightClick(other.Bounds().Centre());
  user.ChooseMenuItem({"Randomize"});
  // Equal first values would mean that each editor restarted the same sequence.
  EXPECT_NE(Synth().Sound().Matrix().CustomUnison(0).pitch[0], first);
}

// Outside the custom mode the bars show each copy's share of the detune amount, as the custom tables hold it: a tool
// that only reorders copies keeps the detune that plays.
TEST_F(Unison, ToolsKeepTheDetuneThatPlays) {
  UnisonEditor& unison = Editor(0);
  Set(kOscIds.unison[0], 16);
  Set(kOscIds.detuneMode[0], 0);
  Set(kOscIds.uniDetune[0], 51);
  user.Frame(33);
  float widest = 0;
  for (int i = 0; i < 16; ++i) widest = std::max(widest, std::abs(unison.ValueAt(i)));
  EXPECT_NEAR(widest, 1, 1e-5) << "the outer copies play the whole 51 cents";
  for (const char* tool : {"Reverse", "Mirror"}) {
    // The previous tool left the oscillator in the custom mode, so the mode is set back for each
    // tool to start from the same computed values.
    Set(kOscIds.detuneMode[0], 0);
    user.Frame(33);
    user.RightClick(unison.Bounds().Centre());
    user.ChooseMenuItem({tool});
    const kvnode::CustomUnisonTable drawn = Synth().Sound().Matrix().CustomUnison(0);
    float low = 0, high = 0;
    for (const float v : drawn.pitch) low = std::min(low, v), high = std::max(high, v);
    // The table holds shares, so they are multiplied by the 51 cents set above: a share of -1
    // plays at -51.
    EXPECT_NEAR(low * 51, -51, 0.01) << tool;
    EXPECT_NEAR(high * 51, 51, 0.01) << tool;
  }
}

// The bars are the bars pass's: the copies beyond the count keep their drawing, lit at half their colour.
TEST_F(Unison, TheCopiesBeyondTheCountShowHalfLitInTheBarsPass) {
  UnisonEditor& unison = Editor(0);
  Set(kOscIds.unison[0], 4);
  Set(kOscIds.detuneMode[0], UnisonEditor::kCustomMode);
  user.Frame(33);
  // Gives the bars a known drawing, and the next frame brings it to the display before the
  // screenshot.
  unison.Reset();
  user.Frame(33);
  const ui::Image image = user.Screenshot("unison_bars");
  // With a count of 4, copies 0 to 3 sound, so bar 1 is live and bar 14 is beyond the count.
  const ui::Rect live = unison.BarRect(1), dim = unison.BarRect(14);
  // Samples the bar's centre column at a share of its height, where 0 is the top and 1 the bottom.
  const auto at = [&](const ui::Rect& bar, float share) {
    return image.At(static_cast<int>(bar.Centre().x), static_cast<int>(bar.top + share * bar.Height()));
  };
  // Copy 14 stands at +0.87: its bar fills the upper half from the middle.
  const ui::Color half = at(dim, 0.3f), full = at(live, 0.6f);
  EXPECT_GT(half.g, 85) << "a dimmed copy is half its colour, not a faint wash";
  EXPECT_LT(half.g, 150);
  EXPECT_GT(full.b, 200) << "copy 1 stands at -0.87, below the middle, in full colour";
}

}  // namespace
