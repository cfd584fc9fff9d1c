
#include <algorithm>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <utility>

#include "../rig.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#include "support/ui/display.h"
#include "support/ui/host_window.h"
#include "support/ui/system_user.h"
#include "support/ui/window_screen.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/line_editor.h"
#include "ui/dialogs/menu_popup.h"
#include "ui/gl/gl_object.h"
#include "ui/gl/gl_surface.h"
#include "ui/layer.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
constexpr Color kRed = Rgb(200, 10, 20), kBlue = Rgb(10, 20, 200);

// Lets the window run its frames, 10 ms apart, for that long.
void PumpFor(Window& window, std::chrono::milliseconds time) {
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < time) {
    window.Pump();
    std::this_thread::sleep_for(10ms);
  }
}

// Lets the window run its frames, 10 ms apart, until `done` or three seconds.
void PumpUntil(Window& window, const std::function<bool()>& done) {
  for (int i = 0; i < 300 && !done(); ++i) {
    window.Pump();
    std::this_thread::sleep_for(10ms);
  }
}

// Lets the window run `frames` frames, 10 ms apart.
void PumpFrames(Window& window, int frames) {
  for (int i = 0; i < frames; ++i) {
    window.Pump();
    std::this_thread::sleep_for(10ms);
  }
}

// The pixels that the window shows otherwise than once drawn whole; all of them where the two pictures differ in size.
int PixelsApartFromDrawnWhole(Window& window, Scene& scene) {
  const Image shown = window.Screenshot();
  scene.InvalidateAll();
  const Image whole = window.Screenshot();
  if (shown.width != whole.width || shown.height != whole.height || whole.width == 0)
    return static_cast<int>(std::max(shown.pixels.size(), whole.pixels.size())) + 1;
  int apart = 0;
  for (size_t i = 0; i < shown.pixels.size(); ++i) apart += shown.pixels[i] != whole.pixels[i];
  return apart;
}

/// A scene of 100 x 100 at twice its size, inside a host's window.
struct Editor {
  Editor(int x, Color color) : host(x, 100, 200, 200), fill(AddFill(scene.Root(), scene.Bounds(), color)) {
    window = Window::Open(
        scene, {.parent = host.Handle(), .screenScale = 2, .onResize = [this](PixelSize size) { asked = size; }});
    if (!window) throw std::runtime_error("no window");
  }

  test::HostWindow host;
  test::FakeParams params;
  Scene scene{100, 100, params};
  Sketch& fill;
  Probe& probe = scene.Root().Add<Probe>(scene.Bounds());
  PixelSize asked;
  std::unique_ptr<Window> window;
};

struct Windows : testing::Test {
  static void SetUpTestSuite() { test::HoldDisplay(); }
  void SetUp() override { Settle(); }

  void Pump() {
    for (Editor* editor : {&left, &right}) {
      editor->host.Pump();
      if (editor->window) editor->window->Pump();
    }
    std::this_thread::sleep_for(4ms);
  }
  void Settle() {
    for (int i = 0; i < 8; ++i) Pump();
  }
  bool Eventually(const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!holds() && std::chrono::steady_clock::now() < deadline) Pump();
    return holds();
  }
  /// The user acts while the windows run.
  void Act(const std::function<void()>& steps) {
    auto acting = std::async(std::launch::async, steps);
    while (acting.wait_for(0s) != std::future_status::ready) Pump();
    acting.get();
    Settle();
  }
  void PressAt(int x, int y) {
    Act([=] { test::MovePointer(x, y); });
    Act([] { test::SetLeftButton(true); });
  }
  void Release() {
    Act([] { test::SetLeftButton(false); });
  }
  /// Drags the file out of the left window, from its probe, and lets go over the right one.
  void DragFromLeftToRight(const std::string& path) {
    left.probe.onDrag = [this, path](const MouseEvent&) { left.scene.GetDesktop().DragFileOut(path); };
    PressAt(150, 160);
    Act([] {
      for (int x : {170, 270, 330, 340}) {
        test::MovePointer(x, 160);
        std::this_thread::sleep_for(120ms);
      }
      test::SetLeftButton(false);
    });
  }

  Editor left{50, kRed}, right{300, kBlue};
};

TEST_F(Windows, TwoShowAtOnceAndOneOutlivesTheOther) {
  const auto shows = [&](Editor& editor, Color color) {
    if (!test::ScreenShowsEmbeddedWindows()) return editor.window->Screenshot().At(100, 100) == color;
    return Eventually([&] { return editor.scene.GetDesktop().ScreenColorAt({50, 50}) == color; });
  };
  EXPECT_TRUE(shows(left, kRed));
  EXPECT_TRUE(shows(right, kBlue));

  left.host.Destroy();
  left.scene.InvalidateAll();
  Settle();
  left.window.reset();
  right.fill.draw = [](Canvas& canvas) { canvas.FillRect({0, 0, 100, 100}, kWhite); };
  right.fill.SetDirty();
  EXPECT_TRUE(shows(right, kWhite));

  const int draws = right.fill.draws;
  Settle();
  EXPECT_EQ(right.fill.draws, draws);
}

TEST_F(Windows, SizeAndScaleFollowEachOther) {
  left.scene.SetDrawScale(0.75f);
  EXPECT_EQ(left.asked, (PixelSize{150, 150}));
  left.window->Resize({200, 100});
  Settle();
  EXPECT_EQ(left.scene.DrawScale(), 0.5f);
  EXPECT_EQ(left.asked, (PixelSize{150, 150}));
  const Image image = left.window->Screenshot();
  EXPECT_EQ(image.At(49, 50), kBlack);
  EXPECT_EQ(image.At(50, 50), kRed);
  left.window->SetScreenScale(1);
  EXPECT_EQ(left.asked, (PixelSize{50, 50}));
}

TEST_F(Windows, AResizeUnderARestingPointerHoversWhatLiesUnderItThen) {
  // The pointer rests at pixel (90, 90) of the left window: the scene's (45, 45) at 200 px, its (90, 90) at 100 px.
  Probe& corner = left.scene.Root().Add<Probe>(Rect{50, 50, 100, 100});
  Act([] { test::MovePointer(50 + 90, 100 + 90); });
  ASSERT_EQ(left.scene.Input().Hovered(), &left.probe);
  left.scene.SetDrawScale(0.5f);
  Settle();
  EXPECT_EQ(left.scene.Input().Hovered(), &corner);
  EXPECT_EQ(left.scene.Input().MousePos(), Point(90, 90));
}

TEST_F(Windows, ALockedPointerTravelsFurtherThanTheScreenAndComesBack) {
  Point pressed, travelled;
  left.probe.onDown = [&](const MouseEvent& event) {
    pressed = event.pos;
    left.probe.LockPointer();
  };
  left.probe.onDrag = [&](const MouseEvent& event) { travelled = travelled + event.delta; };
  PressAt(150, 160);
  for (int i = 0; i < 6; ++i) Act([] { test::MovePointerBy(0, -50); });
  Release();
  Act(test::TurnWheelUp);
  EXPECT_TRUE(Eventually([&] { return left.probe.log == Log{"down", "up", "wheel"}; }));
  EXPECT_EQ(pressed, Point(50, 30));
  EXPECT_LE(travelled.y, -150);  // Wine reports each scripted move twice
  EXPECT_EQ(left.scene.Input().MousePos(), pressed);
}

// The pointer taken out of the window right after the release, before the window has seen the release, stays out:
// the lock does not bring it back to where the drag began, where it would hover.
TEST_F(Windows, APointerTakenOutRightAfterALockedDragStaysOut) {
  left.probe.onDown = [&](const MouseEvent&) { left.probe.LockPointer(); };
  PressAt(150, 160);
  Act([] { test::MovePointerBy(0, -20); });
  test::SetLeftButton(false);
  test::MovePointer(900, 700);
  Settle();
  EXPECT_TRUE(Eventually([&] { return left.probe.log == Log{"down", "up"}; }));
  Settle();
  EXPECT_EQ(left.scene.Input().Hovered(), nullptr);
}

// A hand that stirs the pointer a pixel as it lets go has not taken it anywhere: the pointer goes back to where the
// drag began, though the system may not yet tell whether it is still over the window.
TEST_F(Windows, APointerStirredAsALockedDragIsLetGoGoesBack) {
  left.probe.onDown = [&](const MouseEvent&) { left.probe.LockPointer(); };
  PressAt(150, 160);
  Act([] { test::MovePointerBy(0, -20); });
  test::SetLeftButton(false);
  ASSERT_TRUE(Eventually([&] { return left.probe.log == Log{"down", "up"}; }));
  test::MovePointerBy(1, 0);
  Settle();
  // Within the stir: the system may put it back before the hand stirs it or after.
  EXPECT_TRUE(Eventually([&] { return Distance(left.scene.Input().MousePos(), Point(50, 30)) <= 0.5f; }))
      << left.scene.Input().MousePos().x << ", " << left.scene.Input().MousePos().y;
}

