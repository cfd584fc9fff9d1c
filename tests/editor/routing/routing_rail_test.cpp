/*
 * Puts a routing rail straight on the editor's root, works it with the mouse and reads the outcome
 * from the synth's route list and parameters. Changes made directly in the list are followed by a
 * frame before the rail is used again.
 */
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/pages/display_registry.h"
#include "editor/routing/routing_rail.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::RoutingRail;
using G = editor::RailGeometry;

class Rail : public test::LibraryFixture {
 protected:
  Rail() {
    ui::Control* made =
        editor::AddDisplay(editor->Context(), editor->GetScene().Root(), editor::DisplayKind::RoutingRail);
    // A failed cast leaves the pointer null for a test to assert on, as a constructor cannot use
    // fatal assertions.
    rail = dynamic_cast<RoutingRail*>(made);
    if (rail) rail->SetBounds({1300, 100, 1500, 600});
    user.Frame();
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  ModRouteList& Routes() { return Synth().Engine().Inputs().routes; }

  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
  RoutingRail* rail = nullptr;
};

// Row 0 is the default bind of oscillator 1 to filter 1.

TEST_F(Rail, PlusAddsARouteAndAVerticalDragSetsItsAmountAsOneStep) {
  ASSERT_NE(rail, nullptr);
  user.Click(rail->Geometry().Plus().Centre());
  ASSERT_EQ(Routes().ModRouteCount(), 1);
  // Gives the new route a known amount to drag from.
  Routes().SetMatrixSlotRouting(0, ModSourceId::Lfo1, ModDestId::Pitch, 0.5f);
  user.Frame();
  const ui::Point middle = rail->Geometry().Row(1).Centre();
  // A pixel is worth 0.006, upwards positive: 50 up takes 0.5 to 0.8, then 200 down takes 1.2 off
  // and gives -0.4. The last drag, 400 down, would reach -2.8 and stops at -1.
  user.Drag(middle, middle + ui::Point(0, -50));
  EXPECT_NEAR(Routes().GetModRoute(0).amount, 0.8f, 1e-4f);
  user.Drag(middle, middle + ui::Point(0, 200));
  EXPECT_NEAR(Routes().GetModRoute(0).amount, -0.4f, 1e-4f);
  user.Drag(middle, middle + ui::Point(0, 400));
  EXPECT_FLOAT_EQ(Routes().GetModRoute(0).amount, -1.0f);

  // A full list refuses the next route and says why.
  while (Routes().ModRouteCount() < kMaxModRoutes) Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Pitch, 0);
  user.Frame();
  user.Click(rail->Geometry().Plus().Centre());
  EXPECT_EQ(Routes().ModRouteCount(), kMaxModRoutes);
  // The limit is matched as literal text, so a change of kMaxModRoutes has to be followed here.
  EXPECT_NE(user.MessageText().find("1024"), std::string::npos);
}

TEST_F(Rail, TheRowMenuDeletesRoutesAndSwitchesBindsOff) {
  Routes().AddMatrixSlot(ModSourceId::Keytrack, ModDestId::Pitch, 0.5f);
  user.Frame();
  user.RightClick(rail->Geometry().Row(1).Centre());
  ASSERT_NE(user.OpenMenu(), nullptr);
  user.ChooseMenuItem({"Bipolar (source is already bipolar)"});
  // Keytrack is bipolar by itself, so choosing the item must leave the route's own flag off.
  EXPECT_FALSE(Routes().GetModRoute(0).bipolar);
  user.RightClick(rail->Geometry().Row(1).Centre());
  user.ChooseMenuItem({"Delete Route"});
  EXPECT_EQ(Routes().ModRouteCount(), 0);
  user.Frame();
  user.RightClick(rail->Geometry().Row(0).Centre());
  user.ChooseMenuItem({"Disable Bind"});
  // A bind is a parameter, not an entry of the route list, so it is switched off rather than
  // deleted.
  EXPECT_LT(Synth().Params().Get(kOsc1FiltBind), 0.5);
}

}  // namespace
