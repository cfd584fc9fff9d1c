/*
 * Works the route table through clicks, drags, menus and file choosers, and checks the routes that
 * the engine then holds, along with undo steps, messages and drawn pixels. The bind fills row 0,
 * so route n stands in row n + 1. Tests often write routes straight into the engine's list and run
 * a frame so that the table shows them before a cell is clicked. Stale edits are made on the row
 * model without the table, and the amount text is checked with no window at all. The last test
 * saves the sound and restores it into a second instance.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/modulation/modulation_host.h"
#include "editor/routing/route_list.h"
#include "editor/routing/route_rows.h"
#include "editor/routing/routing_rail.h"
#include "editor/theme/palette.h"
#include "model/params/param_families.h"
#include "model/routes/mod_dests.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "plugin/session/matrix_store.h"
#include "plugin/undo/undo_history.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/temp_folder.h"
#include "support/ui/ui_driver.h"
#include "ui/dialogs/menu.h"

namespace {

using editor::PageKind;
using editor::RouteList;
using G = editor::RouteListGeometry;

/// The texts that lead through a menu and its submenus to the entry `text`; empty when there is none.
std::vector<std::string> PathTo(const ui::Menu& menu, const std::string& text) {
  for (const ui::MenuItem& item : menu.items) {
    // Only an action counts as a match; a submenu with the same text is searched instead. The
    // search goes depth first and returns the first match.
    if (item.kind == ui::MenuItem::Kind::Action && item.text == text) return {text};
    if (item.kind != ui::MenuItem::Kind::Submenu) continue;
    if (std::vector<std::string> path = PathTo(item.submenu, text); !path.empty()) {
      // The path is built from the entry outwards, each level putting its own text in front: "LFO
      // 1" comes back as {"LFO 1"} and leaves the level above as {"LFO", "LFO 1"}.
      path.insert(path.begin(), item.text);
      return path;
    }
  }
  return {};
}

class RouteTable : public test::LibraryFixture {
 protected:
  // The table is looked up only after its page has been shown and a frame run. If it is not found,
  // the failed expectation does not stop the constructor and `list` stays null, which is why
  // several tests assert it first.
  RouteTable() {
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Matrix));
    user.Frame();
    auto found = editor->GetScene().Root().All<RouteList>();
    EXPECT_EQ(found.size(), 1u);
    list = found.empty() ? nullptr : found.front();
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  ModRouteList& Routes() { return Synth().Engine().Inputs().routes; }
  /// The cell of a table row, as the user sees it now.
  ui::Point Cell(int row, ui::Rect G::Cells::*cell) { return (list->Geometry().RowCells(row).*cell).Centre(); }
  // The geometry is asked for on each call and not kept, so a click lands where the button is now.
  ui::Point Button(G::Button button) { return list->Geometry().ButtonRect(button).Centre(); }

  // Declared in order of dependence: the editor needs the instance in `host`, and the driver needs
  // the editor's scene. They are destroyed in reverse.
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
  RouteList* list = nullptr;
};

// Row 0 is the bind of oscillator 1 to filter 1, on by default; the routes follow.

TEST_F(RouteTable, AddRouteThenChooseItsSourceAndDestinationFromTheirMenus) {
  ASSERT_TRUE(list && list->IsVisible());
  EXPECT_FALSE(list->Bounds().IsEmpty());
  user.Click(Button(G::AddRoute));
  ASSERT_EQ(Routes().ModRouteCount(), 1);
  // The table needs a frame to take in the new route before its row can be clicked.
  user.Frame();
  user.Click(Cell(1, &G::Cells::source));
  ASSERT_NE(user.OpenMenu(), nullptr);
  user.ChooseMenuItem({"LFO", "LFO 1"});
  user.Click(Cell(1, &G::Cells::destination));
  ASSERT_NE(user.OpenMenu(), nullptr);
  // The entry is found by the destination's name, so the test does not depend on the section of
  // the menu that holds it.
  user.ChooseMenuItem(PathTo(*user.OpenMenu(), ModDestName(ModDestId::Filter1Cutoff)));
  EXPECT_EQ(Routes().GetModRoute(0).source, ModSourceId::Lfo1);
  EXPECT_EQ(Routes().GetModRoute(0).destination, ModDestId::Filter1Cutoff);
}

TEST_F(RouteTable, DraggingTheAmountMovesItByThreeQuartersPerHundredPixelsAsOneUndoStep) {
  Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0);
  user.Frame();
  // Counted after the route is added, so that nothing the setup may have recorded is mistaken for
  // the drag's step.
  const int steps = Synth().History().Count();
  const ui::Point from = Cell(1, &G::Cells::amount);
  // Only the horizontal part counts: 100 pixels right add 0.75, and the 30 pixels down add
  // nothing. All the moves of one drag make one step.
  user.Drag(from, from + ui::Point(100, 30));
  EXPECT_NEAR(Routes().GetModRoute(0).amount, 0.75f, 1e-4f);
  EXPECT_EQ(Synth().History().Count(), steps + 1);
  // At 0.75 per 100 pixels this drag asks for 7.5 more, and the amount is held at 1.
  user.Drag(from, from + ui::Point(1000, 0));
  EXPECT_FLOAT_EQ(Routes().GetModRoute(0).amount, 1.0f);
  user.Drag(from, from + ui::Point(100, 0), ui::kShift);
  EXPECT_FLOAT_EQ(Routes().GetModRoute(0).amount, 1.0f) << "held at the end";
  // With Shift a drag works at a fifth of the rate: 100 pixels left take 0.15 from 1.0 and leave
  // 0.85.
  user.Drag(from, from - ui::Point(100, 0), ui::kShift);
  EXPECT_NEAR(Routes().GetModRoute(0).amount, 0.85f, 1e-4f);

  const int before = Synth().History().Count();
  // A purely vertical drag leaves the amount as it was, so the undo history must not grow.
  user.Drag(from, from + ui::Point(0, 40));
  EXPECT_EQ(Synth().History().Count(), before) << "a drag that changed nothing records nothing";
}

TEST_F(RouteTable, AnEditThatCanChangeNothingRecordsNoUndoStep) {
  kvmoddrag::PluginModulation modulation(Synth());
  // The row model is called directly, because a click in the table can hardly name a route that
  // does not exist.
  editor::RouteRows rows(&modulation, nullptr, nullptr);
  const int steps = Synth().History().Count();
  rows.ClearRoutes();
  EXPECT_EQ(Synth().History().Count(), steps) << "a clear of an empty matrix";
  Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.5f);
  const int withRoute = Synth().History().Count();
  // With one route only index 0 is valid. These are the index below it, the first one past the end
  // and one well past it.
  for (const int stale : {-1, 1, 5}) {
    rows.SetAmount(stale, 0.2f);
    rows.SetSource(stale, ModSourceId::Lfo2);
    rows.SetBipolar(stale, true);
    rows.SetRemap(stale, 3);
    rows.ToggleDisabled(stale);
    rows.SetDepth(stale, ModSourceId::ModWheel, 0.5f);
    rows.Delete({.routeIndex = stale});
  }
  EXPECT_EQ(Synth().History().Count(), withRoute) << "edits of a route that is not there";
  EXPECT_EQ(Routes().ModRouteCount(), 1);
  EXPECT_EQ(Routes().GetModRoute(0).amount, 0.5f);
  // A valid edit comes last to show that the count does move when something changes; without it
  // the checks above would also pass if edits never recorded anything.
  rows.SetAmount(0, 0.2f);
  EXPECT_EQ(Synth().History().Count(), withRoute + 1);
  EXPECT_EQ(Routes().GetModRoute(0).amount, 0.2f);
}

TEST_F(RouteTable, TheCellsOfARowToggleWhatTheyShowAndOnlyWhereItMeansSomething) {
  // Row 1 holds the route on which bipolar and stereo have no meaning, row 2 one on which stereo
  // does, so the same click is seen both refused and obeyed.
  Routes().AddMatrixSlot(ModSourceId::Keytrack, ModDestId::Pitch, 0.5f);
  Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.5f);
  user.Frame();
  user.Click(Cell(1, &G::Cells::bipolar));
  user.Click(Cell(1, &G::Cells::stereo));
  EXPECT_FALSE(Routes().GetModRoute(0).bipolar) << "Keytrack is bipolar already";
  EXPECT_FALSE(Routes().GetModRoute(0).stereo) << "pitch has no stereo";
  user.Click(Cell(2, &G::Cells::stereo));
  EXPECT_TRUE(Routes().GetModRoute(1).stereo);

  // A new route goes through no curve, so the first click chooses curve 0 and the second curve 1.
  // A double click takes the curve away again.
  user.Click(Cell(2, &G::Cells::remap));
  user.Click(Cell(2, &G::Cells::remap));
  EXPECT_EQ(Routes().GetModRoute(1).remap, 1);
  user.DoubleClick(Cell(2, &G::Cells::remap));
  EXPECT_EQ(Routes().GetModRoute(1).remap, kNoRemap);

  user.Click(Cell(2, &G::Cells::number));
  EXPECT_TRUE(Routes().GetModRoute(1).disabled);
  user.Click(Cell(2, &G::Cells::number));
  EXPECT_FALSE(Routes().GetModRoute(1).disabled);

  // Choosing a depth amount has to leave a depth source as well, here LFO 1, which is also the
  // route's own source.
  user.RightClick(Cell(2, &G::Cells::amount));
  user.ChooseMenuItem({"Depth Amount +50%"});
  EXPECT_EQ(Routes().GetModRoute(1).depthSource, ModSourceId::Lfo1);
  EXPECT_FLOAT_EQ(Routes().GetModRoute(1).depthAmount, 0.5f);

  // Removing route 0 moves the LFO route from index 1 to index 0, and so from row 2 to row 1.
  user.Click(Cell(1, &G::Cells::remove));
  ASSERT_EQ(Routes().ModRouteCount(), 1);
  EXPECT_EQ(Routes().GetModRoute(0).source, ModSourceId::Lfo1);
  user.Frame();
  // Row 0 is no entry in the route list but a switch parameter, so its cross turns the parameter
  // off and does not delete a route.
  user.Click(Cell(0, &G::Cells::remove));
  EXPECT_LT(Synth().Params().Get(kOsc1FiltBind), 0.5) << "the bind's cross switches it off";
}

TEST_F(RouteTable, ASavedMatrixComesBackAfterClearAllAndABadFileOrFolderChangesNothing) {
  test::TempFolder folder;
  Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.4f);
  // A second route with a negative amount lets the reload check the order and the sign as well as
  // the count.
  Routes().AddMatrixSlot(ModSourceId::ModWheel, ModDestId::Pitch, -0.3f);
  user.Frame();
  user.Click(Button(G::SaveMatrix));
  ASSERT_TRUE(user.OpenChooser());
  user.ChoosePath(folder / "Mine.kvmx");
  EXPECT_EQ(user.MessageText(), "");
  user.Click(Button(G::SaveMatrix));
  // "blocker" is a plain file, so no file can be created beneath it and the save must fail on the
  // path alone.
  user.ChoosePath(folder.Write("blocker", "a file, not a folder") + "/Mine.kvmx");
  EXPECT_EQ(user.MessageText(), "Unable to save the matrix file.");
  user.AnswerMessage(ui::Answer::Ok);

  // The list is emptied first, so the two routes found after loading can only have come from the
  // file.
  user.Click(Button(G::ClearAll));
  EXPECT_EQ(Routes().ModRouteCount(), 0);
  user.Click(Button(G::LoadMatrix));
  user.ChoosePath(folder / "Mine.kvmx");
  ASSERT_EQ(Routes().ModRouteCount(), 2);
  EXPECT_FLOAT_EQ(Routes().GetModRoute(1).amount, -0.3f);

  user.Click(Button(G::LoadMatrix));
  user.ChoosePath(folder.Write("Bad.kvmx", "not a matrix"));
  EXPECT_EQ(user.MessageText(), "Unable to load: corrupted or incompatible file.");
  user.AnswerMessage(ui::Answer::Ok);
  // A refused file must leave the routes in place, so loading may not clear the matrix before it
  // knows that the data is good.
  EXPECT_EQ(Routes().ModRouteCount(), 2);
}

TEST_F(RouteTable, TheRouteAfterTheLastASoundCanKeepIsRefusedWithAMessage) {
  // Fills the list to its limit directly, so that the click on the button is the first attempt to
  // go past it.
  for (int i = 0; i < kMaxModRoutes; ++i) Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Pitch, 0);
  user.Frame();
  user.Click(Button(G::AddRoute));
  EXPECT_EQ(Routes().ModRouteCount(), kMaxModRoutes);
  // Only the number is looked for, so the rest of the message may be reworded without breaking the
  // test.
  EXPECT_NE(user.MessageText().find("1024"), std::string::npos);
}

TEST_F(RouteTable, TheRemapCellDrawsTheCurveThatTheRouteNames) {
  Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Pitch, 0.5f);
  Routes().SetMatrixSlotRemap(0, 3);
  // The sound's curve is changed behind the editor's back; the table has to notice and build its
  // lookup table for curve 3 again.
  Synth().Sound().Matrix().EditDrawn([](DrawnSources& drawn) {
    const std::vector<CurvePoint> low{{0, 0}, {0.5f, 0.1f}, {1, 1}};
    drawn.remapCurves[3].Set(low);
  });
  user.Wait(600);
  ASSERT_NE(list->Tables().Find(3), nullptr);
  // Halfway along, a straight line between the ends would read 0.5. The point drawn at (0.5, 0.1)
  // pulls it down to 0.1, so a table built before the edit would fail here.
  EXPECT_NEAR(InterpolateTable128(*list->Tables().Find(3), 0.5f), 0.1f, 0.02f);
}

TEST_F(RouteTable, ManyRoutesScrollByWheelAndThumbToTheLastRow) {
  for (int i = 0; i < 120; ++i) Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Pitch, 0);
  user.Frame();
  const G g = list->Geometry();
  ASSERT_TRUE(g.HasScrollbar());
  user.Wheel(list->Bounds().Centre(), -1);
  EXPECT_FLOAT_EQ(list->Scroll(), 72);
  // The drag ends 50 units below the list, farther than the thumb can go, so the scroll must stop
  // at its maximum.
  user.Drag(g.Thumb().Centre(), {g.Thumb().CentreX(), list->Bounds().bottom + 50});
  EXPECT_FLOAT_EQ(list->Scroll(), g.MaxScroll());
  // Rows are placed according to the scroll, so the geometry is read again; the copy in `g` dates
  // from before the wheel turned.
  const G end = list->Geometry();
  EXPECT_LE(end.RowRect(end.rows - 1).bottom, list->Bounds().bottom);
}

TEST_F(RouteTable, MoreRoutesThanEachVoiceEvaluatesAreNamedInTheHeader) {
  ASSERT_TRUE(list && list->IsVisible());
  const auto amberInWarning = [&] {
    const ui::Image shot = user.Screenshot();
    // Screenshot pixels per scene unit. The loops step in scene units and scale only when they
    // read a pixel, so the counts do not depend on the size of the screenshot.
    const float scale = static_cast<float>(shot.width) / editor->GetScene().Bounds().Width();
    const ui::Rect b = list->Bounds();
    int amber = 0;
    for (float y = b.top + 4; y < b.top + 22; y += 1)
      for (float x = b.right - 330; x < b.right - 136; x += 1) {
        const ui::Color pixel = shot.At(static_cast<int>(x * scale), static_cast<int>(y * scale));
        // A pixel counts as amber when red is high, green is in the middle and blue is low, a
        // range wide enough to take in softened edges of the letters.
        amber += pixel.r > 180 && pixel.g > 120 && pixel.g < 200 && pixel.b < 130;
      }
    return amber;
  };
  for (int i = 0; i < 97; ++i) Routes().AddMatrixSlot(ModSourceId::Velocity, ModDestId::Filter1Cutoff, 0.01f);
  // The engine renders before the frame, so that the header speaks of the routes now in the list.
  // The same is done after the clear, to see the warning go.
  host.Render(480);
  user.Frame();
  EXPECT_GT(amberInWarning(), 20);
  Routes().ClearMatrix();
  host.Render(480);
  user.Frame();
  EXPECT_EQ(amberInWarning(), 0);
}

TEST_F(RouteTable, TheNumberOfASoundingRouteGlowsWithItsSource) {
  ASSERT_TRUE(list && list->IsVisible());
  Routes().AddMatrixSlot(ModSourceId::ModWheel, ModDestId::Filter1Cutoff, 0.5f);
  host.NoteOn(60);  // the numbers move only while the instrument sounds
  // The glow's pixels around the number of the route's row, as bright as its source swings.
  const auto glow = [&](int wheel) {
    // The wheel moves, the engine renders and the editor is given time to follow, in that order; a
    // screenshot taken sooner could show the glow of the previous position.
    host.Controller(1, wheel);
    host.Render(4800);
    user.Wait(300);
    const ui::Image shot = user.Screenshot();
    const float scale = static_cast<float>(shot.width) / editor->GetScene().Bounds().Width();
    const ui::Rect number = list->Geometry().RowCells(1).number;
    int lit = 0;
    for (float y = number.top; y < number.bottom; y += 1)
      for (float x = number.left; x < number.right; x += 1)
        lit += shot.At(static_cast<int>(x * scale), static_cast<int>(y * scale)).g > 60;
    return lit;
  };
  // Declarators are evaluated from left to right, so the wheel is measured at 0 before it goes to
  // 127. The silent check below relies on 127 being the last position shown.
  const int resting = glow(0), swung = glow(127);
  EXPECT_GT(swung, resting + 20) << resting;
  host.NoteOff(60);
  host.Render(48000);
  // The wheel does go back to 0 here, but with no note sounding the number keeps the look it had
  // at 127, so the count must equal `swung` and not `resting`.
  EXPECT_EQ(glow(0), swung) << "a silent instrument keeps the numbers still";
}

TEST_F(RouteTable, TheAmountStaysReadableWhereItsBarCoversIt) {
  ASSERT_TRUE(list && list->IsVisible());
  Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0);
  // The bar grows from the cell's centre to the side of the amount's sign; its value, "+0.45", stands in light ink on
  // the dark half beside it, and nothing is written over the bar.
  for (const float amount : {0.45f, 0.9f, -0.5f}) {
    Routes().SetMatrixSlotRouting(0, ModSourceId::Lfo1, ModDestId::Filter1Cutoff, amount);
    host.Render(480);
    user.Frame();
    const ui::Image shot = user.Screenshot();
    const float scale = static_cast<float>(shot.width) / editor->GetScene().Bounds().Width();
    const ui::Rect cell = list->Geometry().RowCells(1).amount;
    // Mirrors the horizontal offset so that positive offsets point towards the bar whichever sign
    // the amount has: with -0.5, an offset of 10 is read 10 units left of the centre.
    const float side = amount > 0 ? 1 : -1;
    const auto count = [&](float from, float to, auto&& test) {
      int n = 0;
      for (float y = cell.CentreY() - 4; y < cell.CentreY() + 4; y += 1)
        for (float x = from; x < to; x += 1) {
          const ui::Color pixel =
              shot.At(static_cast<int>((cell.CentreX() + side * x) * scale), static_cast<int>(y * scale));
          n += test(pixel.r + pixel.g + pixel.b);
        }
      return n;
    };
    // The two tests leave a gap: a channel sum above 360 is light, one below 270 is dark, and
    // anything between counts as neither, so blended pixels do not tip the result.
    const auto light = [](int sum) { return sum > 3 * 120; };
    const auto dark = [](int sum) { return sum < 3 * 90; };
    // The area is 28 units wide and 8 high, 224 samples in all, of which more than 150 must be
    // light. It starts 2 units from the centre to keep clear of the middle of the cell.
    EXPECT_GT(count(2, 30, light), 150) << amount << ": the bar is there";
    EXPECT_EQ(count(2, 30, dark), 0) << amount << ": and no figure darkens it";
    // The opposite half, 2 units in from both its ends. Figures are thin, so a few light samples
    // are enough.
    EXPECT_GT(count(-cell.Width() / 2 + 2, -2, light), 12) << amount << ": the figures stand beside it";
  }
}

TEST_F(RouteTable, TheCellsTakeTheSkinsColours) {
  ASSERT_TRUE(list && list->IsVisible());
  Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.5f);
  host.Render(480);
  // The amount cell's left half, clear of the bar and of its value.
  const auto ground = [&] {
    user.Frame();
    const ui::Image shot = user.Screenshot();
    const float scale = static_cast<float>(shot.width) / editor->GetScene().Bounds().Width();
    const ui::Rect cell = list->Geometry().RowCells(1).amount;
    return shot.At(static_cast<int>((cell.left + 6) * scale), static_cast<int>(cell.CentreY() * scale));
  };
  // The default ground leans towards blue, so the red skin below reverses the order of the
  // channels and cannot be mistaken for it.
  const ui::Color unskinned = ground();
  EXPECT_LT(unskinned.r, unskinned.b) << unskinned.ToHex();
  // 0x803020 has red 128 and blue 32, far enough apart that the margin of 20 holds even if the
  // cell is drawn somewhat differently from the plain colour.
  editor->Context().SetPalette(editor::Palette(editor::LookSettings{.skin = {{editor::SkinRole::Display, 0x803020}}}));
  list->SetDirty();
  const ui::Color skinned = ground();
  EXPECT_GT(skinned.r, skinned.b + 20) << skinned.ToHex();
}

// A route's look of polarity follows its source: a sound restored with the same routes but LFO 1 unipolar, then the
// host turning it back to bipolar, light the table's polarity switch and the rail's "±" or grey and strike them, as the
// window drawn whole shows them.
TEST_F(RouteTable, TheRoutesShowTheirSourcesPolarityThatANewSoundOrTheHostTurns) {
  constexpr double kBipolar = 0, kUnipolar = 1;
  // Of no amount, so that no live value moves the views meanwhile.
  Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0);
  Routes().SetMatrixSlotShape(0, true, 0, false);
  // The engine renders first so that the host's change can arrive, then a few frames let the views
  // notice it and repaint.
  const auto frames = [&] {
    host.Render(480);
    for (int i = 0; i < 3; ++i) user.Frame();
  };
  host.Set(kLfoIds.polarity[0], kUnipolar);
  frames();
  // Saved while LFO 1 is unipolar and then turned back, so that restoring it changes only the
  // polarity of the source while the route stays the same.
  const Bytes unipolarSound = host.Save();
  host.Set(kLfoIds.polarity[0], kBipolar);
  frames();
  const struct {
    PageKind page;
    const char* view;
    // A function and not a rectangle, because the bounds are wanted only once the view's page has
    // been shown.
    std::function<ui::Rect()> bounds;
  } views[] = {{PageKind::Matrix, "the table", [&] { return list->Bounds(); }},
               {PageKind::Voice, "the rail", [&] {
                  // The scene may hold more than one rail, so the visible one is taken. An empty
                  // rectangle means none was found, which the loop asserts against.
                  for (const editor::RoutingRail* rail : editor->GetScene().Root().All<editor::RoutingRail>())
                    if (rail->IsVisible()) return rail->Bounds();
                  return ui::Rect{};
                }}};
  for (const auto& v : views) {
    editor->Controls().pages.Show(editor::PageIndex(v.page));
    frames();
    const ui::Rect view = v.bounds();
    ASSERT_FALSE(view.IsEmpty()) << v.view;
    (void)user.Screenshot();
    ASSERT_TRUE(host.Restore(unipolarSound));
    frames();
    EXPECT_EQ(Routes().GetModRoute(0).source, ModSourceId::Lfo1);
    // Compares what the repaints have left on screen with the same area drawn afresh. A row not
    // marked when its source's polarity turned would show up as differing pixels.
    EXPECT_EQ(user.PixelsOffDrawnWhole(view, 1), 0) << v.view << ": a sound with LFO 1 unipolar";
    // Besides being the second case, this leaves LFO 1 bipolar, so the next view starts from the
    // same state as this one.
    host.Set(kLfoIds.polarity[0], kBipolar);
    frames();
    EXPECT_EQ(user.PixelsOffDrawnWhole(view, 1), 0) << v.view << ": the host turned LFO 1 bipolar";
  }
}

TEST(RouteAmountText, ReadsTheAmountWithItsSignAndAPointInEveryLocale) {
  // 227 is one of the trigger destinations, which say whether the amount is enough to fire.
  const struct {
    float amount;
    int destination;
    ModSourceId depth;
    const char* text;
  } cases[] = {{0.45f, 2, ModSourceId::Off, "+0.45"},
               {-0.5f, 2, ModSourceId::Off, "-0.50"},
               {-0.003f, 2, ModSourceId::Off, "+0.00"},
               {0, 2, ModSourceId::Off, "+0.00"},
               {0.3f, 2, ModSourceId::Lfo2, "dyn +0.30"},
               {0.3f, 227, ModSourceId::Off, "+0.30  TRIG"},
               {0.1f, 227, ModSourceId::Off, "+0.10  ALONE <0.25"}};
  for (const char* locale : {"de_DE.UTF-8", "C"}) {
    // A locale that is not installed makes `setlocale` return null, and its pass is skipped. The
    // German one writes a decimal comma, which would show in the text if the number were formatted
    // by locale.
    if (!std::setlocale(LC_NUMERIC, locale)) continue;
    for (const auto& c : cases) {
      const ModRoute route{.source = ModSourceId::Lfo1,
                           .destination = ModDestFromIndex(c.destination),
                           .amount = c.amount,
                           .depthSource = c.depth};
      EXPECT_EQ(RouteList::AmountText(route), c.text) << c.amount << " " << locale;
    }
  }
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace

namespace {

/// The paths of every entry that a menu and its submenus offer to choose.
void EntryPaths(const ui::Menu& menu, std::vector<std::string> prefix, std::vector<std::vector<std::string>>& paths) {
  for (const ui::MenuItem& item : menu.items) {
    // Each item extends its own copy of the prefix, so the names of one submenu do not leak into
    // the paths of the next.
    std::vector<std::string> path = prefix;
    path.push_back(item.text);
    if (item.kind == ui::MenuItem::Kind::Submenu)
      EntryPaths(item.submenu, path, paths);
    else if (item.kind == ui::MenuItem::Kind::Action && item.IsSelectable())
      paths.push_back(path);
  }
}

// Every source and every destination that a route's menus offer, chosen by the pointer: the route stores the one
// named, no two entries store one id, and a sound that holds each comes back in a new instance.
TEST_F(RouteTable, EveryEndpointChosenFromItsMenuIsStoredAndComesBackWithTheSound) {
  ASSERT_TRUE(list);
  user.Click(Button(G::AddRoute));
  ASSERT_EQ(Routes().ModRouteCount(), 1);
  user.Frame();
  std::vector<ModSourceId> sources;
  std::vector<ModDestId> destinations;
  // The first pass works through the source menu and the second through the destination menu, both
  // on the one route added above.
  for (const bool chooseDestination : {false, true}) {
    const auto cell = chooseDestination ? &G::Cells::destination : &G::Cells::source;
    user.Click(Cell(1, cell));
    ASSERT_NE(user.OpenMenu(), nullptr);
    std::vector<std::vector<std::string>> paths;
    // The paths are copied out as text, so they stay valid after Escape closes the menu they came
    // from.
    EntryPaths(*user.OpenMenu(), {}, paths);
    user.PressKey(ui::Key::Escape);
    std::map<int, std::string> entryOfId;
    for (const std::vector<std::string>& path : paths) {
      // Choosing an entry closes the menu, so it is opened again for each path.
      user.Click(Cell(1, cell));
      ASSERT_NE(user.OpenMenu(), nullptr);
      user.ChooseMenuItem(path);
      user.Frame();
      const ModRoute route = Routes().GetModRoute(0);
      const int id = chooseDestination ? Index(route.destination) : Index(route.source);
      const std::string stored = chooseDestination ? ModDestName(route.destination) : ModSourceName(route.source);
      EXPECT_EQ(stored, path.back()) << "the entry stores another endpoint";
      // One destination may stand in two sections under its one name.
      if (const auto [at, fresh] = entryOfId.insert({id, path.back()}); !fresh && at->second != path.back())
        ADD_FAILURE() << "\"" << at->second << "\" and \"" << path.back() << "\" both store " << id;
      if (chooseDestination)
        destinations.push_back(route.destination);
      else
        sources.push_back(route.source);
    }
    // A lower bound on distinct ids: if a menu came up empty or lost a section, the loop above
    // would have little to check and would pass unnoticed.
    EXPECT_GT(entryOfId.size(), chooseDestination ? 700u : 60u);
  }

  // One route a source and one a destination, saved with the sound and read into a new instance.
  Routes().ClearMatrix();
  // A destination that stands in two sections is in the list twice and gets two routes, which does
  // no harm as routes are compared by position.
  for (ModSourceId source : sources) Routes().AddMatrixSlot(source, ModDestId::Pitch, 0.25f);
  for (ModDestId destination : destinations) Routes().AddMatrixSlot(ModSourceId::Lfo1, destination, -0.5f);
  const std::vector<ModRoute> saved = Routes().CopyModRoutes();
  // Shows that no route was refused for lack of room, so each endpoint collected above really
  // takes part in the comparison.
  ASSERT_EQ(saved.size(), sources.size() + destinations.size());
  test::TestHost fresh(MakePlug);
  // A new instance has none of these routes, so whatever is found in it must have come through the
  // saved sound.
  ASSERT_TRUE(fresh.Restore(host.Save()));
  const std::vector<ModRoute> restored = fresh.Instance<Ostralune>().Engine().Inputs().routes.CopyModRoutes();
  // The sizes must agree before the loop, which uses one index for both lists and so also checks
  // that the order is kept.
  ASSERT_EQ(restored.size(), saved.size());
  for (size_t r = 0; r < saved.size(); ++r) {
    EXPECT_EQ(restored[r].source, saved[r].source) << ModSourceName(saved[r].source);
    EXPECT_EQ(restored[r].destination, saved[r].destination) << ModDestName(saved[r].destination);
  }
}

}  // namespace
