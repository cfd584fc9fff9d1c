/*
 * Drives the modulation chip with a simulated pointer and reads the outcome from the route list. A
 * press starts the drag state held in the editor context, a move finds the control under the
 * pointer, and a release turns that control's parameter into a destination and adds or re-enables
 * a route. Most tests use the fixture's own context with plain controls as targets, and one uses
 * the editor's own context with a real knob. The rest cover the hooks and live values that the
 * same context offers to displays.
 */
#include "editor/modulation/drag_to_modulate.h"

#include "editor/widgets/knob.h"
#include "modulation_rig.h"
#include "support/ui/ui_driver.h"
#include "ui/scene.h"

namespace {

using Rig = test::ModulationRig;
using enum ModSourceId;

/// A control that stands in for a knob, a label or a switch.
struct Spot : ui::Control {
  using Control::Control;
};

// The members are initialised in the order they stand in: the scene comes first because the
// driver, the chip and the knob are built from it. The chip and the knob are references to
// controls added under the scene's root.
struct Drag : Rig {
  ui::Scene& scene = editor.GetScene();
  test::UiDriver user{scene};
  editor::ModDragState& state = context.modDrag;
  std::vector<ModSourceId> cleared;
  kvmoddrag::KVModSource& chip = scene.Root().Add<kvmoddrag::KVModSource>(context, ui::Rect(10, 10, 40, 40), Lfo1, "L1",
                                                                          ui::Rgb(90, 200, 255), [this](ModSourceId s) {
                                                                            // The chip reports the source and this callback
                                                                            // removes the routes. The list lets a test see how
                                                                            // often it was called and with what.
                                                                            cleared.push_back(s);
                                                                            Routes().RemoveRoutesFromSource(s);
                                                                          });
  Spot& knob = scene.Root().Add<Spot>(ui::Rect(100, 100, 160, 160), kFilterCutoff);