// Let go outside after a drag, the pointer has left the window, though the system could not tell of it while the button
// was down: a new scale, which lays the scene under the place where it was let go, hovers nothing there.
TEST_F(Windows, APointerLetGoOutsideAfterADragHasLeftTheWindow) {
  PressAt(150, 160);
  Act([] { test::MovePointer(260, 160); });  // between the two windows
  test::SetLeftButton(false);
  ASSERT_TRUE(Eventually([&] { return left.probe.log == Log{"down", "up"}; }));
  EXPECT_EQ(left.scene.Input().Hovered(), nullptr);
  left.scene.SetDrawScale(1.25f);
  Settle();
  EXPECT_EQ(left.scene.Input().Hovered(), nullptr);
}

/// Lights the band ten units high under the pointer, as a list lights its row.
struct Bands : Control {
  using Control::Control;
  void OnMouseOver(const MouseEvent& event) override { lit = static_cast<int>((event.pos.y - Bounds().top) / 10); }
  void OnMouseOut() override { lit = -1; }
  int lit = -1;
};

// A drag let go lights what lies under the pointer then, and only that: another part of the control it held, or
// another control.
TEST_F(Windows, ADragLetGoLightsWhatLiesUnderThePointer) {
  Bands& bands = left.scene.Root().Add<Bands>(Rect{0, 0, 50, 100});
  const struct {
    const char* drag;
    int toX;  ///< the scene's
    int lit;
    const Control* hovered;
  } cases[] = {{"within the control", 25, 7, &bands}, {"onto another", 75, -1, &left.probe}};
  for (const auto& c : cases) {
    PressAt(50 + 2 * 25, 100 + 2 * 15);
    ASSERT_EQ(bands.lit, 1) << c.drag;
    Act([&] { test::MovePointer(50 + 2 * c.toX, 100 + 2 * 75); });
    Release();
    EXPECT_EQ(bands.lit, c.lit) << c.drag;
    EXPECT_EQ(left.scene.Input().Hovered(), c.hovered) << c.drag;
  }
}

// The pointer taken out while a menu is open, and the menu closed by a key after: what lay beneath it is not hovered,
// and no help would open over it.
TEST_F(Windows, AMenuClosedAfterThePointerLeftLeavesNothingHovered) {
  PressAt(150, 160);
  Release();
  Menu menu;
  menu.Add("One", [] {});
  ShowMenu(left.probe, menu, Point(10, 10));
  Settle();
  Act([] { test::MovePointer(260, 160); });
  Act([] { test::TapKey('\x1b'); });
  ASSERT_EQ(left.scene.TopPopup(), nullptr);
  EXPECT_EQ(left.scene.Input().Hovered(), nullptr);
}

// The second click waits while the window draws, longer than a double click may take, and still counts.
TEST_F(Windows, ADoubleClickHoldsThoughTheWindowIsSlowToDrawAfterTheFirstClick) {
  constexpr auto kSlowDraw = 800ms;
  bool slow = false;
  left.fill.draw = [&](Canvas& canvas) {
    if (std::exchange(slow, false)) std::this_thread::sleep_for(kSlowDraw);
    canvas.FillRect({0, 0, 100, 100}, kRed);
  };
  left.probe.onDown = [&](const MouseEvent&) {
    slow = true;
    left.fill.SetDirty();
  };
  Act([] { test::MovePointer(150, 160); });
  const int draws = left.fill.draws;
  Act(test::DoubleClickLeft);
  EXPECT_TRUE(Eventually([&] { return left.probe.log.size() >= 4; }));
  EXPECT_EQ(left.probe.log, (Log{"down", "up", "double", "up"}));
  EXPECT_GT(left.fill.draws, draws);
}

// The menu's entry is chosen by the first press; the second lands on the page that the closing bared, and works nothing
// there. A click after the double-click time is the page's again.
TEST_F(Windows, ADoubleClickOnAMenuEntryChoosesItAndLeavesThePageBelowAlone) {
  int chosen = 0;
  Menu menu;
  menu.Add("One", [&] { ++chosen; });
  ShowMenu(left.probe, menu, Point(10, 10));
  auto* popup = dynamic_cast<MenuPopup*>(left.scene.TopPopup());
  ASSERT_NE(popup, nullptr);
  const Point row = popup->Panels()[0].RowRect(0).Centre();  // at twice the scene's size, in the host at (50, 100)
  Act([=] { test::MovePointer(50 + static_cast<int>(row.x * 2), 100 + static_cast<int>(row.y * 2)); });
  Act(test::DoubleClickLeft);
  Act([] {
    std::this_thread::sleep_for(700ms);
    test::SetLeftButton(true);
    test::SetLeftButton(false);
  });
  EXPECT_TRUE(Eventually([&] { return left.probe.log.size() >= 2; }));
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(left.probe.log, (Log{"down", "up"}));
}

TEST_F(Windows, KeysAreTheHostsExceptWhileTypingAndTheClipboardJoinsWindows) {
  PressAt(150, 160);
  Release();
  // A loaded machine may take a while to hand the window the click, and with it the keyboard.
  ASSERT_TRUE(Eventually([&] { return left.probe.log == Log{"down", "up"}; }));
  Settle();
  Act([] { test::TapKey('q'); });
  EXPECT_TRUE(Eventually([&] { return left.host.KeyPresses() == 1; }));

  right.scene.GetDesktop().SetClipboardText("♪ pad");
  std::string committed;
  EditLine(left.probe, {.box = {0, 0, 100, 20}, .onCommit = [&](const std::string& text) { committed = text; }});
  Act([] { test::TapKey('b'); });
  Act(test::TypeUmlautA);
  Act([] { test::TapKey('v', true); });
  Act([] { test::TapKey('\r'); });
  EXPECT_TRUE(Eventually([&] { return !committed.empty(); }));
  EXPECT_EQ(committed, "bä♪ pad");
  EXPECT_EQ(left.host.KeyPresses(), 1);
}

TEST_F(Windows, AKeyHeldWhileTheKeyboardMovesToAnotherWindowIsReportedLost) {
  int lost = 0;
  left.scene.onKeyDown = [](const KeyEvent&) { return true; };
  left.scene.onKeysLost = [&] { ++lost; };
  PressAt(150, 160);
  Release();
  Act([] { test::SetKey('z', true); });
  EXPECT_EQ(lost, 0);
  PressAt(400, 160);
  Release();
  EXPECT_TRUE(Eventually([&] { return lost > 0; }));
  Act([] { test::SetKey('z', false); });
}

TEST_F(Windows, AHeldKeyIsPressedOnceThoughTheSystemRepeatsItButRepeatsInATextField) {
  int presses = 0, releases = 0;
  // In the order the scene had them, so that a failure shows which of a repeat's halves went astray.
  std::string keys;
  left.scene.onKeyDown = [&](const KeyEvent& event) { return event.key == Key('z') && (keys += 'v', ++presses); };
  left.scene.onKeyUp = [&](const KeyEvent& event) { return event.key == Key('z') && (keys += '^', ++releases); };
  PressAt(150, 160);
  Release();
  ASSERT_TRUE(Eventually([&] { return left.probe.log == Log{"down", "up"}; }));
  Act([] { test::HoldKey('z'); });
  EXPECT_TRUE(Eventually([&] { return releases == 1; })) << keys;
  EXPECT_EQ(presses, 1) << keys;

  // The same hold types the letter again and again, which shows that the system did repeat it.
  std::string committed;
  EditLine(left.probe, {.box = {0, 0, 100, 20}, .onCommit = [&](const std::string& text) { committed = text; }});
  Act([] { test::HoldKey('z'); });
  Act([] { test::TapKey('\r'); });
  EXPECT_TRUE(Eventually([&] { return !committed.empty(); }));
  EXPECT_GE(committed.size(), 4u) << committed;
  EXPECT_EQ(presses, 1) << keys;

  // A key that is the host's repeats there as the system sends it.
  const int hostPresses = left.host.KeyPresses();
  Act([] { test::HoldKey('q'); });
  EXPECT_TRUE(Eventually([&] { return left.host.KeyPresses() >= hostPresses + 4; })) << left.host.KeyPresses();
}

