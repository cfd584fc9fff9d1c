/*
 * Checks the layout arithmetic of the meters and the random plot on plain values, then drives the
 * panels themselves inside an editor rig. In the rig tests a change goes in through the host or
 * Set, a frame lets the panel pick it up, and only then is the panel asked what it shows. The
 * meters keep their last bars in silence yet take a new polarity at once, while the live strip
 * lists moved or modulated parameters in the order of the oscillator's table.
 */
#include <gtest/gtest.h>

#include "../fxdisplays/editor_rig.h"

#include "editor/modsources/live_value_strip.h"
#include "editor/modsources/random_panel.h"
#include "editor/modsources/source_meters.h"
#include "model/params/param_families.h"

namespace {

using editor::DisplayKind;
using editor::MeterGrid;

// Columns are added until a row is at least 10 high, with a gap of 4 above, below and between the
// rows. At 150, four columns would need 11 rows of (150 - 12 x 4) / 11 = 9.3, so a fifth is taken
// and 9 rows of 12.2 remain.
TEST(MeterGrid, TakesTheFewestColumnsWhoseRowsStayReadable) {
  const struct {
    float height;
    int columns;
    float rowHeight;
  } cases[] = {
      {356, 2, 12.0f},              // 22 rows: (356 - 23 x 4) / 22
      {150, 5, (150 - 40) / 9.0f},  // 9 rows
      {60, 6, 10},                  // 8 rows would be 3 high: never below 10
  };
  for (const auto& c : cases) {
    const MeterGrid grid = MeterGrid::For(c.height, editor::SourceMeters::kEntries);
    EXPECT_EQ(grid.columns, c.columns) << c.height;
    EXPECT_NEAR(grid.rowHeight, c.rowHeight, 1e-4) << c.height;
  }
}

TEST(MeterBar, FillsFromTheMiddleForABipolarSourceAndFromTheLeftElse) {
  // On a track 100 wide a bipolar 0.5 covers half of the right half, 50 to 75. Values out of range
  // stop at the track's ends: a unipolar -0.5 leaves an empty bar at 0, and 3 fills it to 100.
  const ui::Rect track{0, 0, 100, 10};
  const struct {
    float value;
    bool bipolar;
    float left, right;
  } cases[] = {
      {-1, true, 0, 50}, {0.5f, true, 50, 75}, {0.25f, false, 0, 25}, {-0.5f, false, 0, 0}, {3, false, 0, 100},
  };
  for (const auto& c : cases) {
    const ui::Rect bar = editor::MeterBar(track, c.value, c.bipolar);
    EXPECT_FLOAT_EQ(bar.left, c.left) << c.value;
    EXPECT_FLOAT_EQ(bar.right, c.right) << c.value;
  }
}

TEST(RandomPlotMap, AUnipolarSourceRisesFromTheBottomAndABipolarOneFromTheMiddle) {
  // The fields are the top, the bottom and whether the source is unipolar. Full scale stops short
  // of the edges: 1 lies at 12 or 11, not at 10. The bipolar plot reaches 19 pixels either way
  // from 30, so -5 is held at -1 and lands on 30 + 19 = 49.
  const editor::RandomPlotMap uni{10, 50, true}, bi{10, 50, false};
  EXPECT_FLOAT_EQ(uni.Baseline(), 50);
  EXPECT_FLOAT_EQ(uni.Y(-1), 50);
  EXPECT_FLOAT_EQ(uni.Y(1), 12);
  EXPECT_FLOAT_EQ(bi.Baseline(), 30);
  EXPECT_FLOAT_EQ(bi.Y(1), 11);
  EXPECT_FLOAT_EQ(bi.Y(-5), 49);
}

class SourcePanels : public test::EditorRig {};

TEST_F(SourcePanels, TheMetersShowAPlayedNoteAndHoldTheirBarsWhenTheSoundStops) {
  auto& meters = dynamic_cast<editor::SourceMeters&>(*Display(DisplayKind::ModSourceMeters, 0, {50, 50, 650, 406}));
  constexpr int kVelocity = 14, kModWheel = 16;
  host.NoteOn(60, 127);
  host.Controller(1, 64);
  PlayFrames(4);
  EXPECT_NEAR(meters.Shown(kVelocity), 1, 0.01);
  EXPECT_NEAR(meters.Shown(kModWheel), 64 / 127.0, 0.02);
  host.NoteOff(60);
  // The wheel returns to 0 before the silence, so a meter that still read its source afterwards
  // would show 0. A bar left at 64 / 127 = 0.504 was held.
  host.Controller(1, 0);
  host.Render(48000 * 4);  // long past the release and the tail
  for (int i = 0; i < 4; ++i) user.Frame(33);
  EXPECT_NEAR(meters.Shown(kModWheel), 64 / 127.0, 0.02);
}

// While nothing sounds the bars rest where they were, but a source whose polarity a new sound, undo or the host turns
// is drawn from the middle or from the left at once.
TEST_F(SourcePanels, TheMetersFollowASourcesPolarityWhileNothingSounds) {
  auto& meters = dynamic_cast<editor::SourceMeters&>(*Display(DisplayKind::ModSourceMeters, 0, {50, 50, 650, 406}));
  user.Frame();
  // The same switch value of 1 means opposite things: it makes the LFO and the random source
  // unipolar but the envelope bipolar.
  const struct {
    int entry;
    ParamId polarity;
    bool bipolarAfter;
  } rows[] = {{0, kLfoIds.polarity[0], false}, {8, kEnvIds.polarity[0], true}, {24, kRandomIds.polarity[0], false}};
  // Each source must start with the other polarity, or the check after the change would prove
  // nothing. The repaint pending from opening the panel is then taken away, so a later mark comes
  // from the change.
  for (const auto& row : rows) ASSERT_NE(meters.ShownBipolar(row.entry), row.bipolarAfter) << row.entry;
  (void)user.TakeRepaint();
  for (const auto& row : rows) Set(row.polarity, 1);
  user.Frame();
  EXPECT_TRUE(user.Marked(meters));
  for (const auto& row : rows) EXPECT_EQ(meters.ShownBipolar(row.entry), row.bipolarAfter) << row.entry;
}

TEST_F(SourcePanels, ARandomPanelNamesItsSourceAndAnOutOfRangeOneIsTheLast) {
  // The display factory refuses index 7, whereas the panel's own constructor, called directly
  // below, clamps it to the last source, 3. Sources count from 0 and their names from 1, so source
  // 2 reads "Random 3".
  EXPECT_EQ(Display(DisplayKind::RandomPanel, 7), nullptr);
  auto* panel = dynamic_cast<editor::RandomPanel*>(Display(DisplayKind::RandomPanel, 2));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Source(), 2);
  EXPECT_NE(panel->Tooltip().find("Random 3"), std::string::npos);
  editor::RandomPanel clamped(editor->Context(), {}, 7);
  EXPECT_EQ(clamped.Source(), 3);
}

