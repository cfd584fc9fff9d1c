/*
 * Checks the arpeggiator's pattern editor from its parts up to the whole. The first tests call the
 * lane, geometry, bank and file name functions directly, with no window. The others run a real
 * plug-in instance with its editor: a driver sends clicks, drags and wheel turns to places taken
 * from the geometry, and the tests then read the pattern bank that the editor writes to. Since a
 * change of length, lane or shown slot can move things, geometry is fetched again where that
 * matters.
 */
#include <gtest/gtest.h>

#include "editor/arp/arp_bank_edits.h"
#include "editor/arp/arp_editor_geometry.h"
#include "editor/arp/arp_lanes.h"
#include "editor/arp/arp_pattern_editor.h"
#include "editor/arp/midi_phrase_button.h"
#include "editor/editor.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_kind.h"
#include "model/effects/fx_sends.h"
#include "model/routes/mod_route_list.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "plugin/session/arp_patterns.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"
#include "ui/dirty_region.h"

namespace {

using editor::ArpEditorGeometry;
using editor::ArpLane;

TEST(ArpLanes, StrokesWriteEachLaneInItsOwnUnitsAndLimits) {
  const struct {
    ArpLane lane;
    editor::LanePointer at;
    // Values are held and rounded in the lane's own units: 0.33 of Chance gives 35, and the foot
    // of Gate gives 10, not 0. Pitch follows the third number, a signed one: -0.5 is -6 semitones,
    // while 2 would be 24 and stops at 12.
    float expected;
  } cases[] = {{ArpLane::Vel, {0, 0, 0, false}, 0.05f},       {ArpLane::Vel, {0.5f, 0.5f, 0, false}, 0.5f},
               {ArpLane::Gate, {0.5f, 0.5f, 0, false}, 100},  {ArpLane::Gate, {0, 0, 0, false}, 10},
               {ArpLane::Chance, {0.33f, 0, 0, false}, 35},   {ArpLane::Ratchet, {1, 1, 0, false}, 8},
               {ArpLane::Pitch, {1, 1, 2, false}, 12},        {ArpLane::Pitch, {0, 0, -0.5f, false}, -6},
               {ArpLane::Delay, {0.5f, 0.5f, 0.1f, true}, 0}, {ArpLane::Chord, {1, 1, 0, false}, 19}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(editor::LaneInfo(c.lane, false).stroke(c.at), c.expected) << editor::LaneInfo(c.lane, false).name;
  EXPECT_EQ(editor::LaneInfo(ArpLane::Pitch, true).name, "OCT");
  // The same lane in octaves has limits of its own: full travel gives 4.
  EXPECT_EQ(editor::LaneInfo(ArpLane::Pitch, true).stroke({1, 1, 1, false}), 4);
}

TEST(ArpLanes, ShapesSpanTheValuesALaneAlreadyHas) {
  ArpPattern pattern;
  editor::ApplyLaneShape(pattern, ArpLane::Vel, false, 0, 0);  // all at 1: the shape's own span
  EXPECT_FLOAT_EQ(pattern.Step(0).level, 0.4f);
  EXPECT_FLOAT_EQ(pattern.Step(15).level, 1);
  // The lane now spans 0.2 to 0.8, so the same ramp has to run between these instead of its own
  // 0.4 to 1.
  for (int i = 0; i < 16; ++i) pattern.EditStep(i, [i](ArpStep& s) { s.level = i == 0 ? 0.2f : 0.8f; });
  editor::ApplyLaneShape(pattern, ArpLane::Vel, false, 0, 0);
  EXPECT_FLOAT_EQ(pattern.Step(0).level, 0.2f);
  EXPECT_FLOAT_EQ(pattern.Step(15).level, 0.8f);
  editor::ApplyLaneShape(pattern, ArpLane::Tie, false, 0, 13);  // every third step, from the first
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pattern.Step(i).tie, i % 3 == 0) << i;
  pattern.SetLength(8);
  editor::ApplyLaneShape(pattern, ArpLane::Gate, false, 0, 2);  // a peak measured against n, not n - 1
  EXPECT_EQ(pattern.Step(0).gate, 25);
  // Measured against 7, the last of eight steps would be the far foot of the peak and fall back to
  // 25. Measured against 8 it lies at 7/8 and stays above.
  EXPECT_GT(pattern.Step(7).gate, 25);
}

TEST(ArpEditorGeometry, PagesColumnsAndStripsFollowTheLength) {
  const ui::Rect bounds{0, 0, 800, 300};
  const ArpEditorGeometry twenty(bounds, 20, 0, false);
  EXPECT_EQ(twenty.Page().pages, 1);
  EXPECT_EQ(twenty.Page().columns, 20);
  // Forty steps don't fit on one page, so they are split into pages of 32 columns, while twenty
  // still share a single page.
  const ArpEditorGeometry forty(bounds, 40, 5, false);
  EXPECT_EQ(forty.Page().pages, 2);
  EXPECT_EQ(forty.Page().page, 1);  // a page past the last shows the last
  EXPECT_EQ(forty.Page().columns, 32);
  // Column 7 of the second page is step 32 + 7 = 39, the last one; the next column would be step
  // 40.
  EXPECT_EQ(forty.StepAtX(forty.ColumnLeft(7) + 1), 39);
  EXPECT_EQ(forty.StepAtX(forty.ColumnLeft(8) + 1), -1);  // past the length
  // Rows count upwards from the bottom, against the direction of y: 0 is the lowest and 15 the
  // highest. With the last argument true there are 12 rows, so the top is 11.
  EXPECT_EQ(twenty.RowAtY(twenty.Grid().bottom - 1), 0);
  EXPECT_EQ(twenty.RowAtY(twenty.Grid().top + 1), 15);
  EXPECT_EQ(ArpEditorGeometry(bounds, 16, 0, true).RowAtY(0), 11);
  EXPECT_EQ(twenty.PatternBoxAt(twenty.PatternBox(9).Centre()), 9);
  EXPECT_EQ(twenty.SongBoxAt(twenty.SongBox(3).Centre()), 3);
  // A drop beyond either end of the strip goes to the nearest slot, so a drag that overshoots
  // still lands.
  EXPECT_EQ(twenty.PatternDropAt(-50), 0);
  EXPECT_EQ(twenty.PatternDropAt(900), 15);
  // The tabs lie side by side, right-aligned, in their own order.
  float right = 0;
  for (const ArpLane lane : editor::kArpLaneTabs) {
    const ui::Rect tab = twenty.Tab(lane);
    EXPECT_GT(tab.left, right);
    right = tab.right;
  }
  EXPECT_FLOAT_EQ(right, 793);
}

TEST(ArpBankEdits, ClicksChainSelectAndAppendToTheSelectedSong) {
  ArpPatternBank bank;
  // The result tells whether the click changed anything.
  EXPECT_FALSE(editor::PatternClick(bank, 0, false));  // the current slot, no chain: nothing
  for (const int slot : {0, 2, 4}) EXPECT_TRUE(editor::PatternClick(bank, slot, true));
  EXPECT_EQ(bank.chain.Entries(), (std::vector<int>{0, 2, 4}));
  EXPECT_TRUE(editor::PatternClick(bank, 2, false));  // inside the chain: kept
  EXPECT_EQ(bank.chain.Count(), 3);
  EXPECT_TRUE(editor::PatternClick(bank, 2, true));  // Ctrl+Click again leaves the chain
  EXPECT_EQ(bank.chain.Entries(), (std::vector<int>{0, 4}));
  EXPECT_TRUE(editor::PatternClick(bank, 7, false));  // outside: the chain ends
  EXPECT_TRUE(bank.chain.IsEmpty());
  EXPECT_EQ(bank.ArpPatternIndex(), 7);
  editor::SelectSong(bank, 1);
  // The 33 clicks go round the 16 slots twice and then to slot 0 again. The song takes 32 entries,
  // so the last click just selects.
  for (int i = 0; i < 33; ++i) editor::PatternClick(bank, i % 16, true);
  EXPECT_EQ(bank.songs[1].Count(), 32);  // full: the slot is selected but not appended
  EXPECT_EQ(bank.ArpPatternIndex(), 0);
  // Selecting the selected song again clears the selection.
  editor::SelectSong(bank, 1);
  EXPECT_EQ(bank.currentSong, ArpPatternBank::kNone);
}

// The extension counts when it is all lower or all upper case, so a mixed one gets another added.
// The dot belongs to it: a file called mid has no extension yet.
TEST(MidiPhraseButton, AChosenNameGetsTheExtensionUnlessItHasIt) {
  EXPECT_EQ(editor::WithMidiExtension("/a/Phrase"), "/a/Phrase.mid");
  EXPECT_EQ(editor::WithMidiExtension("/a/Phrase.MID"), "/a/Phrase.MID");
  EXPECT_EQ(editor::WithMidiExtension("/a/Phrase.Mid"), "/a/Phrase.Mid.mid");
  EXPECT_EQ(editor::WithMidiExtension("mid"), "mid.mid");
}

// Runs a plug-in instance with its editor open on the effects page, and finds the pattern editor
// of the first arpeggiator there. The tests act through the driver and check the instance's own
// bank.
class PatternEditorInWindow : public test::LibraryFixture {
 protected:
  PatternEditorInWindow() {
    // The send is raised before the page is shown, so that the page has this arpeggiator to
    // display.
    Synth().SetParamAndNotify(kArpOscSends[0], 1);
    editor->Controls().pages.Show(editor::PageIndex(editor::PageKind::Fx));
    user.Frame();
    user.Frame();
    // Other pattern editors may exist in the tree but be hidden or belong to another arpeggiator.
    // If none fits, the pointer stays null, which is why tests assert it first.
    for (auto* found : editor->GetScene().Root().All<editor::ArpPatternEditor>())
      if (found->Arp() == 0 && found->IsVisible()) grid = found;
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  ArpPatternBank& Bank() { return Synth().GetPerformance().Arps().arp[0].bank; }
  // The middle of a cell, by the geometry of this moment, so it stays right after the length or
  // the page has changed.
  ui::Point Cell(int step, int row) {
    const ArpEditorGeometry g = grid->Geometry();
    return {g.ColumnLeft(step) + g.ColumnWidth() / 2, g.RowTop(row) + g.RowHeight() / 2};
  }

  // The order of these members matters: the editor is built on the host's instance and the driver
  // on the editor's scene. They are destroyed the other way round, so each goes before what it
  // refers to.
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
  editor::ArpPatternEditor* grid = nullptr;
};

TEST_F(PatternEditorInWindow, TheMidiButtonDragsOnlyWhenThereIsAFolderToExportInto) {
  editor::MidiPhraseButton* button = nullptr;
  for (auto* found : editor->GetScene().Root().All<editor::MidiPhraseButton>())
    if (found->IsVisible()) button = found;
  ASSERT_NE(button, nullptr);
  std::vector<std::string> saved;
  editor::PageLinks::ArpFiles& files = editor->Context().Links().arpFiles;
  // Stands in for the real export: it records the path and reports success, and nothing is written
  // to disk.
  files.savePhrase = [&saved](const std::string& path) -> Outcome {
    saved.push_back(path);
    return {};
  };
  const ui::Point from = button->Bounds().Centre();
  // An empty path means there is no folder to export into. A movement of 6 px is a drag, and it
  // must neither save nor fall back to the chooser.
  files.phrasePath = [] { return std::string(); };
  user.Drag(from, {from.x + 6, from.y});
  EXPECT_TRUE(saved.empty());
  EXPECT_FALSE(user.OpenChooser());
  files.phrasePath = [] { return std::string("/exports/phrase.mid"); };
  // The distance is the sum of both axes, 3 + 2, not the straight line of about 3.6 px.
  user.Drag(from, {from.x + 3, from.y + 2});  // 5 px: a click, which asks where to save
  EXPECT_TRUE(saved.empty());
  EXPECT_TRUE(user.OpenChooser());
  // Answers the chooser, so that none is left open when the editor goes.
  user.CancelChooser();
}

TEST_F(PatternEditorInWindow, ClicksAndStrokesWriteTheShownSlot) {
  ASSERT_NE(grid, nullptr);
  user.Click(Cell(2, 11));
  EXPECT_EQ(Bank().slots[0].pattern.Step(2).note, 11);
  user.Click(Cell(2, 11));  // the sounding cell again: a rest
  EXPECT_FALSE(Bank().slots[0].pattern.Step(2).on);
  // The driver may jump across columns between two pointer events; the steps in between have to be
  // filled in all the same.
  user.Drag(Cell(4, 13), Cell(7, 13));  // a stroke paints every step it crosses
  for (int step = 4; step <= 7; ++step) EXPECT_EQ(Bank().slots[0].pattern.Step(step).note, 13) << step;
  // Slot 4 becomes the shown one, and the lane writes there.
  user.Click(grid->Geometry().PatternBox(3).Centre());
  EXPECT_EQ(Bank().ArpPatternIndex(), 3);
  const ArpEditorGeometry g = grid->Geometry();
  user.Click(g.Tab(ArpLane::Gate).Centre());
  EXPECT_EQ(grid->Lane(), ArpLane::Gate);
  // Mid-column: the ends of the lane hold the grips of its level window.
  user.Click({g.ColumnLeft(0) + g.ColumnWidth() / 2, g.Lower().bottom - 1});
  // The foot of the lane gives the least gate, 10, and it goes to the shown slot. Slot 0 keeps the
  // 100 it started with.
  EXPECT_EQ(Bank().slots[3].pattern.Step(0).gate, 10);
  EXPECT_EQ(Bank().slots[0].pattern.Step(0).gate, 100);
  user.Wheel(g.LengthLabel().Centre(), 1);
  EXPECT_EQ(Bank().slots[3].pattern.Length(), 17);
  // The slot's menu arms its key switch, and offers MIDI learn of the slot.
  user.RightClick(g.PatternBox(5).Centre());
  user.ChooseMenuItem({"Assign Key Switch (play a key)"});
  // Boxes and slots count from 0, while the labels on screen count from 1.
  EXPECT_EQ(Synth().GetPerformance().Arps().arp[0].transport.keySwitchAssign, 5);
  user.RightClick(g.PatternBox(5).Centre());
  user.ChooseMenuItem({"MIDI Learn"});
  user.Screenshot("arp_pattern_editor");
}

TEST_F(PatternEditorInWindow, MenusEditTheStepAndTheSlotsAndADragMovesASlot) {
  ASSERT_NE(grid, nullptr);
  const ArpEditorGeometry g = grid->Geometry();
  user.RightClick(Cell(3, 5));
  user.ChooseMenuItem({"Ratchet", "Ratchet: 3"});
  EXPECT_EQ(Bank().slots[0].pattern.Step(3).ratchet, 3);
  user.RightClick(Cell(3, 5));
  user.ChooseMenuItem({"Length: 32 steps"});
  EXPECT_EQ(Bank().slots[0].pattern.Length(), 32);
  // Shift+drag lifts every note by the rows it crosses, and the highest stops at the top row.
  const ArpEditorGeometry wide = grid->Geometry();
  // Found before the drag, because the highest note decides how far the pattern as a whole may
  // rise.
  const int highest = [&] {
    int top = 0;
    for (int i = 0; i < 32; ++i) top = std::max(top, Bank().slots[0].pattern.Step(i).note);
    return top;
  }();
  const ui::Point from{wide.ColumnLeft(0) + wide.ColumnWidth() / 2, wide.RowTop(2) + wide.RowHeight() / 2};
  // The drag asks for 40 rows, far more than there are. All notes share one shift, limited to 15 -
  // highest, so the intervals survive; step 0 started on row 0 and ends on that very number.
  user.Drag(from, {from.x, from.y - 40 * wide.RowHeight()}, ui::kShift);
  EXPECT_EQ(Bank().slots[0].pattern.Step(0).note, 15 - highest);

  user.RightClick(g.PatternBox(0).Centre());
  user.ChooseMenuItem({"Copy Pattern 1"});
  user.RightClick(g.PatternBox(2).Centre());
  user.ChooseMenuItem({"Paste Pattern"});
  EXPECT_TRUE(Bank().slots[2].pattern == Bank().slots[0].pattern);
  user.RightClick(g.PatternBox(2).Centre());
  user.ChooseMenuItem({"Mute Pattern 3"});
  EXPECT_TRUE(Bank().slots[2].muted);
  // The copy in slot 3 goes to slot 6 with its mute; the slots between move up by one.
  const ArpPattern copied = Bank().slots[2].pattern;
  user.Drag(g.PatternBox(2).Centre(), g.PatternBox(5).Centre());
  EXPECT_TRUE(Bank().slots[5].pattern == copied);
  EXPECT_TRUE(Bank().slots[5].muted);
  EXPECT_FALSE(Bank().slots[2].muted);
  // The moved slot is also the one now shown.
  EXPECT_EQ(Bank().ArpPatternIndex(), 5);
}

TEST_F(PatternEditorInWindow, AShiftDragIsAnUndoStepOnlyWhenItMovedSomething) {
  ASSERT_NE(grid, nullptr);
  const ArpEditorGeometry g = grid->Geometry();
  user.Click(g.Tab(ArpLane::Gate).Centre());
  const ui::Point at{g.ColumnLeft(1) + g.ColumnWidth() / 2, g.Lower().top + g.Lower().Height() / 2};
  const int steps = Synth().History().Count();
  // Pressing and releasing on the same spot changes no value, so nothing may be added to the undo
  // history.
  user.Drag(at, at, ui::kShift);
  EXPECT_EQ(Synth().History().Count(), steps);
  user.Drag(at, {at.x, at.y - g.Lower().Height() / 4}, ui::kShift);
  EXPECT_GT(Bank().slots[0].pattern.Step(1).gate, 100);
  // The whole drag makes one undo step, however many pointer moves it consists of.
  EXPECT_EQ(Synth().History().Count(), steps + 1);
}

TEST_F(PatternEditorInWindow, AnIdleEditorAsksForNoRedrawAndAnEditElsewhereIsShown) {
  ASSERT_NE(grid, nullptr);
  // Runs 12 frames and tells whether any of them asked to repaint part of the grid. Taking the
  // dirty region empties it, so each frame's requests are seen once.
  const auto redrawn = [&] {
    bool touched = false;
    for (int frame = 0; frame < 12; ++frame) {
      user.Frame();
      const ui::DirtyRegion dirty = editor->GetScene().TakeDirty();
      for (const ui::Rect& r : dirty.Rects()) touched |= r.Intersects(grid->Bounds());
    }
    return touched;
  };
  // The first round uses up what is still to be painted from opening; the next one shows the idle
  // state.
  redrawn();
  EXPECT_FALSE(redrawn());
  // The edit goes straight into the bank and nothing tells the editor, so the editor has to notice
  // by itself from the data.
  Bank().slots[0].pattern.EditStep(9, [](ArpStep& s) { s.note = 14; });  // as a loaded file or an undo would
  EXPECT_TRUE(redrawn());
  Bank().slots[6].patternShift = 5;  // another slot's state: the strip's marks may change
  EXPECT_TRUE(redrawn());
  // One change must lead to a finite repaint: after it has been shown, the editor falls silent
  // again.
  EXPECT_FALSE(redrawn());
}

TEST_F(PatternEditorInWindow, TheModLaneIsDrawnAndItsDotDroppedOnAKnobMakesARoute) {
  ASSERT_NE(grid, nullptr);
  const ArpEditorGeometry g = grid->Geometry();
  user.Click(g.Tab(ArpLane::Mod).Centre());
  user.Click(grid->Geometry().ModButton(2).Centre());
  // Fetched again because the switch to the mod lane can change the layout the drag relies on.
  const ArpEditorGeometry mod = grid->Geometry();
  // The stroke stays 1 px below the top of the lane, so each step it crosses, 0 to 3, gets the
  // full value.
  user.Drag({mod.ColumnLeft(0) + mod.ColumnWidth() / 2, mod.Lower().top + 1},
            {mod.ColumnLeft(3) + mod.ColumnWidth() / 2, mod.Lower().top + 1});
  for (int step = 0; step < 4; ++step) EXPECT_FLOAT_EQ(Bank().slots[0].pattern.Step(step).mod[2], 1) << step;
  EXPECT_FLOAT_EQ(Bank().slots[0].pattern.Step(4).mod[2], 0);
  const ui::Control* rate = editor->GetScene().Root().FindByParam(kArpRate);
  ASSERT_NE(rate, nullptr);
  user.Drag(mod.ModDot().Centre(), rate->Bounds().Centre());
  const std::vector<ModRoute> routes = Synth().Engine().Inputs().routes.CopyModRoutes();
  // Stops here if the count is wrong, as the next line reads the first route.
  ASSERT_EQ(routes.size(), 1u);
  // The third mod button, index 2, was chosen, so the source must be the third mod lane of the
  // first arpeggiator.
  EXPECT_EQ(routes[0].source, ModSourceId::Arp1Mod3);
  user.Click(mod.ModDot().Centre(), {}, ui::Button::Right);
  user.ChooseMenuItem({"Remove Routes (1)"});
  EXPECT_TRUE(Synth().Engine().Inputs().routes.CopyModRoutes().empty());
  user.Screenshot("arp_mod_lane");
}

TEST_F(PatternEditorInWindow, WithAHeaderStripTheShiftAndTheGeneratorTakeClicks) {
  // A wide editor of its own above the page, as a page with room for the strip would place it.
  grid = static_cast<editor::ArpPatternEditor*>(
      editor::AddDisplay(editor->Context(), editor->GetScene().Root(), editor::DisplayKind::ArpPatternEditor, 0));
  // The fixture's pointer now refers to the new editor, whose geometry and clicks the rest of the
  // test uses. It edits the same bank as the one on the page.
  ASSERT_NE(grid, nullptr);
  grid->SetBounds({20, 200, 880, 520});
  grid->SetHeaderStrip(24, 0);
  user.Frame();
  const ArpEditorGeometry g = grid->Geometry();
  // The shift control and the generate button are reached through the strip, so without it the
  // clicks below would mean nothing.
  ASSERT_TRUE(g.HasHeaderStrip());
  user.Click(g.Tab(ArpLane::Tie).Centre());
  EXPECT_EQ(grid->Lane(), ArpLane::Tie);
  user.Click(g.ModButton(1).Centre());
  EXPECT_EQ(grid->Lane(), ArpLane::Mod);
  // With Shift held one notch moves by 12, an octave.
  user.Wheel(g.ShiftControl().Centre(), 1, ui::kShift);
  EXPECT_EQ(Bank().slots[0].patternShift, 12);
  // A copy from before the click, as the generator writes into the same slot; it must change the
  // steps yet keep the length.
  const ArpPattern before = Bank().slots[0].pattern;
  user.Click(g.GenerateButton().Centre());
  EXPECT_FALSE(Bank().slots[0].pattern == before);
  EXPECT_EQ(Bank().slots[0].pattern.Length(), before.Length());
  // The velocity lane's window: Shift drags only the left end of the high line.
  user.Click(g.Tab(ArpLane::Vel).Centre());
  const ui::Rect lane = g.Lower();
  // The high line lies at the top of the lane while the window is full, and 5 px from the side is
  // within reach of its left grip.
  const ui::Point highLeft{lane.left + 5, lane.top + 1};
  user.Drag(highLeft, {highLeft.x, highLeft.y + (lane.Height() - 2) / 2}, ui::kShift);
  const ArpLaneRange window = Bank().slots[0].laneRanges[kArpRangeVelocity];
  // Window ends are stored as distances from the full range: untouched ones read 0, and half the
  // lane's height reads about 128.
  EXPECT_NEAR(window.highStart, 128, 2);
  EXPECT_EQ(window.highEnd, 0);
  EXPECT_EQ(window.lowStart, 0);
  user.Screenshot("arp_header_strip");
  // The click goes to where the grip was dragged, not to where it started.
  user.RightClick(highLeft + ui::Point{0, (lane.Height() - 2) / 2});
  user.ChooseMenuItem({"Reset Levels"});
  EXPECT_TRUE(ArpLaneRange(Bank().slots[0].laneRanges[kArpRangeVelocity]).IsFull());
}

}  // namespace