TEST_F(Windows, AFileDraggedOutOfOneIsDroppedOnTheOther) {
  const test::TempFolder folder;
  const std::string path = folder.Write("a phrase 100%.mid", "");
  DragFromLeftToRight(path);
  ASSERT_TRUE(Eventually([&] { return !right.probe.log.empty(); }));
  EXPECT_EQ(platform::ToPath(right.probe.log.at(0)), platform::ToPath(path));
  EXPECT_EQ(right.probe.dropPos, Point(20, 30));
  EXPECT_EQ(left.probe.log, (Log{"down", "cancel"}));
  EXPECT_EQ(left.scene.Input().Hovered(), nullptr);
}

TEST_F(Windows, ADroppedPathArrivesWholeHoweverLong) {
  const test::TempFolder folder;
  std::string path = folder.Path();
  while (path.size() < 1500) path += "/Klangfl\u00E4che f\u00FCr Pads 100% \u266A";
  path += ".wav";
  DragFromLeftToRight(path);
  ASSERT_TRUE(Eventually([&] { return !right.probe.log.empty(); }));
  EXPECT_EQ(platform::ToPath(right.probe.log.at(0)), platform::ToPath(path));
}

TEST_F(Windows, ClosingEndsAnOpenChooserUnanswered) {
  ChooseFileToOpen(left.probe, {.extensions = {"wav"}}, [](const std::string&) { ADD_FAILURE(); });
  for (int i = 0; i < 10; ++i) Settle();
  EXPECT_TRUE(left.scene.IsBusy());
  left.window.reset();
  EXPECT_FALSE(left.scene.IsBusy());
}

TEST(Window, OneThatStandsAloneReachesTheScreen) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(100, 100, params);
  AddFill(scene.Root(), scene.Bounds().TopStrip(50), kRed);
  const auto window = Window::Open(scene, {.title = "Test"});
  ASSERT_TRUE(window);
  for (int i = 0; i < 500 && scene.GetDesktop().ScreenColorAt({20, 20}) != kRed; ++i) {
    window->Pump();
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(scene.GetDesktop().ScreenColorAt({20, 20}), kRed);
  EXPECT_EQ(scene.GetDesktop().ScreenColorAt({20, 80}), kBlack);
}

/// Takes what it shows at its tick, as a knob takes its value's text.
struct Ticked : Control {
  using Control::Control;
  void Tick() override {
    if (!std::exchange(ticked, true)) SetDirty();
  }
  void Draw(Canvas& canvas) const override {
    drawnUnticked += !ticked;
    canvas.FillRect(Bounds(), ticked ? kRed : kBlue);
  }
  bool ticked = false;
  mutable int drawnUnticked = 0;
};

// The system may ask for the first picture before the window's first update, as Windows does: the controls follow
// their values before it, as before every picture.
TEST(Window, TheFirstPictureShowsTheControlsAsTheyStandOnceTicked) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(100, 100, params);
  const Ticked& ticked = scene.Root().Add<Ticked>(scene.Bounds());
  const auto window = Window::Open(scene, {.title = "Test"});
  ASSERT_TRUE(window);
  for (int i = 0; i < 1000 && window->PicturesShown() == 0; ++i) {
    window->Pump();
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_GT(window->PicturesShown(), 0);
  EXPECT_EQ(ticked.drawnUnticked, 0);
}

/// Hides most of the window with its opaque ground, as a browser's card does.
struct Card : Sketch {
  using Sketch::Sketch;
  Rect OpaqueArea() const override { return Bounds(); }
  using Sketch::SetAreaDirty;
};

// A frame that leaves the window's picture as it was, because what changed lies wholly beneath an opaque cover (only
// marked stale in the picture kept beneath it), is not put on the screen; the cover's own change is.
TEST(Window, WhatChangesOnlyBeneathAnOpaqueCoverPutsNoPictureOnTheScreen) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(100, 100, params);
  Color under = kRed;
  Sketch& beneath = scene.Root().Add<Sketch>(Rect{20, 20, 80, 80}, [&](Canvas& canvas) {
    canvas.FillRect({20, 20, 80, 80}, under);
  });
  Color face = kBlue;
  Card& card = scene.Root().Add<Card>(Rect{10, 10, 90, 90}, [&](Canvas& canvas) {
    canvas.FillRect({10, 10, 90, 90}, face);
  });
  card.SetCoversBeneath(true);
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1});
  ASSERT_TRUE(window);
  const auto run = [&](int frames) { PumpFrames(*window, frames); };
  for (int i = 0; i < 500 && scene.GetDesktop().ScreenColorAt({50, 50}) != kBlue; ++i) run(1);
  ASSERT_EQ(scene.GetDesktop().ScreenColorAt({50, 50}), kBlue);
  run(20);
  const int64_t settled = window->PicturesShown();
  for (int i = 0; i < 10; ++i) {
    under = i % 2 ? kRed : kWhite;
    beneath.SetDirty();
    run(3);
  }
  EXPECT_EQ(window->PicturesShown(), settled) << "frames that changed only what the card hides";
  face = kWhite;
  card.SetDirty();
  run(5);
  EXPECT_GT(window->PicturesShown(), settled);
  EXPECT_EQ(scene.GetDesktop().ScreenColorAt({50, 50}), kWhite);
  card.SetHidden(true);
  run(5);
  EXPECT_EQ(scene.GetDesktop().ScreenColorAt({50, 50}), kRed) << "what changed beneath shows once it is uncovered";
}

// Every control drawn again while an opaque cover hides most of the window, as a new sound asks: the frame that shows
// the cover's own change (the next row of a list) does not wait for what shows around the cover, which follows in
// later frames and goes to the screen only where it changed; the cover closed at once shows it all.
TEST(Window, ARenewalAroundAnOpaqueCoverFollowsTheCoversOwnChangeAndShowsOnlyWhatChanged) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(100, 100, params);
  Color strip = kRed, under = kRed, face = kBlue;
  scene.Root().Add<Sketch>(Rect{0, 0, 100, 10}, [&](Canvas& canvas) { canvas.FillRect({0, 0, 100, 10}, strip); });
  scene.Root().Add<Sketch>(Rect{0, 10, 100, 100}, [&](Canvas& canvas) { canvas.FillRect({0, 10, 100, 100}, under); });
  Card& card = scene.Root().Add<Card>(Rect{10, 20, 90, 90}, [&](Canvas& canvas) {
    canvas.FillRect({10, 20, 90, 90}, face);
  });
  card.SetCoversBeneath(true);
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1});
  ASSERT_TRUE(window);
  Desktop& screen = scene.GetDesktop();
  const auto frame = [&] {
    window->Pump();
    std::this_thread::sleep_for(10ms);
  };
  const auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) frame();
  };
  for (int i = 0; i < 500 && screen.ScreenColorAt({50, 50}) != kBlue; ++i) frame();
  ASSERT_EQ(screen.ScreenColorAt({50, 50}), kBlue);
  run(30);

  const int64_t settled = window->PicturesShown();
  scene.InvalidateControls();
  run(30);
  EXPECT_EQ(window->PicturesShown(), settled) << "pictures of a renewal that changed nothing";

  strip = under = kWhite;
  face = kRed;
  scene.InvalidateControls();
  card.SetDirty();
  const int64_t before = window->PicturesShown();
  for (int i = 0; i < 100 && window->PicturesShown() == before; ++i) frame();
  ASSERT_GT(window->PicturesShown(), before);
  EXPECT_EQ(screen.ScreenColorAt({50, 50}), kRed) << "the card's own change";
  EXPECT_EQ(screen.ScreenColorAt({50, 5}), kRed) << "what the renewal changed around it, in the same frame";
  EXPECT_EQ(screen.ScreenColorAt({5, 50}), kRed);
  run(30);
  EXPECT_EQ(screen.ScreenColorAt({50, 5}), kWhite) << "what the renewal changed around the card, later";
  EXPECT_EQ(screen.ScreenColorAt({5, 50}), kWhite);

  strip = under = kBlue;
  scene.InvalidateControls();
  card.SetHidden(true);
  run(10);
  for (const Point at : {Point{50, 5}, Point{5, 50}, Point{50, 50}})
    EXPECT_EQ(screen.ScreenColorAt(at), kBlue) << "closed in the frame of the renewal, at " << at.x << ", " << at.y;
}