  ui::Point OnKnob() const { return knob.Bounds().Centre(); }
};

TEST_F(Drag, ADropAddsOneRouteAndASecondChangesNothing) {
  user.Press(chip.Bounds().Centre());
  // The drag is active from the press on, before the pointer has moved.
  EXPECT_TRUE(state.active);
  EXPECT_EQ(state.source, Index(Lfo1));
  user.MoveTo(OnKnob());
  EXPECT_EQ(chip.DropTarget(), &knob);
  user.Release();
  EXPECT_FALSE(state.active);
  ASSERT_EQ(Routes().ModRouteCount(), 1);
  const ModRoute route = Routes().GetModRoute(0);
  EXPECT_EQ(route.source, Lfo1);
  EXPECT_EQ(route.destination, ModDestId::Filter1Cutoff);
  EXPECT_EQ(route.amount, editor::kDroppedRouteAmount);

  // The route from the first drop is in slot 0, as the matrix was empty. It is given another
  // amount and switched off, so that a drop which re-enables it can be told from one that writes
  // the default amount again.
  Routes().SetMatrixSlotRouting(0, Lfo1, ModDestId::Filter1Cutoff, -0.3f);
  Routes().SetMatrixSlotDisabled(0, true);
  // The first of these drags switches the route back on, and the second finds it on and leaves it
  // alone. Neither adds a second route for the same source and destination.
  user.Drag(chip.Bounds().Centre(), OnKnob());
  user.Drag(chip.Bounds().Centre(), OnKnob());
  ASSERT_EQ(Routes().ModRouteCount(), 1);
  EXPECT_FALSE(Routes().GetModRoute(0).disabled);
  EXPECT_EQ(Routes().GetModRoute(0).amount, -0.3f) << "re-enabled as it was";
}

// The editor's own window, not a second context beside it: a chip dropped on a knob and the knob's menu reach the
// plug-in.
TEST_F(Rig, InTheEditorsWindowADropAndTheKnobsMenuReachThePlugin) {
  ui::Scene& scene = editor.GetScene();
  editor::EditorContext& own = editor.Context();
  auto& knob = scene.Root().Add<editor::Knob>(own, ui::Rect::Sized(300, 300, 60, 60), kFilterCutoff, "Cutoff");
  auto& chip = scene.Root().Add<kvmoddrag::KVModSource>(own, ui::Rect::Sized(200, 300, 30, 30), Lfo1, "L1",
                                                        ui::Rgb(90, 200, 255), nullptr);
  test::UiDriver user{scene};
  user.Drag(chip.Bounds().Centre(), knob.Bounds().Centre());
  ASSERT_EQ(Routes().ModRouteCount(), 1);
  EXPECT_EQ(Routes().GetModRoute(0).source, Lfo1);
  EXPECT_EQ(Routes().GetModRoute(0).destination, ModDestId::Filter1Cutoff);
  EXPECT_FALSE(own.modDrag.active);

  user.RightClick(knob.Bounds().Centre());
  ASSERT_TRUE(scene.TopPopup()) << "the knob's menu opens";
  user.ChooseMenuItem({"MIDI Learn"});
  EXPECT_EQ(Learn().ArmedTarget(), kFilterCutoff);

  // The menu is opened anew for each step because its entries follow the state: "Cancel MIDI
  // Learn" is chosen once the parameter is armed.
  user.RightClick(knob.Bounds().Centre());
  user.ChooseMenuItem({"Cancel MIDI Learn"});
  EXPECT_EQ(Learn().ArmedTarget(), kNoLearnTarget);

  user.RightClick(knob.Bounds().Centre());
  user.ChooseMenuItem({"Remove All Modulation"});
  EXPECT_EQ(Routes().ModRouteCount(), 0);
}

TEST_F(Drag, WhatLiesAboveTheKnobDecidesWhetherTheDropReachesIt) {
  // A cover stops the drop only if it is a live control with a parameter that cannot be modulated.
  // Without a parameter, disabled or greyed, it lets the drop through to the knob below.
  const struct {
    const char* what;
    int param;
    bool disabled, greyed;
    int routes;
  } cases[] = {{"a label", ui::kNoParam, false, false, 1},
               {"a switch that cannot be modulated", kOsc1On, false, false, 0},
               {"a disabled switch", kOsc1On, true, false, 1},
               {"a greyed switch", kOsc1On, false, true, 1},
               {"a greyed knob that could take the source", kFilterRes, false, true, 1}};
  for (const auto& c : cases) {
    // Each case starts from an empty matrix, since a route left by the one before would be reused
    // and counted.
    Routes().ClearMatrix();
    // The cover is added after the knob and reaches 10 pixels past it on every side, so the
    // pointer meets the cover first.
    Spot& cover = scene.Root().Add<Spot>(ui::Rect(90, 90, 170, 170), c.param);
    cover.SetDisabled(c.disabled);
    cover.SetInactive(c.greyed);
    user.Drag(chip.Bounds().Centre(), OnKnob());
    EXPECT_EQ(Routes().ModRouteCount(), c.routes) << c.what;
    // The count alone would not show where the drop landed: the greyed resonance knob could also
    // have taken one route.
    if (c.routes == 1) {
      EXPECT_EQ(Routes().GetModRoute(0).destination, ModDestId::Filter1Cutoff) << c.what;
    }
    cover.Remove();
    user.Frame();
  }
  Routes().ClearMatrix();
  editor.Controls().pages.VoicePage().SetHidden(true);  // its knobs are no empty space
  user.Drag(chip.Bounds().Centre(), {300, 300});
  EXPECT_EQ(Routes().ModRouteCount(), 0) << "empty space";
  EXPECT_FALSE(state.active);
}

TEST_F(Drag, ARightClickRemovesEveryRouteFromTheSource) {
  Routes().AddMatrixSlot(Lfo1, ModDestId::Pitch, 0.2f);
  // A disabled route from the source has to go as well, while the route of another source into the
  // same destination stays.
  const int off = Routes().AddMatrixSlot(Lfo1, ModDestId::Pan, 0.2f);
  Routes().SetMatrixSlotDisabled(off, true);
  Routes().AddMatrixSlot(Lfo2, ModDestId::Pan, 0.2f);
  user.RightClick(chip.Bounds().Centre());
  EXPECT_EQ(cleared, std::vector<ModSourceId>{Lfo1});
  ASSERT_EQ(Routes().ModRouteCount(), 1);
  EXPECT_EQ(Routes().GetModRoute(0).source, Lfo2);
  EXPECT_FALSE(state.active);
}

TEST_F(Drag, TheHooksOpenTheMenuOfAParameterAndPaceDisplays) {
  Routes().AddMatrixSlot(Lfo2, ModDestId::Filter1Cutoff, -0.4f);
  context.Hooks().OpenContextMenu(knob, kFilterCutoff, OnKnob());
  ASSERT_NE(user.OpenMenu(), nullptr);
  user.Screenshot("knob_context_menu");
  EXPECT_EQ(user.OpenMenu()->items.front().text, "Modulate with");
  user.ChooseMenuItem({"LFO", "LFO 5"});
  ASSERT_EQ(Routes().ModRouteCount(), 2);
  EXPECT_EQ(Routes().GetModRoute(1).source, Lfo5);

  // The first call is due and starts the wait, so a second call at the same moment has to be
  // refused.
  EXPECT_TRUE(context.Hooks().AnimTickDue(knob, 33));
  EXPECT_FALSE(context.Hooks().AnimTickDue(knob, 33));
  ui::Rect cover(0, 130, 2000, 2000);
  // The hook sees the cover by reference, so moving its top edge below changes the answer without
  // setting the hook again. It is cleared before the rectangle goes out of scope.
  hooks.overlaysCover = [&](const ui::Rect& area) { return cover.Contains(area); };
  EXPECT_FALSE(context.Hooks().IsCoveredByOverlay(knob)) << "half of it is in sight";
  // With its top at 90 the cover holds the whole knob, 100 to 160. The chip ends at 40 and stays
  // in sight.
  cover.top = 90;
  user.Wait(40);
  EXPECT_TRUE(context.Hooks().IsCoveredByOverlay(knob));
  EXPECT_TRUE(context.Hooks().AnimTickDue(knob, 33)) << "slowly, beneath the cover";
  user.Wait(40);
  // 40 ms would satisfy the 33 asked for, but a covered control is paced more slowly. Once the
  // cover is gone the same 40 ms are enough, so the refused call did not restart the wait.
  EXPECT_FALSE(context.Hooks().AnimTickDue(knob, 33));
  EXPECT_FALSE(context.Hooks().IsCoveredByOverlay(chip));
  hooks.overlaysCover = nullptr;
  EXPECT_TRUE(context.Hooks().AnimTickDue(knob, 33));
}

TEST_F(Drag, TheWindowSeesTheSynthesizersDestinationsTempoAndMacros) {
  editor::LiveValues& live = context.Live();
  EXPECT_EQ(live.ModDestFor(kFilterCutoff), Index(ModDestId::Filter1Cutoff));
  // A parameter that cannot be modulated gives destination 0, and a destination index far out of
  // range reads as no modulation.
  EXPECT_EQ(live.ModDestFor(kOsc1On), 0);
  EXPECT_EQ(live.Modulation(Index(ModDestId::Filter1Cutoff)).depth, 0);
  EXPECT_EQ(live.Modulation(100000).depth, 0);
  EXPECT_NEAR(live.SyncDivisionSeconds(0), 1, 1e-9);
  EXPECT_FALSE(live.EngineAudible()) << "nothing renders";
  EXPECT_FALSE(live.IsSwitchedBipolar(kMove));
  // The switch is a parameter of its own, and it changes the polarity of its own macro only:
  // kAttack still reads as unipolar.
  ParamsOf(editor).Edit(kMacro4Bipolar, 1);
  EXPECT_TRUE(live.IsSwitchedBipolar(kMove));
  EXPECT_FALSE(live.IsSwitchedBipolar(kAttack));
}

TEST_F(Drag, TheChipIsDrawnOnlyWhenItHasRoom) {
  // This chip is 60 wide but 9 high, so its height alone keeps it from being drawn.
  auto& small = scene.Root().Add<kvmoddrag::KVModSource>(context, ui::Rect(200, 10, 260, 19), Lfo2, "L2",
                                                         ui::Rgb(255, 0, 0), nullptr);
  const ui::Image image = user.Screenshot("mod_source_chips");
  // The first point lies near the top edge of the large chip, the second in the middle of the
  // small one.
  EXPECT_NE(image.At(25, 13).ToHex(), image.At(230, 14).ToHex()) << "the large chip's ring shows";
  // Between the chip and the header's vectoroscope.
  const ui::Color ground = image.At(268, 14);
  EXPECT_EQ(image.At(230, 14), ground) << "a chip under 10 pixels draws nothing";
  (void)small;
}

}  // namespace
