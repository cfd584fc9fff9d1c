/*
 * Feeds simulated mouse, wheel and keyboard input into a scene and checks who receives it and what
 * it does to bound parameters. A test adds controls under root, or a pop-up above them, then sends
 * input through user, or straight to scene.Input() when a press needs its own position or time.
 * Probe logs show which events reached a control, and params.log shows the order of gestures and
 * edits the host sees. These logs accumulate and are compared whole, so a stray or missing event
 * fails a test as surely as a wrong one.
 */
#include "rig.h"
#include "ui/dialogs/menu_popup.h"
#include "ui/resize_corner.h"

namespace ui {
namespace {

using Input = SceneTest;
constexpr Rect kBox(10, 10, 110, 110);
constexpr Point kInside(50, 50);

TEST_F(Input, TheTopmostControlThatTakesTheMouseIsHit) {
  auto& below = root.Add<Probe>(kBox);
  auto& page = root.Add<Group>(kBox);
  auto& above = page.Add<Probe>(kBox);
  EXPECT_EQ(scene.ControlAt(kInside), &above);

  // Each entry takes above out of the way when given true and restores it when given false, so
  // that the loop checks both directions.
  const std::function<void(bool)> waysOut[] = {
      [&](bool on) { above.SetHidden(on); },
      [&](bool on) { page.SetHidden(on); },
      [&](bool on) { page.SetDisabled(on); },
      [&](bool on) { above.SetIgnoresMouse(on); },
      [&](bool on) { above.SetBounds(on ? Rect() : kBox); },
      [&](bool on) {
        // The page stays a strip from y 10 to 15 after both calls, and clipping alone decides the
        // outcome: kInside at y 50 is outside the strip, yet a child there is still hit while the
        // page does not clip.
        page.SetBounds(kBox.TopStrip(5));
        page.SetClipsChildren(on);
      },
  };
  for (const auto& setOutOfTheWay : waysOut) {
    setOutOfTheWay(true);
    EXPECT_EQ(scene.ControlAt(kInside), &below);
    setOutOfTheWay(false);
    EXPECT_EQ(scene.ControlAt(kInside), &above);
  }
  // Below is a sibling of page, not of above, so raising it puts it over the page together with
  // the page's children.
  below.BringToFront();
  EXPECT_EQ(scene.ControlAt(kInside), &below);
}

TEST_F(Input, ShowingAPageLeavesItsHiddenChildrenHidden) {
  auto& page = root.Add<Group>();
  auto &shown = page.Add<Probe>(kBox), &hidden = page.Add<Probe>(kBox, 7);
  hidden.SetTag(3);
  hidden.SetHidden(true);
  page.SetHidden(true);
  EXPECT_FALSE(shown.IsVisible());
  // Showing the page must not touch the children's own hidden flags: shown was never hidden itself
  // and returns, while hidden stays away.
  page.SetHidden(false);
  EXPECT_TRUE(shown.IsVisible());
  EXPECT_FALSE(hidden.IsVisible());
  // Lookup by tag or parameter ignores visibility.
  EXPECT_EQ(scene.Find<Probe>(3), &hidden);
  EXPECT_EQ(root.FindByParam(7), &hidden);
  EXPECT_EQ(root.FindByParam(kNoParam), nullptr);
}

TEST_F(Input, APressIsOneGestureForEachBoundValueHoweverEditsNest) {
  auto& pad = root.Add<Probe>(kBox, 1);
  // Puts parameter 2 in the second value slot, read below as Value(1).
  pad.Bind(2, 1);
  pad.onDrag = [&](const MouseEvent&) {
    // Beyond the range on purpose: the value ends up as 1.0.
    pad.SetValueFromUser(2.0);
    // A separate gesture set edits a parameter whose gesture the press already holds, so no second
    // begin or end for 2 may appear in the log.
    GestureSet().Edit(scene, 2, 0.25);
  };
  EXPECT_FALSE(scene.Gestures().IsActive());
  user.Press(kInside);
  // Far outside the box, yet the pressed control still gets the drag.
  user.MoveTo({500, 300});
  EXPECT_TRUE(scene.Gestures().IsActive()) << "the window is busy while a press holds its gestures";
  user.Release();
  EXPECT_FALSE(scene.Gestures().IsActive());
  EXPECT_EQ(params.log, (Log{"begin 1", "begin 2", "edit 1", "edit 2", "end 1", "end 2"}));
  EXPECT_EQ(pad.Value(0), 1.0);
  EXPECT_EQ(pad.Value(1), 0.25);

  params.log.clear();
  // With no press to hold a gesture open, the reset brings its own begin and end.
  pad.ResetToDefault();
  EXPECT_EQ(params.log, (Log{"begin 1", "edit 1", "end 1"}));
}

TEST_F(Input, SmallDragsAddUpOnASteppedParameter) {
  params.steps[1] = 2;
  auto& knob = root.Add<Probe>(kBox, 1);
  knob.onDown = [&](const MouseEvent&) { knob.LockPointer(); };
  knob.onDrag = [&](const MouseEvent& event) { knob.SetValueFromUser(knob.Value() - event.delta.y * 0.01); };
  user.Press(kInside);
  // Thirty moves of one pixel up add 0.01 each, from 0 to 0.3. Were the knob to take the stepped
  // value back after each move, 0.01 would fall back to 0 and it would never leave the first step.
  for (int y = 49; y >= 20; --y) user.MoveTo(Point(50, y));
  EXPECT_NEAR(knob.Value(), 0.3, 1e-6);
  EXPECT_TRUE(user.desktop.pointerLocked);
  EXPECT_EQ(user.desktop.cursor, Cursor::Hidden);
  user.Release();
  // Once the press is over the knob shows the parameter's step: 0.3 is nearer to 0.5 than to 0.
  EXPECT_EQ(knob.Value(), 0.5);
  EXPECT_FALSE(user.desktop.pointerLocked);
  EXPECT_EQ(user.desktop.cursor, Cursor::Arrow);
}

TEST_F(Input, ARestingSceneNeedsNoRepaintUntilAValueChanges) {
  auto& knob = root.Add<Probe>(kBox, 1);
  // Takes the repaint due for the newly added knob, so that the checks below see only later ones.
  user.TakeRepaint();
  user.MoveTo(kInside);
  user.Wait(1000);
  EXPECT_FALSE(user.TakeRepaint());
  // Set behind the control's back, as a host would do it. The next frame picks it up, and the log
  // stays empty because nothing was edited by the user.
  params.values[1] = 0.4;
  user.Frame();
  EXPECT_TRUE(user.TakeRepaint());
  EXPECT_EQ(knob.Value(), 0.4);
  EXPECT_TRUE(params.log.empty());
}

TEST_F(Input, ADoubleClickReplacesOnlyAQuickSecondPressInPlace) {
  const struct {
    int waitMs;
    float dx;
    const char* second;
  } cases[] = {{100, 2, "double"}, {500, 0, "down"}, {100, 10, "down"}};
  for (const auto& c : cases) {
    auto& probe = root.Add<Probe>(kBox);
    user.Click(kInside);
    user.Wait(c.waitMs);
    scene.Input().MouseDown(kInside + Point(c.dx, 0), Button::Left, {});
    user.Release();
    EXPECT_EQ(probe.log, (Log{"down", "up", c.second, "up"}));
  }
}

// A window that is slow to draw after the first press hands the second one over late, or hands over a pile of presses
// at once: when the presses happened is what counts, by the system's clock wherever both have its time.
TEST_F(Input, ADoubleClickIsTimedByWhenThePressesHappenedNotWhenTheyWereHandled) {
  constexpr std::optional<uint32_t> kNone;
  // Across the wrap the difference modulo 2^32 is 0x1C - 0xFFFFFFE0 = 0x3C, or 60 ms. With the two
  // swapped it is 4294967236 ms, far too long for a double click.
  const struct {
    std::optional<uint32_t> firstMs, secondMs;
    int handledApartMs;
    const char* second;
  } cases[] = {
      {5000, 5060, 450, "double"},         // quick, handled late
      {5000, 5500, 20, "down"},            // slow, handled at once
      {0xFFFF'FFE0, 0x1C, 450, "double"},  // the system's clock wrapped around between them
      {0x1C, 0xFFFF'FFE0, 20, "down"},     // out of order is no double click either
      {5000, kNone, 100, "double"},        // without both times, the handling is timed: soon
      {5000, kNone, 500, "down"},          // late
      {kNone, 5060, 500, "down"},          // late, whichever lacks a time
  };
  for (const auto& c : cases) {
    auto& probe = root.Add<Probe>(kBox);
    scene.Input().MouseDown(kInside, Button::Left, {}, c.firstMs);
    user.Release();
    user.Wait(c.handledApartMs);
    scene.Input().MouseDown(kInside, Button::Left, {}, c.secondMs);
    user.Release();
    EXPECT_EQ(probe.log, (Log{"down", "up", c.second, "up"})) << c.handledApartMs;
    // Otherwise the last press of this case could pair with the first of the next, which falls on
    // the same spot.
    scene.Input().ForgetLastClick();
  }
}

TEST_F(Input, ARightClickOnABoundControlIsTheHostsUnlessTheControlWantsIt) {
  struct Eager : Probe {
    using Probe::Probe;
    bool HandlesRightClick() const override { return true; }
  };
  auto& plain = root.Add<Probe>(kBox, 4);
  user.RightClick(kInside);
  EXPECT_EQ(params.log, Log{"menu 4"});
  EXPECT_TRUE(plain.log.empty());
  auto& eager = root.Add<Eager>(kBox, 4);
  user.RightClick(kInside);
  EXPECT_EQ(eager.log, (Log{"down", "up"}));
}

TEST_F(Input, AControlMayRemoveItselfAndItsGestureStillEnds) {
  auto& page = root.Add<Group>();
  auto& probe = page.Add<Probe>(kBox, 1);
  const ControlRef ref(&probe);
  probe.onDown = [&](const MouseEvent&) {
    // Removes the page, and the probe with it, while the probe's own handler is still running. The
    // edit on the next line relies on the probe outliving that handler.
    root.RemoveChildren();
    probe.SetValueFromUser(1);
  };
  user.Drag(kInside, {60, 60});
  EXPECT_FALSE(ref);
  // The gesture begun by the press is closed although the control is gone before the button is
  // released.
  EXPECT_EQ(params.log, (Log{"begin 1", "edit 1", "end 1"}));
  EXPECT_FALSE(scene.IsBusy());
}

TEST_F(Input, AMenuOpenedByAPressEndsThatPress) {
  auto& probe = root.Add<Probe>(kBox, 1);
  probe.onDown = [&](const MouseEvent& event) {
    Menu menu;
    menu.Add("One", {});
    ShowMenu(probe, menu, event.pos);
  };
  user.Click(kInside);
  // The press ends with a cancel as the menu opens, so the release that follows does not reach the
  // probe as an up.
  EXPECT_EQ(probe.log, (Log{"down", "cancel"}));
  EXPECT_EQ(params.log, (Log{"begin 1", "end 1"}));
  EXPECT_TRUE(user.OpenMenu());
}

// The press that closed a pop-up bared what lies under the pointer, where the second press of its double click is no
// click of its own. A press that the pop-up passed on was the page's, and so is its double click.
TEST_F(Input, TheSecondPressOfADoubleClickThatClosedAPopUpIsNobodys) {
  // Covers the scene, hands the press to what lies beneath and removes itself, so the page logs a
  // down for the very press that closed the pop-up.
  struct PassesOn : Control {
    using Control::Control;
    void OnMouseDown(const MouseEvent&) override {
      GetScene().Input().PassPressOn();
      Remove();
    }
  };
  enum class Closing { MenuRow, OutsideMenu, PassedOn };
  // A second press that is both quick and near is swallowed. Waiting 500 ms or moving 10 away
  // makes it a click of its own, which the page gets as a plain down.
  const struct {
    Closing closing;
    int waitMs;
    float dx;
    Log page;
  } cases[] = {
      {Closing::MenuRow, 100, 2, {}},
      {Closing::OutsideMenu, 100, 0, {}},
      {Closing::MenuRow, 500, 0, {"down", "up"}},
      {Closing::OutsideMenu, 100, 10, {"down", "up"}},
      {Closing::PassedOn, 100, 0, {"down", "up", "double", "up"}},
  };
  for (const auto& c : cases) {
    auto& page = root.Add<Probe>(scene.Bounds());
    int chosen = 0;
    Point at = kInside;
    if (c.closing == Closing::PassedOn) {
      scene.Popups().Add<PassesOn>(scene.Bounds());
    } else {
      Menu menu;
      menu.Add("One", [&] { ++chosen; });
      ShowMenu(page, menu, kInside);
      auto* popup = dynamic_cast<MenuPopup*>(scene.TopPopup());
      ASSERT_NE(popup, nullptr);
      const Rect row = popup->Panels()[0].RowRect(0);
      // Level with the row but 50 beyond its right edge, so the press closes the menu without
      // choosing anything.
      at = c.closing == Closing::MenuRow ? row.Centre() : Point(row.right + 50, row.CentreY());
    }
    user.Click(at);
    ASSERT_FALSE(scene.TopPopup());
    EXPECT_EQ(chosen, c.closing == Closing::MenuRow ? 1 : 0);
    user.Wait(c.waitMs);
    scene.Input().MouseDown(at + Point(c.dx, 0), Button::Left, {});
    user.Release();
    EXPECT_EQ(page.log, c.page) << static_cast<int>(c.closing) << ' ' << c.waitMs << ' ' << c.dx;
    // A swallowed press must not leave a control held as pressed either.
    EXPECT_EQ(scene.Input().Pressed(), nullptr);
    page.Remove();
  }
}

// A control that opens or closes a panel of the page on a press says so; outside a press that means nothing.
TEST_F(Input, TheSecondPressOfADoubleClickThatOpenedOrClosedAPanelIsNobodys) {
  auto& below = root.Add<Probe>(kBox);
  auto& panel = root.Add<Probe>(kBox);
  panel.onDown = [&](const MouseEvent&) {
    // Hiding the panel bares below, where the second press would otherwise land.
    panel.SetHidden(true);
    scene.Input().NotePanelPress();
  };
  user.Click(kInside);
  scene.Input().MouseDown(kInside, Button::Left, {});
  user.Release();
  EXPECT_EQ(below.log, Log{});
  // No press is under way here, so the note must not carry over to the next one. That press is a
  // plain down, since the swallowed one before it does not count as the first half of a double
  // click.
  scene.Input().NotePanelPress();
  scene.Input().MouseDown(kInside, Button::Left, {});
  user.Release();
  EXPECT_EQ(below.log, (Log{"down", "up"}));
}

TEST_F(Input, TheWheelRisesToTheFirstParentThatTakesIt) {
  auto& outer = root.Add<Probe>(kBox);
  auto& rack = outer.Add<Probe>(kBox);
  auto& knob = rack.Add<Probe>(kBox);
  rack.takesWheel = true;
  user.Wheel(kInside, 1);
  // The knob under the pointer sees the wheel first but leaves it, so it rises to rack, which
  // takes it and keeps it from outer.
  EXPECT_EQ(knob.log, Log{"wheel"});
  EXPECT_EQ(rack.log, Log{"wheel"});
  EXPECT_TRUE(outer.log.empty());
}

TEST_F(Input, KeysThatNobodyTakesAreTheHosts) {
  auto& probe = root.Add<Probe>(kBox);
  scene.onKeyDown = [](const KeyEvent& event) { return event.IsCtrl('z'); };
  EXPECT_FALSE(user.PressKey(Key::F1));
  user.MoveTo(kInside);
  // The same key was refused before the pointer moved over the probe: F1 goes to the control under
  // the pointer, without focus. Space, below, needs focus.
  EXPECT_TRUE(user.PressKey(Key::F1));
  EXPECT_TRUE(user.PressKey(Key('z'), kCtrl));
  EXPECT_FALSE(user.PressKey(Key::Space));

  probe.TakeFocus();
  EXPECT_TRUE(user.PressKey(Key::Space));
  user.Type("Grüße ♪");
  // A click outside the probe takes its focus away, so the text typed next never arrives.
  user.Click({300, 300});
  user.Type("lost");
  EXPECT_EQ(probe.typed, "Grüße ♪");
  EXPECT_EQ(probe.log, Log{"unfocus"});
}

TEST_F(Input, TheCornerScalesTheSceneWithinItsLimits) {
  scene.SetDrawScaleLimits(0.7f, 1.6f);
  root.Add<ResizeCorner>(16, ResizeCorner::Colors{});
  user.Press({597, 398});
  // Dragging the corner to 1.25 times its distance from the origin gives a scale of 1.25.
  user.MoveTo(Point(597, 398) * 1.25f);
  EXPECT_NEAR(scene.DrawScale(), 1.25f, 1e-4);
  // At the origin the scale would shrink to almost nothing, so the lower limit of 0.7 holds it.
  user.MoveTo({0, 0});
  EXPECT_EQ(scene.DrawScale(), 0.7f);
}

}  // namespace
}  // namespace ui