// A new sound under a card that hides nearly the whole window: the frame that shows the card's own small change (a row
// of its list) does not also draw what changed beneath it into the picture kept there, which follows in a frame that
// puts nothing on the screen.
TEST(Window, TheFrameThatShowsACoversChangeDrawsNothingBeneathIt) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(100, 100, params);
  int frame = 0, beneathDrawnIn = 0, rowDrawnIn = 0;
  scene.Root().Add<Sketch>(Rect{20, 20, 80, 80}, [&](Canvas& canvas) {
    if (!beneathDrawnIn) beneathDrawnIn = frame;
    canvas.FillRect({20, 20, 80, 80}, kRed);
  });
  Card& card = scene.Root().Add<Card>(Rect{2, 2, 98, 98}, [&](Canvas& canvas) {
    if (!rowDrawnIn && canvas.ClipRect().Intersects({20, 30, 80, 36})) rowDrawnIn = frame;
    canvas.FillRect({2, 2, 98, 98}, kBlue);
  });
  card.SetCoversBeneath(true);
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1});
  ASSERT_TRUE(window);
  const auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      ++frame;
      window->Pump();
      std::this_thread::sleep_for(10ms);
    }
  };
  for (int i = 0; i < 500 && scene.GetDesktop().ScreenColorAt({50, 50}) != kBlue; ++i) run(1);
  run(30);
  // As the pointer lighting a row does before it is chosen.
  card.SetAreaDirty({20, 30, 80, 36});
  run(5);
  beneathDrawnIn = rowDrawnIn = 0;
  scene.InvalidateControls();
  card.SetAreaDirty({20, 30, 80, 36});
  run(20);
  ASSERT_GT(rowDrawnIn, 0);
  ASSERT_GT(beneathDrawnIn, 0) << "drawn beneath the card while it is open";
  EXPECT_GT(beneathDrawnIn, rowDrawnIn);
}

// Once the picture kept beneath a cover has begun to follow a change that reached most of it, it follows all of it
// while the hand rests, so that the cover's closing draws none of it again.
TEST(Window, AClosingAfterARestFindsThePictureBeneathTheCoverFresh) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(640, 576, params);
  Color under = kRed;
  Sketch& lowest = scene.Root().Add<Sketch>(Rect{20, 520, 620, 560}, [&](Canvas& canvas) {
    canvas.FillRect({20, 520, 620, 560}, under);
  });
  Card& card = scene.Root().Add<Card>(Rect{10, 10, 630, 570}, [&](Canvas& canvas) {
    canvas.FillRect({10, 10, 630, 570}, kBlue);
  });
  card.SetCoversBeneath(true);
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1});
  ASSERT_TRUE(window);
  const auto run = [&](int frames) { PumpFrames(*window, frames); };
  for (int i = 0; i < 500 && scene.GetDesktop().ScreenColorAt({320, 300}) != kBlue; ++i) run(1);
  run(30);
  card.SetAreaDirty({20, 30, 80, 36});
  run(5);
  under = kWhite;
  scene.InvalidateControls();
  run(60);
  const int draws = lowest.draws;
  card.SetHidden(true);
  run(10);
  EXPECT_EQ(lowest.draws, draws) << "drawn again at the closing";
  EXPECT_EQ(scene.GetDesktop().ScreenColorAt({320, 540}), kWhite);
}

// A cover shown for the first time is drawn over the picture as it stands: what lies above it is drawn again where the
// cover meets it, so that nothing of it is drawn twice there, and nowhere else, where the picture already holds it.
TEST(Window, ACoverOpenedDrawsAgainOnlyWhereItMeetsWhatLiesAboveIt) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(100, 100, params);
  AddFill(scene.Root(), scene.Bounds(), kRed);
  Card& card = scene.Root().Add<Card>(Rect{5, 25, 95, 95}, [](Canvas& canvas) {
    canvas.FillRect({5, 25, 95, 95}, kBlue);
  });
  card.SetCoversBeneath(true);
  card.SetHidden(true);
  Sketch& apart = AddFill(scene.Root(), {0, 0, 100, 20}, kWhite.WithAlpha(128));
  AddFill(scene.Root(), {40, 20, 60, 60}, kWhite.WithAlpha(128));
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1.5f});
  ASSERT_TRUE(window);
  const auto run = [&](int frames) { PumpFrames(*window, frames); };
  for (int i = 0; i < 500 && scene.GetDesktop().ScreenColorAt({50, 10}) == std::nullopt; ++i) run(1);
  run(20);
  const int apartDraws = apart.draws;
  card.SetHidden(false);
  for (int i = 0; i < 300 && scene.GetDesktop().ScreenColorAt({20, 70}) != kBlue; ++i) run(1);
  run(5);
  EXPECT_EQ(apart.draws, apartDraws) << "drawn again beside the cover";
  EXPECT_EQ(PixelsApartFromDrawnWhole(*window, scene), 0)
      << "the opened cover and what lies across it differ from drawn whole";
  EXPECT_NE(scene.GetDesktop().ScreenColorAt({50, 50}), kBlue) << "what lies across the cover is not drawn over it";
}

// A cover too small for the picture beneath it to be kept is drawn over that picture all the same when it shows for the
// first time, and the page beneath is not drawn again. Two parts of it that meet between two pixels share a column of
// pixels, which is drawn over once: twice, its translucent fill would shade it twice.
TEST(Window, ASmallCoverShownIsDrawnOverThePictureOnceWhereItsPartsMeet) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(100, 100, params);
  Sketch& page = AddFill(scene.Root(), scene.Bounds(), kRed);
  struct InParts : Sketch {
    using Sketch::Sketch;
    void SetDirty() override {
      SetAreaDirty({10, 10, 40.3f, 30});
      SetAreaDirty({40.3f, 10, 90, 30});
    }
  };
  auto& cover = scene.Root().Add<InParts>(Rect{10, 10, 90, 30}, [](Canvas& canvas) {
    canvas.FillRect({10, 10, 90, 30}, kWhite.WithAlpha(128));
  });
  cover.SetCoversBeneath(true);
  cover.SetHidden(true);
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1.5f});
  ASSERT_TRUE(window);
  const auto run = [&](int frames) { PumpFrames(*window, frames); };
  for (int i = 0; i < 500 && scene.GetDesktop().ScreenColorAt({50, 50}) != kRed; ++i) run(1);
  run(20);
  const int pageDraws = page.draws;
  cover.SetHidden(false);
  for (int i = 0; i < 300 && scene.GetDesktop().ScreenColorAt({20, 20}) == kRed; ++i) run(1);
  run(5);
  EXPECT_EQ(page.draws, pageDraws) << "the page beneath drawn again";
  EXPECT_EQ(PixelsApartFromDrawnWhole(*window, scene), 0) << "pixels differ from the window drawn whole";
}

// A cover under half the window that names the parts it keeps, two panels, has the window keep what lies beneath them
// while it shows: its closing puts that back and draws nothing there again. What changes beneath a part while it is
// open is drawn into that picture as the window rests, and comes back with it; what changes between the parts shows
// at once.
TEST(Window, ASmallCoverKeepsWhatLiesBeneathItsPartsAndPutsItBackAsItCloses) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(100, 100, params);
  Sketch& page = AddFill(scene.Root(), scene.Bounds(), kRed);
  Color under = kWhite, between = kWhite;
  Sketch& beneath = scene.Root().Add<Sketch>(Rect{15, 40, 35, 60}, [&](Canvas& canvas) {
    canvas.FillRect({15, 40, 35, 60}, under);
  });
  Sketch& apart = scene.Root().Add<Sketch>(Rect{42, 40, 48, 60}, [&](Canvas& canvas) {
    canvas.FillRect({42, 40, 48, 60}, between);
  });
  struct Panels : Sketch {
    using Sketch::Sketch;
    Rect OpaqueArea() const override { return {10, 10, 40, 90}; }
    Rect SecondOpaqueArea() const override { return {50, 10, 90, 50}; }
    Rect KeptArea() const override { return OpaqueArea(); }
    Rect SecondKeptArea() const override { return SecondOpaqueArea(); }
    void SetDirty() override {
      SetAreaDirty(KeptArea());
      SetAreaDirty(SecondKeptArea());
    }
  };
  auto& cover = scene.Root().Add<Panels>(Rect{10, 10, 90, 90}, [](Canvas& canvas) {
    canvas.FillRect({10, 10, 40, 90}, kBlue);
    canvas.FillRect({50, 10, 90, 50}, kBlue);
  });
  cover.SetCoversBeneath(true);
  cover.SetHidden(true);
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1.5f});
  ASSERT_TRUE(window);
  Desktop& screen = scene.GetDesktop();
  const auto run = [&](int frames) { PumpFrames(*window, frames); };
  const auto showCover = [&](bool shown) {
    cover.SetHidden(!shown);
    for (int i = 0; i < 300 && (screen.ScreenColorAt({20, 20}) == kBlue) != shown; ++i) run(1);
    run(20);
  };
  for (int i = 0; i < 500 && screen.ScreenColorAt({60, 70}) != kRed; ++i) run(1);
  run(20);
  showCover(true);
  const int pageDraws = page.draws, beneathDraws = beneath.draws;
  showCover(false);
  EXPECT_EQ(page.draws, pageDraws) << "the page drawn again at the closing";
  EXPECT_EQ(beneath.draws, beneathDraws);
  EXPECT_EQ(PixelsApartFromDrawnWhole(*window, scene), 0) << "closed";

  showCover(true);
  under = between = kBlack;
  beneath.SetDirty();
  apart.SetDirty();
  run(30);
  EXPECT_EQ(screen.ScreenColorAt({45, 50}), kBlack) << "what changed between the parts";
  EXPECT_EQ(screen.ScreenColorAt({25, 50}), kBlue);
  const int drawnOpen = beneath.draws;
  EXPECT_GT(drawnOpen, beneathDraws) << "what changed beneath a part, drawn while the cover rests open";
  showCover(false);
  EXPECT_EQ(beneath.draws, drawnOpen) << "drawn again at the closing";
  EXPECT_EQ(screen.ScreenColorAt({25, 50}), kBlack);
  EXPECT_EQ(PixelsApartFromDrawnWhole(*window, scene), 0) << "closed after a change beneath";
}

