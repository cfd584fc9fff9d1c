/*
 * Feeds a scene with input, time and desktop answers without a user. Input goes straight to the
 * scene's input handler, and the clock is a counter that moves only when the driver moves it, so
 * timing does not depend on the machine's speed. Popups are answered by clicks on their rows and
 * buttons, choosers by writing the answer into the fake desktop's request. A hidden window is
 * opened by the first screenshot and kept, as later pictures repaint only the marked parts of it.
 */
#include "support/ui/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/text.h"
#include "platform/files.h"
#include "support/ui/display.h"
#include "ui/dialogs/menu_popup.h"
#include "ui/dialogs/message_popup.h"

namespace test {
namespace {

constexpr int64_t kStartMs = 1'000'000;
constexpr int kDragSteps = 4;
// The window sized to the scene's scale, and again to the scale that the system's size gave it.
constexpr int kSizings = 3;

}  // namespace

// The scene's clock holds a share of the counter, so the scene can still read the time after the
// driver is gone.
UiDriver::UiDriver(ui::Scene& scene) : scene_(scene), nowMs_(std::make_shared<int64_t>(kStartMs)) {
  scene.SetClock([now = nowMs_] { return *now; });
  scene.SetDesktop(&desktop);
}

// The scene outlives the driver and must not keep a pointer to `desktop`, which is destroyed right
// after this body.
UiDriver::~UiDriver() {
  window_.reset();
  scene_.SetDesktop(nullptr);
}

void UiDriver::Frame(int elapsedMs) {
  *nowMs_ += elapsedMs;
  scene_.Tick();
}

// Goes in steps of a frame at most: 40 ms become ticks of 16, 16 and 8. Zero or less ticks
// nothing.
void UiDriver::Wait(int milliseconds) {
  for (; milliseconds > 0; milliseconds -= kFrameMs) Frame(std::min(milliseconds, kFrameMs));
}

// The answer is read before the marks are used up. Once there is a window they have to be drawn,
// as dropping them would leave its picture stale in those places.
bool UiDriver::TakeRepaint() {
  const bool needed = scene_.NeedsRepaint();
  if (window_)
    Screenshot();
  else
    scene_.TakeDirty();
  return needed;
}

// An overlap with the area that the control draws in is enough, so a neighbour's mark that reaches
// into it counts too.
bool UiDriver::Marked(const ui::Control& control) const {
  const ui::DirtyRegion marked = scene_.DirtyBeside(&scene_.Root());
  return std::ranges::any_of(marked.Rects(), [&](const ui::Rect& rect) { return rect.Intersects(control.DrawArea()); });
}

float UiDriver::MarkedArea() const {
  float area = 0;
  for (const ui::Control* whose :
       {static_cast<const ui::Control*>(nullptr), static_cast<const ui::Control*>(&scene_.Root())}) {
    const ui::DirtyRegion marked = scene_.DirtyBeside(whose);
    // Added up without merging: the same 10 by 10 square in both regions gives 200.
    for (const ui::Rect& rect : marked.Rects()) area += rect.Width() * rect.Height();
  }
  return area;
}

void UiDriver::MoveTo(ui::Point pos, ui::Modifiers mods) {
  const size_t draggedBefore = desktop.draggedFiles.size();
  scene_.Input().MouseMove(pointer_ = pos, mods);
  // A move that hands files to the desktop as a drag ends the press here, without a release.
  if (desktop.draggedFiles.size() != draggedBefore) scene_.Input().CancelPress();
  Frame();
}

void UiDriver::Press(ui::Point pos, ui::Modifiers mods, ui::Button button) {
  // Without this, two presses soon after each other at one place could pass for a double click.
  scene_.Input().ForgetLastClick();
  scene_.Input().MouseMove(pointer_ = pos, mods);
  scene_.Input().MouseDown(pos, button_ = button, mods);
  Frame();
}

void UiDriver::Release(ui::Modifiers mods) {
  // Uses the place and the button that the last calls left behind, so after moves the release
  // lands where they ended.
  scene_.Input().MouseUp(pointer_, button_, mods);
  Frame();
}

void UiDriver::Click(ui::Point pos, ui::Modifiers mods, ui::Button button) {
  Press(pos, mods, button);
  Release(mods);
}

void UiDriver::DoubleClick(ui::Point pos, ui::Modifiers mods) {
  Click(pos, mods);
  // Goes past Press, which would forget the first click. That click took two frames, so the second
  // press comes 32 ms after the first.
  scene_.Input().MouseDown(pos, ui::Button::Left, mods);
  Release(mods);
}

void UiDriver::Drag(ui::Point from, ui::Point to, ui::Modifiers mods, ui::Button button) {
  Press(from, mods, button);
  // From x = 0 to x = 100 the moves go to 25, 50, 75 and 100, each in a frame of its own. The last
  // has a factor of zero and so lands on `to`.
  for (int left = kDragSteps - 1; left >= 0; --left)
    MoveTo(to + (from - to) * (static_cast<float>(left) / kDragSteps), mods);
  Release(mods);
}

void UiDriver::Wheel(ui::Point pos, float notches, ui::Modifiers mods) {
  scene_.Input().Wheel({pointer_ = pos, mods, notches});
  Frame();
}

void UiDriver::Drop(const std::vector<std::string>& paths, ui::Point pos) {
  scene_.Input().Drop(paths, pos);
  Frame();
}

bool UiDriver::PressKey(ui::Key key, ui::Modifiers mods) {
  const bool taken = scene_.Input().KeyDown({key, mods});
  scene_.Input().KeyUp({key, mods});
  Frame();
  return taken;
}

void UiDriver::Type(std::string_view text) {
  while (!text.empty()) {
    const std::string_view start = text;
    // Takes the character off the front of `text`; what `text` has lost in length since `start` is
    // the character's bytes, two for an "ä" in UTF-8.
    const char32_t character = TakeCodePoint(text);
    const bool capital = character >= 'A' && character <= 'Z';
    // A capital is sent as its lower-case key with Shift: 'A' becomes 'a'. Other characters go as
    // they are, without Shift, even those that a keyboard types with it.
    const ui::KeyEvent key{ui::Key(capital ? character - 'A' + 'a' : character), {.shift = capital}};
    scene_.Input().KeyDown(key);
    scene_.Input().Text(start.substr(0, start.size() - text.size()));
    scene_.Input().KeyUp(key);
  }
  Frame();
}

const ui::Menu* UiDriver::OpenMenu() const {
  // The first panel holds the menu itself; submenus that are open come after it.
  auto* popup = dynamic_cast<ui::MenuPopup*>(scene_.TopPopup());
  return popup ? &popup->Panels().front().GetMenu() : nullptr;
}

void UiDriver::ChooseMenuItem(const std::vector<std::string>& path) {
  for (size_t level = 0; level < path.size(); ++level) {
    // Looked up anew at each level, as the click before may have opened a submenu or closed the
    // popup. A failed check leaves this function but not the test that called it.
    auto* popup = dynamic_cast<ui::MenuPopup*>(scene_.TopPopup());
    ASSERT_TRUE(popup && level < popup->Panels().size()) << "no open menu for \"" << path[level] << '"';
    ui::MenuPanel& panel = popup->Panels()[level];
    const auto& items = panel.GetMenu().items;
    // An entry with the right text that cannot be selected is passed over, so a later one of the
    // same text may be taken.
    const auto item = std::ranges::find_if(
        items, [&](const ui::MenuItem& entry) { return entry.text == path[level] && entry.IsSelectable(); });
    ASSERT_TRUE(item != items.end()) << "no entry \"" << path[level] << "\" that can be chosen";
    const int row = static_cast<int>(item - items.begin());
    // Comes before the rectangle is asked for, so that the click goes to where the row lies once
    // revealed.
    panel.Reveal(row);
    popup->SetDirty();
    Click(panel.RowRect(row).Centre());
  }
}

std::string UiDriver::MessageText() const {
  const auto* popup = dynamic_cast<ui::MessagePopup*>(scene_.TopPopup());
  return popup ? popup->Text() : "";
}

void UiDriver::AnswerMessage(ui::Answer answer) {
  const auto* popup = dynamic_cast<ui::MessagePopup*>(scene_.TopPopup());
  ASSERT_TRUE(popup && popup->ButtonFor(answer)) << "no message box with that button is open";
  Click(*popup->ButtonFor(answer));
}

std::optional<platform::ChooserRequest> UiDriver::OpenChooser() const {
  // The desktop does not keep the chooser alive: once its owner lets go of it, none is open.
  const auto chooser = desktop.chooser.lock();
  return chooser ? std::optional(chooser->request) : std::nullopt;
}

void UiDriver::AnswerChooser(const platform::ChooserResult& result) {
  ASSERT_TRUE(OpenChooser()) << "no chooser is open";
  // Only stores the answer; the frame that follows lets the scene act on it.
  desktop.chooser.lock()->answer = result;
  Frame();
}

ui::Image UiDriver::Screenshot() {
  if (!window_) {
    HoldDisplay();
    window_ = ui::Window::Open(scene_, {.screenScale = 1, .visible = false});
    // Set again so that the scene asks the driver's desktop, whatever opening the window has set.
    scene_.SetDesktop(&desktop);
  }
  const auto sizeAtScale = [this] {
    const ui::Rect size = scene_.Bounds().Scaled(scene_.DrawScale());
    return ui::PixelSize{static_cast<int>(std::lround(size.Width())), static_cast<int>(std::lround(size.Height()))};
  };
  if (!window_) {
    ADD_FAILURE() << "a screenshot needs a display with OpenGL 3.3: run the test under scripts/with-display";
    // A picture of the expected size lets the caller go on after the failure.
    return {sizeAtScale().width, sizeAtScale().height};
  }
  // A system that keeps windows on the screen gives one larger than the screen another size, which the scene's scale
  // follows; the window then takes the size of that scale, where it stays, before the picture is taken.
  for (int sizing = 0; sizing < kSizings; ++sizing) {
    // Ends as soon as a resize leaves the scale alone. If a scene of 800 by 600 is pushed from
    // scale 1 to 0.75, the next round asks for 600 by 450, and the loop stops if the scale stays
    // there.
    const float scale = scene_.DrawScale();
    window_->Resize(sizeAtScale());
    if (scene_.DrawScale() == scale) break;
  }
  return window_->Screenshot();
}

ui::Image UiDriver::Screenshot(const std::string& name) {
  ui::Image image = Screenshot();
  if (const char* folder = std::getenv("OSTRALUNE_SCREENSHOTS")) {
    // A failed write fails the test, but the picture is still returned.
    EXPECT_TRUE(platform::WriteFileSafely(folder + ("/" + name + ".png"), ui::EncodePng(image)));
  }
  return image;
}

namespace {

// Pixels of `area` (in scene units, at `scale`) that differ by more than `levels` in a channel between two pictures.
int PixelsOffBetween(const ui::Image& a, const ui::Image& b, const ui::Rect& area, float scale, int levels) {
  // Pixels that the area only partly covers count: 10 to 21 at scale 1.5 is 15 to 31.5, so columns
  // 15 to 31 are compared. The limits below cut this to what both pictures have; an area outside
  // them gives 0.
  const ui::Rect pixels = area.Scaled(scale).RoundedOut();
  const int left = std::max(0, static_cast<int>(pixels.left)), top = std::max(0, static_cast<int>(pixels.top));
  const int right = std::min({a.width, b.width, static_cast<int>(pixels.right)});
  const int bottom = std::min({a.height, b.height, static_cast<int>(pixels.bottom)});
  int off = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const ui::Color p = a.At(x, y), q = b.At(x, y);
      // A pixel counts once however many channels differ. With `levels` 4, a difference of 4
      // passes and 5 counts.
      off += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)}) > levels;
    }
  return off;
}

}  // namespace

