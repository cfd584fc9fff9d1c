/*
 * Holds a note in a hosted synth, changes its modulation routes with simulated mouse input or
 * straight in the route list, and judges the result by the pitch heard. The host and the editor
 * work on the same synth instance, so a click in the window shapes the audio rendered next. Later
 * pitches are compared with earlier ones by ratio, which keeps the limits independent of the exact
 * tuning.
 */
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/routing/remap_editor.h"
#include "editor/routing/route_list.h"
#include "model/routes/mod_dests.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/temp_folder.h"
#include "support/ui/ui_driver.h"
#include "ui/dialogs/menu.h"

namespace {

using G = editor::RouteListGeometry;

// Searches depth first and returns the labels from the outermost submenu down to the action: "X"
// inside submenu "A" gives {"A", "X"}. An empty path means not found; of equal labels, the first
// in menu order wins.
std::vector<std::string> PathTo(const ui::Menu& menu, const std::string& text) {
  for (const ui::MenuItem& item : menu.items) {
    if (item.kind == ui::MenuItem::Kind::Action && item.text == text) return {text};
    if (item.kind != ui::MenuItem::Kind::Submenu) continue;
    if (std::vector<std::string> path = PathTo(item.submenu, text); !path.empty()) {
      path.insert(path.begin(), item.text);
      return path;
    }
  }
  return {};
}

/// Rising zero crossings per second: the pitch of the held note, near enough to compare.
double Crossings(const test::Signal& signal) {
  int count = 0;
  // Zero counts as positive, so -1, 0, 1 is one crossing, not two.
  for (size_t i = 1; i < signal.size(); ++i) count += signal[i - 1] < 0 && signal[i] >= 0;
  return count;
}

class RouteSound : public test::LibraryFixture {
 protected:
  RouteSound() {
    editor->Controls().pages.Show(editor::PageIndex(editor::PageKind::Matrix));
    user.Frame();
    list = editor->GetScene().Root().All<editor::RouteList>().front();
    remap = editor->GetScene().Root().All<editor::RemapEditor>().front();
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  ModRouteList& Routes() { return Synth().Engine().Inputs().routes; }
  /// The held note's crossings over the second after a short settling time.
  double Heard() {
    host.Render(4800);
    return Crossings(host.RenderSeconds(1).left);
  }
  void Choose(int row, bool destination, const std::string& text) {
    const G::Cells cells = list->Geometry().RowCells(row);
    user.Click((destination ? cells.destination : cells.source).Centre());
    // A failure here returns from Choose alone: the test is marked failed, but its caller runs on.
    ASSERT_NE(user.OpenMenu(), nullptr);
    user.ChooseMenuItem(PathTo(*user.OpenMenu(), text));
    user.Frame();
  }

  // The order matters: the editor is built on the host's synth and the driver on the editor's
  // scene, and destruction runs the other way round.
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
  editor::RouteList* list = nullptr;
  editor::RemapEditor* remap = nullptr;
};

TEST_F(RouteSound, ARouteMadeInTheTableBendsTheNoteItsRemapCurveBendsTheRouteAndClearAndLoadAreHeard) {
  host.NoteOn(57);
  // The wheel is already up when the plain pitch is taken, so the route is what differs
  // afterwards.
  host.Controller(1, 64);
  const double plain = Heard();
  // Rules out silence, with which the closeness checks below could pass as 0 against 0.
  ASSERT_GT(plain, 100);

  user.Click(list->Geometry().ButtonRect(G::AddRoute).Centre());
  user.Frame();
  Choose(1, false, ModSourceName(ModSourceId::ModWheel));
  Choose(1, true, ModDestName(ModDestId::Pitch));
  const ui::Point amount = list->Geometry().RowCells(1).amount.Centre();
  user.Drag(amount, amount + ui::Point(40, 0));
  ASSERT_NEAR(Routes().GetModRoute(0).amount, 0.3f, 1e-4f);
  const double routed = Heard();
  // A factor of 1.03 is about half a semitone: 220 crossings would have to become at least 227.
  EXPECT_GT(routed, plain * 1.03) << "the mod wheel raises the pitch";

  // Curve A bent low ("Up") and given to the route: half the wheel does less.
  user.Click(remap->Geometry().Preset(2).Centre());
  user.Click(list->Geometry().RowCells(1).remap.Centre());
  ASSERT_EQ(Routes().GetModRoute(0).remap, 0);
  const double bent = Heard();
  // The bent curve must weaken the route without cancelling it, so the pitch has to land strictly
  // between the other two.
  EXPECT_LT(bent, routed * 0.99);
  EXPECT_GT(bent, plain * 1.005);

  test::TempFolder folder;
  user.Click(list->Geometry().ButtonRect(G::SaveMatrix).Centre());
  user.ChoosePath(folder / "Bend.kvmx");
  user.Click(list->Geometry().ButtonRect(G::ClearAll).Centre());
  // Clearing has to be heard before the load, or a load that did nothing would pass. The count is
  // whole and can shift by one with the phase of the note; at 220 crossings the tolerance of 0.5%
  // is 1.1, just enough for that.
  EXPECT_NEAR(Heard(), plain, plain * 0.005);
  user.Click(list->Geometry().ButtonRect(G::LoadMatrix).Centre());
  user.ChoosePath(folder / "Bend.kvmx");
  EXPECT_NEAR(Heard(), bent, bent * 0.005) << "the route and its curve come back";
}

TEST_F(RouteSound, AMacroDraggedOntoAPitchKnobMovesTheNoteWithTheMacro) {
  editor->Controls().pages.Show(editor::PageIndex(editor::PageKind::Voice));
  user.Frame();
  // Finds the first control of the parameter that is visible and has an area, passing over those
  // that are hidden or not laid out. Null means none is shown.
  const auto shown = [&](ParamId param) -> ui::Control* {
    for (ui::Control* control : editor->GetScene().Root().All())
      if (control->Param() == param && control->IsVisible() && !control->Bounds().IsEmpty()) return control;
    return nullptr;
  };
  ui::Control* macro = shown(kEnergy);
  ui::Control* semitones = shown(kOsc1Semi);
  ASSERT_NE(macro, nullptr);
  ASSERT_NE(semitones, nullptr);
  // Set before the reference is taken, so that the macro's own value is no part of the difference
  // the route makes.
  host.Set(kEnergy, 1);
  host.NoteOn(57);
  const double plain = Heard();
  ASSERT_GT(plain, 100);

  // The macro's label is its drag handle.
  user.Drag({macro->Bounds().CentreX(), macro->Bounds().top + 4}, semitones->Bounds().Centre());
  ASSERT_EQ(Routes().ModRouteCount(), 1);
  EXPECT_EQ(Routes().GetModRoute(0).destination, ModDestId::Osc1Pitch);
  const double routed = Heard();
  EXPECT_GT(routed, plain * 1.03) << "the macro at its top raises the note";
  host.Set(kEnergy, 0);
  EXPECT_NEAR(Heard(), plain, plain * 0.005) << "and at its bottom leaves it";
}

// A route's polarity switch means what the engine plays from its source: a macro whose bipolar switch is on gives
// -1..1 itself, so the route's switch would change nothing heard, and the table holds it off as it does for Keytrack.
TEST_F(RouteSound, ARoutesPolaritySwitchTakesAMacrosBipolarSwitchAsTheEngineDoes) {
  // At a quarter the two polarities pull opposite ways: unipolar gives 0.25, centred gives 2 *
  // 0.25 - 1 = -0.5, so the note goes from above its own pitch to below it.
  host.Set(kEnergy, 0.25);
  host.NoteOn(57);
  Routes().AddMatrixSlot(ModSourceId::Macro1, ModDestId::Pitch, 0.5f);
  user.Frame();
  const ui::Point polarity = list->Geometry().RowCells(1).bipolar.Centre();
  const double unipolar = Heard();
  ASSERT_GT(unipolar, 100);
  user.Click(polarity);
  ASSERT_TRUE(Routes().GetModRoute(0).bipolar);
  const double centred = Heard();
  EXPECT_LT(centred, unipolar * 0.97) << "centred, the macro at a quarter lowers the note";
  user.Click(polarity);
  ASSERT_FALSE(Routes().GetModRoute(0).bipolar);

  host.Set(kMacro1Bipolar, 1);
  user.Frame();
  const double bipolarMacro = Heard();
  // Written straight into the list, past the table that would hold the switch off, so this tests
  // the engine. Centring twice would turn -0.5 into -2. Below 500 crossings the tolerance of 0.2%
  // is less than one, so the counts must be equal.
  Routes().SetMatrixSlotShape(0, true, 0, false);
  EXPECT_NEAR(Heard(), bipolarMacro, bipolarMacro * 0.002) << "the engine centres no bipolar macro again";
  // Back to off first: a click that still toggled would turn the switch on and be caught.
  Routes().SetMatrixSlotShape(0, false, 0, false);
  user.Frame();
  user.Click(polarity);
  EXPECT_FALSE(Routes().GetModRoute(0).bipolar) << "the switch of a bipolar macro's route changes nothing heard";
  // A route that was centred takes a bipolar macro as its source uncentred, as it takes any bipolar source.
  Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Pitch, 0.5f);
  // Slot 1 of the list is row 2 of the table, as slot 0 is row 1.
  Routes().SetMatrixSlotShape(1, true, 0, false);
  user.Frame();
  Choose(2, false, ModSourceName(ModSourceId::Macro1));
  EXPECT_EQ(Routes().GetModRoute(1).source, ModSourceId::Macro1);
  EXPECT_FALSE(Routes().GetModRoute(1).bipolar);
}

}  // namespace