// Opening a cover takes the picture its window shows beneath it whole, and shows one kept spare from a hidden page
// drawn ahead: the window makes no new picture of its size then, which would take the window's thread 10-20 ms at the
// largest scale. Closing it gives the spare back for the next.
TEST(Window, ACoverOpenedAfterAPageWasDrawnAheadMakesNoNewPicture) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(1000, 700, params);
  AddFill(scene.Root(), scene.Bounds(), kRed);
  Control& pages = scene.Root().Add<Control>(scene.Bounds());
  Control& shown = pages.Add<Control>(scene.Bounds());
  AddFill(shown, {10, 10, 990, 690}, kWhite);
  Control& page = pages.Add<Control>(scene.Bounds());
  AddFill(page, {10, 10, 990, 690}, kBlue);
  for (Control* each : {&shown, &page}) each->SetPreparedWhileHidden(true);
  page.SetHidden(true);
  Card& card = scene.Root().Add<Card>(Rect{5, 5, 995, 695}, [](Canvas& canvas) {
    canvas.FillRect({5, 5, 995, 695}, kBlue);
  });
  card.SetCoversBeneath(true);
  card.SetHidden(true);
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1.5f});
  ASSERT_TRUE(window);
  const auto run = [&](int frames) { PumpFrames(*window, frames); };
  for (int i = 0; i < 500 && scene.GetDesktop().ScreenColorAt({500, 350}) != kWhite; ++i) run(1);
  run(100);  // the window rests, and the hidden page is drawn ahead
  // A picture of the window's size is 1500 x 1050 pixels of four bytes, 1538 pages of memory, and as many for its
  // depth and stencil: made, it is touched all over.
  constexpr long kPicturePages = 1500L * 1050 * 4 / 4096;
  for (int opening = 0; opening < 2; ++opening) {
    const long long before = test::PageFaults();
    card.SetHidden(false);
    for (int i = 0; i < 300 && scene.GetDesktop().ScreenColorAt({500, 350}) != kBlue; ++i) run(1);
    EXPECT_LT(test::PageFaults() - before, kPicturePages / 2) << "opening " << opening;
    card.SetHidden(true);
    for (int i = 0; i < 300 && scene.GetDesktop().ScreenColorAt({500, 350}) != kWhite; ++i) run(1);
    EXPECT_EQ(scene.GetDesktop().ScreenColorAt({500, 350}), kWhite) << "closing " << opening;
  }
}

// What the process's resident memory grows by over `change`, made in a window of the scene at 1.5 pixels a unit once
// it shows `settled` at the scene's centre and has rested; none where no window opens.
std::optional<long long> ResidentGrowthAtRest(Scene& scene, Color settled, const std::function<void(Window&)>& change) {
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1.5f});
  if (!window) return std::nullopt;
  for (int i = 0; i < 500 && scene.GetDesktop().ScreenColorAt({500, 350}) != settled; ++i) PumpFrames(*window, 1);
  PumpFrames(*window, 20);
  const long long before = test::MeasureProcessUsage().residentBytes;
  change(*window);
  return test::MeasureProcessUsage().residentBytes - before;
}

// The pictures of pages drawn ahead are kept to be shown: each holds its colours, and none a depth and stencil of its
// own, which would double what it holds.
TEST(Window, PagesDrawnAheadHoldOnlyTheirColours) {
  if (!test::kResidentMemoryShowsSizes) GTEST_SKIP() << "resident memory does not follow what is allocated here";
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(1000, 700, params);
  AddFill(scene.Root(), scene.Bounds(), kRed);
  Control& pages = scene.Root().Add<Control>(scene.Bounds());
  constexpr int kHiddenPages = 6;
  for (int i = 0; i <= kHiddenPages; ++i) {
    Control& page = pages.Add<Control>(scene.Bounds());
    AddFill(page, {10, 10, 990, 690}, i == 0 ? kWhite : kBlue.WithAlpha(30 * i));
    page.SetPreparedWhileHidden(true);
    page.SetHidden(i > 0);
  }
  static constexpr Color kGreen = Rgb(20, 200, 30);
  // Nothing is drawn ahead beneath it.
  Card& card = scene.Root().Add<Card>(Rect{5, 5, 995, 695}, [](Canvas& canvas) {
    canvas.FillRect({5, 5, 995, 695}, kGreen);
  });
  card.SetCoversBeneath(true);
  const std::optional<long long> grown = ResidentGrowthAtRest(scene, kGreen, [&](Window& window) {
    card.SetHidden(true);
    PumpFrames(window, 150);  // the window rests, and the hidden pages are drawn ahead
  });
  ASSERT_TRUE(grown) << "no window";
  // The first page is drawn ahead in the picture that lay beneath the card; the others each need one of 1500 x 1050
  // pixels of four bytes, and all draw with one depth and stencil of as many.
  constexpr long long kColours = 1500LL * 1050 * 4;
  constexpr long long kNew = kHiddenPages - 1;
  EXPECT_GT(*grown, kColours * kNew * 3 / 4) << "the pages were not drawn ahead";
  EXPECT_LT(*grown, kColours * kNew * 3 / 2) << *grown * 100 / kColours << " % of a picture's colours";
}

/// Shows a picture of its colour that it renders on the graphics card, and counts the renderings.
struct Dome : Control {
  using Control::Control;
  GlPassSetup Setup() const { return {.key = color.ToHex(), .background = color}; }
  void Render() const { ++rendered; }
  void Draw(Canvas& canvas) const override {
    surface.Draw(canvas, Bounds(), Setup(), [this](int, int) { Render(); });
  }
  bool Prepare(Canvas& canvas) const override {
    return surface.Prepare(canvas, Bounds(), Setup(), [this](int, int) { Render(); });
  }

  GlSurface surface;
  Color color = kRed;
  mutable int rendered = 0;
};

// Each picture a pass renders is kept and shown from its colours: the passes render in turn with one depth and stencil,
// so that many pictures hold little more than their colours.
TEST(Window, PicturesRenderedApartHoldOnlyTheirColours) {
  if (!test::kResidentMemoryShowsSizes) GTEST_SKIP() << "resident memory does not follow what is allocated here";
#ifdef _WIN32
  GTEST_SKIP() << "the pictures rendered apart there are not counted in the process's resident memory";
#endif
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(1000, 700, params);
  AddFill(scene.Root(), scene.Bounds(), kBlue);
  constexpr int kDomes = 12;
  Control& domes = scene.Root().Add<Control>(scene.Bounds());
  for (int i = 0; i < kDomes; ++i) {
    const float x = static_cast<float>(i % 4) * 240, y = static_cast<float>(i / 4) * 230;
    domes.Add<Dome>(Rect{x, y, x + 220, y + 220}).color = Rgb(200, 10, 20 + i);
  }
  domes.SetHidden(true);
  const std::optional<long long> grown = ResidentGrowthAtRest(scene, kBlue, [&](Window& window) {
    domes.SetHidden(false);
    for (int i = 0; i < 300 && scene.GetDesktop().ScreenColorAt({110, 110}) == kBlue; ++i) PumpFrames(window, 1);
    PumpFrames(window, 20);
  });
  ASSERT_TRUE(grown) << "no window";
  // Two texels a unit, at 1.5 pixels a unit rounded up: 440 x 440 texels of four bytes each.
  constexpr long long kColours = 440LL * 440 * 4 * kDomes;
  EXPECT_GT(*grown, kColours * 3 / 4) << "the pictures were not made";
  EXPECT_LT(*grown, kColours * 3 / 2) << *grown * 100 / kColours << " % of the pictures' colours";
}