TEST(OscLiveParamTable, ListsEachOscillatorsOwnParameters) {
  EXPECT_EQ(editor::OscLiveParamTable(0).size(), 24u);
  EXPECT_EQ(editor::OscLiveParamTable(1).size(), 23u);
  EXPECT_EQ(editor::OscLiveParamTable(2).size(), 22u);
  // Comparing data() compares addresses: an index below the range gets the first oscillator's own
  // table.
  EXPECT_EQ(editor::OscLiveParamTable(-1).data(), editor::OscLiveParamTable(0).data());
  EXPECT_EQ(editor::OscLiveParamTable(2)[0].param, kOsc3Level);
}

// The strip prints what it lists as the host does: a new value within a thousandth of the last, as a new sound, undo
// or the host may bring, is printed anew where its text changes.
TEST_F(SourcePanels, TheLiveStripPrintsAChangeSmallerThanAThousandthThatChangesTheText) {
  auto& strip = dynamic_cast<editor::LiveValueStrip&>(*Display(DisplayKind::LiveValueStrip, 0, {50, 50, 650, 64}));
  const editor::ParamFacts& facts = editor->Context().Params();
  const struct {
    ParamId id;
    double from, to;  // normalised, on either side of a step of the text
  } cases[] = {{kOsc1Fine, 0.0001, 0.0003}, {kOsc1Pan, 0.0021, 0.0029}, {kO1UniDet, 0.0061, 0.0069}};
  for (const auto& c : cases) {
    const auto text = [&](double normalized) { return facts.DisplayText(c.id, facts.ToPlain(c.id, normalized)); };
    // The two values are 0.0002 or 0.0008 apart, under a thousandth, and must still print
    // differently for the case to mean anything.
    ASSERT_NE(text(c.from), text(c.to)) << c.id;
    Set(c.id, facts.ToPlain(c.id, c.from));
    // This frame lets the strip take in the first value, so that the second arrives as a small
    // change to something already listed.
    user.Frame();
    Set(c.id, facts.ToPlain(c.id, c.to));
    user.Frame();
    std::vector<std::string> drawn;
    {
      // Text is gathered by where its centre falls, which leaves out what the rest of the editor
      // draws.
      const ui::TextWatch watch([&](const ui::DrawnText& shown) {
        if (strip.Bounds().Contains(shown.box.Centre())) drawn.emplace_back(shown.text);
      });
      // The whole scene is marked so that the screenshot draws the strip again while the watch is
      // listening.
      editor->GetScene().InvalidateAll();
      (void)user.Screenshot();
    }
    std::vector<std::string> listed;
    for (const editor::LiveValueStrip::Cell& cell : strip.Cells()) listed.push_back(cell.text);
    EXPECT_EQ(drawn, listed) << text(c.from) << " -> " << text(c.to);
    // Back at its default the parameter is no longer live, so the next case does not find it in
    // the strip.
    Set(c.id, facts.GetRange(c.id).defaultValue);
  }
}

TEST_F(SourcePanels, TheLiveStripListsMovedAndModulatedParametersAndCountsTheRest) {
  auto& strip = dynamic_cast<editor::LiveValueStrip&>(*Display(DisplayKind::LiveValueStrip, 1, {50, 50, 650, 64}));
  user.Frame();
  EXPECT_TRUE(strip.Cells().empty()) << "a new sound has nothing live";

  Set(kOsc2Pan, 0.8);
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Osc2FineTune, 0.5f);
  host.NoteOn(60);
  PlayFrames(3);
  // Starting at -1 shows that Cells writes the count even when nothing is left over.
  int extra = -1;
  std::vector<editor::LiveValueStrip::Cell> cells = strip.Cells(&extra);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].text.rfind("Fin ", 0), 0u) << cells[0].text;  // in the table's order
  EXPECT_TRUE(cells[0].modulated);
  EXPECT_EQ(cells[1].text.rfind("Pan ", 0), 0u) << cells[1].text;
  EXPECT_FALSE(cells[1].modulated);
  EXPECT_EQ(extra, 0);

  // These seven join the pan and the modulated fine tune to make nine live parameters: seven are
  // listed and the other two are only counted.
  for (ParamId id : {kOsc2Feedback, kOsc2Sub, kO2UniDrft, kO2UniJit, kOsc2Warp1Amt, kOsc2Warp2Amt, kOsc2ShapeAmt})
    Set(id, 0.3);
  user.Frame();
  cells = strip.Cells(&extra);
  EXPECT_EQ(cells.size(), 7u);
  EXPECT_EQ(extra, 2);
}

}  // namespace