int UiDriver::PixelsOffDrawnWhole(const ui::Rect& area, int levels) {
  // Must come before everything is invalidated, as this picture shows what the marks alone
  // repaint.
  const ui::Image marked = Screenshot();
  scene_.InvalidateAll();
  const ui::Image whole = Screenshot();
  // Pictures of different sizes cannot be matched up, so each pixel counts as off.
  if (marked.width != whole.width || marked.height != whole.height) return whole.width * whole.height;
  return PixelsOffBetween(marked, whole, area, scene_.DrawScale(), levels);
}

int UiDriver::PixelsOffFrom(const ui::Image& before, const ui::Rect& area, int levels) {
  // Unlike PixelsOffDrawnWhole, a change of size is not counted in itself: only the part that both
  // pictures share is compared.
  return PixelsOffBetween(before, Screenshot(), area, scene_.DrawScale(), levels);
}

std::unique_ptr<ui::Window> OpenShownWindow(ui::Scene& scene) {
  auto window = ui::Window::Open(scene, {.title = "Test", .screenScale = 1});
  if (!window) {
    ADD_FAILURE() << "needs a display with OpenGL 3.3: run the test under scripts/with-display";
    return nullptr;
  }
  // Real time, not the driver's clock, as the system shows pictures at its own pace.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (window->PicturesShown() == 0 && std::chrono::steady_clock::now() < until) {
    window->Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (window->PicturesShown() == 0) {
    ADD_FAILURE() << "the window showed no picture";
    return nullptr;
  }
  return window;
}

}  // namespace test