// What a control out of sight would make at its first drawing it makes while the window rests, so that its showing
// makes nothing; when the scene is drawn anew for a change it shows, it makes its picture again ahead.
TEST(Window, AHiddenControlMakesItsPictureWhileTheWindowRestsAndShowsItUnmade) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(100, 100, params);
  AddFill(scene.Root(), scene.Bounds(), kBlue);
  Control& page = scene.Root().Add<Control>(scene.Bounds());
  Dome& dome = page.Add<Dome>(Rect{20, 20, 80, 80});
  page.SetHidden(true);
  page.SetPreparedWhileHidden(true);
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1});
  ASSERT_TRUE(window);
  const auto runUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i) {
      window->Pump();
      std::this_thread::sleep_for(10ms);
    }
  };
  runUntil([&] { return scene.GetDesktop().ScreenColorAt({50, 50}) == kBlue && dome.rendered > 0; });
  EXPECT_EQ(dome.rendered, 1) << "made once while hidden";

  page.SetHidden(false);
  runUntil([&] { return scene.GetDesktop().ScreenColorAt({50, 50}) == kRed; });
  EXPECT_EQ(scene.GetDesktop().ScreenColorAt({50, 50}), kRed);
  EXPECT_EQ(dome.rendered, 1) << "its showing made it again";

  page.SetHidden(true);
  dome.color = kWhite;
  scene.InvalidateControls();
  runUntil([&] { return dome.rendered > 1; });
  EXPECT_EQ(dome.rendered, 2);
  page.SetHidden(false);
  runUntil([&] { return scene.GetDesktop().ScreenColorAt({50, 50}) == kWhite; });
  EXPECT_EQ(scene.GetDesktop().ScreenColorAt({50, 50}), kWhite);
  EXPECT_EQ(dome.rendered, 2);
}

// A pop-up hidden inside a hidden page that both prepare while hidden: what the pop-up would make at its first drawing
// it makes while the window rests, before the page or the pop-up shows, so that opening it makes nothing in the frame
// that shows it, where each picture made would wait for the renderer to finish all drawn before it.
TEST(Window, APopUpHiddenInsideAHiddenPageMakesItsPictureWhileTheWindowRests) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(100, 100, params);
  constexpr Color kGreen = Rgb(20, 180, 40);
  AddFill(scene.Root(), scene.Bounds(), kBlue);
  Control& page = scene.Root().Add<Control>(scene.Bounds());
  AddFill(page, scene.Bounds(), kGreen);
  Control& popUp = page.Add<Control>(Rect{10, 10, 90, 90});
  Dome& dome = popUp.Add<Dome>(Rect{20, 20, 80, 80});
  for (Control* group : {&page, &popUp}) {
    group->SetHidden(true);
    group->SetPreparedWhileHidden(true);
  }
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1});
  ASSERT_TRUE(window);
  const auto screenAt = [&scene] { return scene.GetDesktop().ScreenColorAt({50, 50}); };
  PumpUntil(*window, [&] { return screenAt() == kBlue && dome.rendered > 0; });
  EXPECT_EQ(dome.rendered, 1) << "not made while the page and the pop-up were hidden";

  page.SetHidden(false);
  PumpUntil(*window, [&] { return screenAt() == kGreen; });
  const int beforeOpening = dome.rendered;
  popUp.SetHidden(false);
  PumpUntil(*window, [&] { return screenAt() == kRed; });
  EXPECT_EQ(screenAt(), kRed);
  EXPECT_EQ(dome.rendered, beforeOpening) << "the pop-up's showing made its picture";
}

/// A round patch of one colour over its bounds.
struct Patch : Control {
  using Control::Control;
  void Draw(Canvas& canvas) const override { canvas.FillRoundRect(Bounds(), 3, color); }
  Color color = kRed;
};

// Each frame puts on the screen what it changed, alone where the system can, and the screen then shows the window's
// picture: after frames that change small parts at its edges and corners and between pixels, after being covered and
// shown again, hidden and shown again, resized, and at another scale. Where only parts go out, what was painted over
// the window elsewhere stays until the system asks for the whole.
TEST(Window, TheScreenShowsItsPictureAfterEveryFrame) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(300, 200, params);
  AddFill(scene.Root(), scene.Bounds(), Rgb(30, 40, 50));
  std::vector<Patch*> patches;
  for (const Rect& rect : {Rect{0, 0, 12, 9}, Rect{288, 191, 300, 200}, Rect{0, 193, 7, 200}, Rect{293, 0, 300, 6},
                           Rect{101.3f, 67.6f, 140.2f, 93.1f}})
    patches.push_back(&scene.Root().Add<Patch>(rect));
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1});
  ASSERT_TRUE(window);
  const uintptr_t handle = window->NativeHandle();
  const bool partsAlone = test::ScreenTakesPartsOfPictures();
  const auto run = [&](int frames) { PumpFrames(*window, frames); };
  // The pixels of the screen that differ from the window's picture, but for those in `spared`.
  const auto offScreen = [&](const std::string& what, const Rect& spared = {}) {
    const Image picture = window->Screenshot();
    const std::vector<uint32_t> screen = test::ScreenPixels(handle, 0, 0, picture.width, picture.height);
    if (screen.size() != picture.pixels.size()) return -1;
    int off = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const Color drawn = picture.At(x, y);
        const uint32_t shown = screen[static_cast<size_t>(y * picture.width + x)];
        if (spared.Contains(Point(x + 0.5f, y + 0.5f)) ||
            shown == (uint32_t{drawn.r} << 16 | uint32_t{drawn.g} << 8 | drawn.b))
          continue;
        if (off++ == 0) ADD_FAILURE() << what << ": first off at " << x << ", " << y;
      }
    return off;
  };
  const auto settle = [&] {
    for (int still = 0, i = 0; still < 10 && i < 300; ++i) {
      const int64_t shown = window->PicturesShown();
      run(1);
      still = window->PicturesShown() == shown && shown > 0 ? still + 1 : 0;
    }
  };
  constexpr uint32_t kPainted = 0x00FF00;
  const Color kColors[] = {kBlue, kWhite, Rgb(240, 200, 10), kRed};
  int nextColor = 0;
  // One frame shows the change, and no frame follows it.
  const auto changeAndLook = [&](const std::string& what, std::initializer_list<int> changed) {
    const PixelSize size = window->Size();
    const Rect painted(static_cast<float>(size.width / 2), static_cast<float>(size.height / 8),
                       static_cast<float>(size.width / 2 + 20), static_cast<float>(size.height / 8 + 10));
    test::PaintOverWindow(handle, size.width / 2, size.height / 8, 20, 10, kPainted);
    for (int i : changed) {
      patches[static_cast<size_t>(i)]->color = kColors[nextColor++ % std::size(kColors)];
      patches[static_cast<size_t>(i)]->SetDirty();
    }
    const int64_t shown = window->PicturesShown();
    run(1);
    EXPECT_EQ(window->PicturesShown(), shown + 1) << what;
    run(5);
    EXPECT_EQ(window->PicturesShown(), shown + 1) << what << ": pictures after the change";
    EXPECT_EQ(offScreen(what, painted), 0) << what;
    const std::vector<uint32_t> left = test::ScreenPixels(handle, size.width / 2, size.height / 8, 20, 10);
    EXPECT_EQ(std::ranges::count(left, kPainted) == std::ssize(left), partsAlone)
        << what << (partsAlone ? ": the whole picture went out" : ": what was painted over the window stayed");
  };
  const auto smallChanges = [&](const std::string& where) {
    changeAndLook(where + ", the top left corner", {0});
    changeAndLook(where + ", the bottom right corner", {1});
    changeAndLook(where + ", the two other corners at once", {2, 3});
    changeAndLook(where + ", between pixels", {4});
  };

  settle();
  ASSERT_GT(window->PicturesShown(), 0);
  EXPECT_EQ(offScreen("first frame"), 0);
  smallChanges("at first");
  changeAndLook("all of them", {0, 1, 2, 3, 4});
  patches[4]->SetBounds(patches[4]->Bounds().Moved(7.4f, 3.3f));
  changeAndLook("moved", {4});

  test::PaintOverWindow(handle, 0, 0, window->Size().width, window->Size().height, kPainted);
  test::CoverAndUncover(handle);
  settle();
  EXPECT_EQ(offScreen("covered and shown again"), 0);
  smallChanges("after being covered");

  test::SetWindowShown(handle, false);
  run(5);
  patches[4]->color = kWhite;
  patches[4]->SetDirty();
  run(5);
  test::SetWindowShown(handle, true);
  settle();
  EXPECT_EQ(offScreen("hidden, changed and shown again"), 0);
  smallChanges("shown again");

  test::ResizeWindow(handle, 420, 250);
  for (int i = 0; i < 300 && window->Size() != PixelSize{420, 250}; ++i) run(1);
  ASSERT_EQ(window->Size(), (PixelSize{420, 250}));
  settle();
  EXPECT_EQ(offScreen("resized"), 0);
  smallChanges("resized");

  window->SetScreenScale(1.5f);
  settle();
  EXPECT_EQ(offScreen("at another scale"), 0);
  smallChanges("at another scale");
}

/// A translucent ring kept as the pixels it leaves over what lies beneath, whose look is taken at each tick, as a knob
/// takes its value's text; it counts its drawings.
struct KeptRing : Control {
  using Control::Control;
  void Tick() override {
    if (onlyWhenShown && !IsVisible()) return;
    if (shows) shows->SetHidden(false);
    if (std::exchange(shownValue, value) != value) SetDirty();
  }
  void Draw(Canvas& canvas) const override {
    const auto draw = [this](Canvas& inner) {
      ++drawn;
      inner.StrokeCircle(Bounds().Centre(), 18.3f, kWhite.WithAlpha(90), Pen(5.5f));
      inner.FillCircle(Bounds().Centre(), 3.0f + static_cast<float>(shownValue), kRed.WithAlpha(160));
    };
    if (direct) return draw(canvas);
    kept.Draw(canvas, Bounds(), Look().Add(shownValue), GetScene().NowMs(), draw);
  }

  KeptPixels kept;
  int value = 0, shownValue = 0;
  bool direct = false, onlyWhenShown = false;
  Control* shows = nullptr;  // at each tick
  mutable int drawn = 0;
};

/// The window's picture as shown is the same frame with `direct` set, in which every control draws directly.
testing::AssertionResult ShowsAsDrawnDirectly(Window& window, Scene& scene, bool& direct) {
  const Image shown = window.Screenshot();
  direct = true;
  scene.InvalidateAll();
  const Image drawn = window.Screenshot();
  if (shown.width == 0 || shown.width != drawn.width || shown.height != drawn.height)
    return testing::AssertionFailure() << "pictures of different sizes";
  if (!(shown.pixels == drawn.pixels)) return testing::AssertionFailure() << "the pictures differ";
  return testing::AssertionSuccess();
}

// A hidden page beside the one shown is drawn ahead while the window rests and no cover hides it, after a tick, as it
// would be shown in that one's place; so its first showing shows what its controls kept then, the same to the pixel as
// their drawing.
TEST(Window, AHiddenPageIsDrawnAheadAndFirstShowsWhatItsControlsKept) {
  test::HoldDisplay();
  test::FakeParams params;
  Scene scene(100, 100, params);
  AddFill(scene.Root(), scene.Bounds(), kBlue);
  Control& pages = scene.Root().Add<Control>(scene.Bounds());
  Control& shown = pages.Add<Control>(scene.Bounds());
  AddFill(shown, {10, 10, 90, 90}, kRed);
  Control& page = pages.Add<Control>(scene.Bounds());
  AddFill(page, {10.4f, 10.4f, 89.6f, 89.6f}, kWhite.WithAlpha(50));
  KeptRing& ring = page.Add<KeptRing>(Rect{25.2f, 25.2f, 74.7f, 74.7f});
  ring.value = 4;
  for (Control* each : {&shown, &page}) each->SetPreparedWhileHidden(true);
  page.SetHidden(true);
  Card& browser = scene.Root().Add<Card>(Rect{5, 5, 95, 95}, [](Canvas& canvas) {
    canvas.FillRect({5, 5, 95, 95}, kBlue);
  });
  browser.SetCoversBeneath(true);
  const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1.3f});
  ASSERT_TRUE(window);
  const auto runUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i) {
      window->Pump();
      std::this_thread::sleep_for(10ms);
    }
  };
  const auto start = std::chrono::steady_clock::now();
  runUntil([&] { return std::chrono::steady_clock::now() - start > 1s; });
  EXPECT_EQ(ring.drawn, 0) << "drawn ahead beneath a cover, through which the sound may change";
  browser.SetHidden(true);
  runUntil([&] { return scene.GetDesktop().ScreenColorAt({50, 50}) == kRed && ring.drawn > 0; });
  EXPECT_EQ(ring.drawn, 1) << "drawn ahead while hidden";
  EXPECT_EQ(scene.GetDesktop().ScreenColorAt({50, 50}), kRed) << "what is drawn ahead does not show";

  shown.SetHidden(true);
  page.SetHidden(false);
  runUntil([&] { return scene.GetDesktop().ScreenColorAt({50, 50}) != kRed; });
  for (int i = 0; i < 5; ++i) window->Pump();
  EXPECT_EQ(ring.drawn, 1) << "its first showing drew it again";
  EXPECT_TRUE(ShowsAsDrawnDirectly(*window, scene, ring.direct)) << "kept ahead and drawn differ";
  EXPECT_EQ(ring.drawn, 2);
}

/// Over a blue ground, two pages that are drawn ahead in each other's place: one shown, red in its middle, and one
/// hidden, empty.
std::pair<Control&, Control&> AddShownAndHiddenPage(Scene& scene) {
  AddFill(scene.Root(), scene.Bounds(), kBlue);
  Control& pages = scene.Root().Add<Control>(scene.Bounds());
  Control& shown = pages.Add<Control>(scene.Bounds());
  AddFill(shown, {10, 10, 90, 90}, kRed);
  Control& hidden = pages.Add<Control>(scene.Bounds());
  for (Control* each : {&shown, &hidden}) each->SetPreparedWhileHidden(true);
  hidden.SetHidden(true);
  return {shown, hidden};
}

/// A cover of which the window keeps no picture beneath it, so that a page drawn ahead may show while it is up.
struct UnkeptCard : Card {
  using Card::Card;
  Rect KeptArea() const override { return {}; }
};

// A cover that comes over the window and goes after a hidden page was drawn ahead is not in that page's picture, so
// what it drew and left changes nothing of it: a small one, and a large one that took the picture for what lies
// beneath it, after which the page is drawn ahead again while the window rests. Either way the page's first showing
// draws none of its controls, and shows what they draw. One still up when the page shows is drawn over its picture.
TEST(Window, ACoverThatCameAndWentSinceAPageWasDrawnAheadLeavesItToShowAsDrawn) {
  test::HoldDisplay();
  const struct {
    const char* what;
    Rect cover;
    bool staysUp = false;
  } cases[] = {{"a small cover", {30, 30, 60, 60}},
               {"a large cover", {5, 5, 95, 95}},
               {"a cover still up", {30, 30, 60, 60}, true}};
  for (const auto& c : cases) {
    test::FakeParams params;
    Scene scene(100, 100, params);
    auto [shown, page] = AddShownAndHiddenPage(scene);
    int pageDrawn = 0;
    page.Add<Sketch>(Rect{10.4f, 10.4f, 89.6f, 89.6f}, [&pageDrawn](Canvas& canvas) {
      ++pageDrawn;
      canvas.FillRect({10.4f, 10.4f, 89.6f, 89.6f}, kWhite.WithAlpha(50));
    });
    KeptRing& ring = page.Add<KeptRing>(Rect{25.2f, 25.2f, 74.7f, 74.7f});
    const Rect coverArea = c.cover;
    const auto drawCover = [coverArea](Canvas& canvas) { canvas.FillRect(coverArea, kWhite); };
    Card& cover = c.staysUp ? static_cast<Card&>(scene.Root().Add<UnkeptCard>(coverArea, drawCover))
                            : scene.Root().Add<Card>(coverArea, drawCover);
    cover.SetCoversBeneath(true);
    cover.SetHidden(true);
    const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1.3f});
    ASSERT_TRUE(window);
    const auto runUntil = [&](const std::function<bool()>& done) { PumpUntil(*window, done); };
    runUntil([&] { return pageDrawn > 0; });
    PumpFor(*window, 300ms);
    ASSERT_EQ(pageDrawn, 1) << c.what << ": drawn ahead once";

    cover.SetHidden(false);
    runUntil([&] { return scene.GetDesktop().ScreenColorAt({45, 45}) == kWhite; });
    PumpFor(*window, 200ms);
    if (!c.staysUp) {
      cover.SetHidden(true);
      runUntil([&] { return scene.GetDesktop().ScreenColorAt({45, 45}) == kRed; });
    }
    PumpFor(*window, 1500ms);
    const int drawnAhead = pageDrawn;

    shown.SetHidden(true);
    page.SetHidden(false);
    runUntil([&] { return scene.GetDesktop().ScreenColorAt({20, 20}) != kRed; });
    for (int i = 0; i < 5; ++i) window->Pump();
    // Around a cover still up the page's ground is drawn again, where its edge meets the pixels.
    if (!c.staysUp) {
      EXPECT_EQ(pageDrawn, drawnAhead) << c.what << ": its first showing drew the page again";
    }
    EXPECT_TRUE(ShowsAsDrawnDirectly(*window, scene, ring.direct)) << c.what << ": kept ahead and drawn differ";
  }
}

/// Writes down what it hears of its visibility.
struct VisibilityLog : Control {
  using Control::Control;
  void OnVisibilityChanged(bool visible) override { heard.push_back(visible); }
  std::vector<bool> heard;
};

// A page is drawn ahead again while the window rests when what its controls kept may no longer serve: the page shown
// first, once another takes its place, since they kept what they drew beside what lay around them then; and a hidden
// page one of whose controls changed, also one that follows only while shown. So when it comes back in its new look, it
// shows what they kept then; and what is drawn ahead puts nothing on the screen, nor shows a control for the rest of
// the program.
TEST(Window, AHiddenPageIsDrawnAheadAgainWhenItsControlsChangedAndComesBackAsTheyKeptIt) {
  test::HoldDisplay();
  const struct {
    const char* what;
    bool firstShown;  // else hidden from the start
    bool onlyWhenShown;
  } cases[] = {{"the page left for another", true, false},
               {"a hidden page whose control changed", false, false},
               {"a hidden page whose control follows only while shown", false, true}};
  for (const auto& c : cases) {
    test::FakeParams params;
    Scene scene(100, 100, params);
    AddFill(scene.Root(), scene.Bounds(), kBlue);
    Control& pages = scene.Root().Add<Control>(scene.Bounds());
    Control& page = pages.Add<Control>(scene.Bounds());
    AddFill(page, {10.4f, 10.4f, 89.6f, 89.6f}, kWhite.WithAlpha(50));
    KeptRing& ring = page.Add<KeptRing>(Rect{25.2f, 25.2f, 74.7f, 74.7f});
    ring.onlyWhenShown = c.onlyWhenShown;
    VisibilityLog& log = page.Add<VisibilityLog>(Rect{1, 1, 2, 2});
    log.SetHidden(true);
    if (c.onlyWhenShown) ring.shows = &log;
    Control& other = pages.Add<Control>(scene.Bounds());
    AddFill(other, {10, 10, 90, 90}, kRed);
    for (Control* each : {&page, &other}) each->SetPreparedWhileHidden(true);
    (c.firstShown ? other : page).SetHidden(true);
    log.heard.clear();
    const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1.3f});
    ASSERT_TRUE(window);
    const auto runFor = [&](std::chrono::milliseconds time) { PumpFor(*window, time); };
    runFor(1s);
    ASSERT_EQ(ring.drawn, 1) << c.what;

    if (c.firstShown) {
      page.SetHidden(true);
      other.SetHidden(false);
      ring.value = 7;
    } else {
      ring.value = 7;
      ring.SetDirty();
    }
    const int64_t pictures = window->PicturesShown();
    runFor(1s);
    EXPECT_EQ(ring.drawn, 2) << c.what << ": drawn ahead in its new look";
    if (!c.firstShown) {
      EXPECT_EQ(window->PicturesShown(), pictures) << c.what << ": a picture went to the screen";
      EXPECT_TRUE(log.heard.empty()) << c.what << ": a control was shown while drawn ahead";
    }
    EXPECT_EQ(scene.GetDesktop().ScreenColorAt({50, 50}), kRed) << c.what << ": what is drawn ahead does not show";

    other.SetHidden(true);
    page.SetHidden(false);
    runFor(300ms);
    EXPECT_EQ(ring.drawn, 2) << c.what << ": shown, it drew the ring anew";
    if (c.onlyWhenShown) {
      EXPECT_EQ(log.heard, std::vector<bool>{true}) << c.what;
    }
    EXPECT_TRUE(ShowsAsDrawnDirectly(*window, scene, ring.direct)) << c.what << ": kept ahead and drawn differ";
  }
}

// A page drawn ahead whole comes back at its showing as that picture, without drawing its controls again, but with
// what changed since over it: a control beside the pages that changed while it was hidden, or one among them that
// floats over every page and moved, a value that its control takes at its first tick after the showing, a popup open
// over it; and beside it what the page it took the place of showed. Each time the window shows what it draws whole.
TEST(Window, APageDrawnAheadComesBackAsItsPictureWithWhatChangedSince) {
  test::HoldDisplay();
  enum class Change { None, Beside, Floating, FirstTick, Popup };
  const struct {
    const char* what;
    Change change;
  } cases[] = {{"nothing changed", Change::None},
               {"a control beside the pages changed", Change::Beside},
               {"a control floating over the pages moved", Change::Floating},
               {"a value taken at the first tick", Change::FirstTick},
               {"a popup open over it", Change::Popup}};
  for (const auto& c : cases) {
    test::FakeParams params;
    Scene scene(100, 100, params);
    AddFill(scene.Root(), scene.Bounds(), kBlue);
    Control& pages = scene.Root().Add<Control>(scene.Bounds());
    // Shorter than the page it takes the place of: what lies below it is not drawn ahead.
    Control& page = pages.Add<Control>(Rect{0, 0, 100, 85.6f});
    AddFill(page, {10.4f, 10.4f, 89.6f, 76}, kWhite.WithAlpha(50));
    const Sketch& corner = AddFill(page, {12.3f, 80, 22, 84.2f}, kRed.WithAlpha(120));
    KeptRing& ring = page.Add<KeptRing>(Rect{25.2f, 25.2f, 74.7f, 74.7f});
    ring.onlyWhenShown = true;
    Control& other = pages.Add<Control>(scene.Bounds());
    AddFill(other, {10, 10, 90, 90}, kRed);
    AddFill(scene.Root(), {5.5f, 89, 95, 98.5f}, kWhite.WithAlpha(70));
    Color besideColour = kWhite.WithAlpha(100);
    Sketch& beside = scene.Root().Add<Sketch>(Rect{60, 5, 95.5f, 40.3f}, [&besideColour](Canvas& canvas) {
      canvas.FillRect({60, 5, 95.5f, 40.3f}, besideColour);
    });
    // A sibling of the pages that is no page, drawn over whichever shows.
    const Control* floatingAt = nullptr;
    Control& floating = pages.Add<Sketch>(Rect{14.5f, 12, 40, 33.5f}, [&floatingAt](Canvas& canvas) {
      canvas.FillRect(floatingAt->Bounds(), kWhite.WithAlpha(160));
    });
    floatingAt = &floating;
    for (Control* each : {&page, &other}) each->SetPreparedWhileHidden(true);
    page.SetHidden(true);
    const auto window = Window::Open(scene, {.title = "Test", .screenScale = 1.3f});
    ASSERT_TRUE(window);
    const auto runFor = [&](std::chrono::milliseconds time) { PumpFor(*window, time); };
    runFor(1s);
    ASSERT_EQ(ring.drawn, 1) << c.what << ": drawn ahead";
    const int cornerDrawn = corner.draws;
    if (c.change == Change::Beside) {
      besideColour = kBlue.WithAlpha(200);
      beside.SetDirty();
    } else if (c.change == Change::Floating) {
      floating.SetBounds({44.5f, 50, 70, 71.5f});
    } else if (c.change == Change::FirstTick) {
      ring.value = 5;
    } else if (c.change == Change::Popup) {
      AddFill(scene.Popups(), {30.5f, 30, 70, 50.5f}, kWhite.WithAlpha(140));
    }
    runFor(100ms);

    other.SetHidden(true);
    page.SetHidden(false);
    runFor(300ms);
    EXPECT_EQ(corner.draws, cornerDrawn) << c.what << ": the page's controls were drawn again";
    EXPECT_TRUE(ShowsAsDrawnDirectly(*window, scene, ring.direct)) << c.what << ": shown and drawn whole differ";
  }
}

TEST(Window, GlObjectsDieWithTheirHandleOrTheirWindow) {
  test::HoldDisplay();
  const auto token = std::make_shared<int>();
  test::FakeParams params;
  Scene scene(100, 100, params);
  GlObject<std::shared_ptr<int>> object;
  auto& sketch = scene.Root().Add<Sketch>(scene.Bounds(), [&](Canvas& canvas) { object.Get(canvas, token); });
  for (int round = 0; round < 3; ++round) {
    auto window = Window::Open(scene, {.visible = false});
    ASSERT_TRUE(window);
    window->Screenshot();
    EXPECT_EQ(token.use_count(), 2);
    object.Reset();
    sketch.SetDirty();
    window->Screenshot();
    EXPECT_EQ(token.use_count(), 2);
    window.reset();
    EXPECT_EQ(token.use_count(), 1);
  }
}

}  // namespace
}  // namespace ui
