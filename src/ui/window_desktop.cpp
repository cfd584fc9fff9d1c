#include "ui/window_desktop.h"

#include "ui/scene.h"
#include "ui/shielded.h"

namespace ui {
namespace {

static_assert(Key::F1 == Key(PUGL_KEY_F1) && Key::Left == Key(PUGL_KEY_LEFT) && Key::Insert == Key(PUGL_KEY_INSERT));
static_assert(Key::ShiftLeft == Key(PUGL_KEY_SHIFT_L) && Key::CtrlRight == Key(PUGL_KEY_CTRL_R));

Modifiers ToModifiers(PuglMods mods) {
  return {
      .shift = (mods & PUGL_MOD_SHIFT) != 0, .ctrl = (mods & PUGL_MOD_CTRL) != 0, .alt = (mods & PUGL_MOD_ALT) != 0};
}

int Whole(float pixel) { return static_cast<int>(std::lround(pixel)); }

// A move this small is not one, as the system takes it when it tells a click from a drag.
constexpr float kStirPixels = 4;

// The window library gives the system's time of input in seconds. The system counts milliseconds in 32 bits, which
// wrap around, and says zero when it gives no time.
std::optional<uint32_t> SystemMs(double seconds) {
  const auto ms = static_cast<uint32_t>(std::llround(seconds * 1e3));
  return ms != 0 ? std::optional(ms) : std::nullopt;
}

}  // namespace

WindowDesktop::WindowDesktop(Scene& scene, const Viewport& viewport, const platform::WindowHandles& handles,
                             std::recursive_mutex* mutex, std::function<void()> onSceneResized)
    : scene_(scene), viewport_(viewport), onSceneResized_(std::move(onSceneResized)) {
  const auto onDrop = [this, mutex](const std::vector<std::string>& paths, int x, int y) {
    Shielded(mutex, [&] { scene_.Input().Drop(paths, viewport_.ToScene(Point(x, y))); });
  };
  const auto onText = [this, mutex](const std::string& text) { Shielded(mutex, [&] { scene_.Input().Text(text); }); };
  const auto onPointerLost = [this, mutex] { Shielded(mutex, [&] { scene_.Input().CancelPress(); }); };
  const auto onKeyboardLost = [this, mutex] { Shielded(mutex, [&] { scene_.Input().KeysLost(); }); };
  native_ = platform::NativeWindow::Attach(handles, {onDrop, onText, onPointerLost, onKeyboardLost});
  joinsRepeats_ = native_->RepeatsKeysWithRelease();
  scene_.SetDesktop(this);
}

WindowDesktop::~WindowDesktop() {
  scene_.Input().CancelPress();
  scene_.Input().MouseLeft();
  scene_.Popups().RemoveChildren();
  scene_.SetDesktop(nullptr);
}

void WindowDesktop::HandleInput(const PuglEvent& event) {
  if (joinsRepeats_ && TakeRepeat(event)) return;
  InputRouter& input = scene_.Input();
  switch (event.type) {
    case PUGL_BUTTON_PRESS:
    case PUGL_BUTTON_RELEASE: HandleButton(event.button); break;
    case PUGL_MOTION:
      input.MouseMove(TrackPointer(event.motion.x, event.motion.y), ToModifiers(event.motion.state));
      break;
    case PUGL_POINTER_OUT: input.MouseLeft(); break;
    case PUGL_SCROLL:
      input.Wheel({TrackPointer(event.scroll.x, event.scroll.y), ToModifiers(event.scroll.state),
                   static_cast<float>(event.scroll.dy), static_cast<float>(event.scroll.dx)});
      break;
    case PUGL_KEY_PRESS:
    case PUGL_KEY_RELEASE: HandleKey(event.key); break;
    case PUGL_TEXT: input.Text(event.text.string); break;
    case PUGL_UNMAP:
      input.CancelPress();
      input.KeysLost();
      break;
    default: return;
  }
  UpdateKeyboardCapture();
}

// The system repeats a held key as its release and a press of the same key at the same time, which come together. So a
// release waits for the event after it: with such a press it is a repeat, which a held note must not play again, and
// which goes on as a further press where a held key repeats; else the release goes first, then that event. True when
// the event is taken here.
bool WindowDesktop::TakeRepeat(const PuglEvent& event) {
  if (std::exchange(droppingText_, false) && event.type == PUGL_TEXT) return true;
  if (!heldRelease_) {
    if (event.type != PUGL_KEY_RELEASE) return false;
    heldRelease_ = event.key;
    return true;
  }
  const PuglKeyEvent release = *std::exchange(heldRelease_, std::nullopt);
  const bool repeat =
      event.type == PUGL_KEY_PRESS && event.key.keycode == release.keycode && event.key.time == release.time;
  if (repeat) {
    droppingText_ = !WantsKeyRepeat();
    return droppingText_;
  }
  HandleKey(release);
  UpdateKeyboardCapture();
  return TakeRepeat(event);
}

void WindowDesktop::DeliverHeldRelease() {
  if (!heldRelease_) return;
  HandleKey(*std::exchange(heldRelease_, std::nullopt));
  UpdateKeyboardCapture();
}

void WindowDesktop::HandleButton(const PuglButtonEvent& event) {
  constexpr Button kButtons[] = {Button::Left, Button::Right, Button::Middle};
  if (event.button >= std::size(kButtons)) return;
  const Point pos = TrackPointer(event.x, event.y);
  if (event.type == PUGL_BUTTON_RELEASE)
    return scene_.Input().MouseUp(pos, kButtons[event.button], ToModifiers(event.state));
  native_->TakeKeyboardFocus();
  scene_.Input().MouseDown(pos, kButtons[event.button], ToModifiers(event.state), SystemMs(event.time));
}

void WindowDesktop::HandleKey(const PuglKeyEvent& event) {
  const KeyEvent key{Key(event.key), ToModifiers(event.state)};
  const bool down = event.type == PUGL_KEY_PRESS;
  // The host gets the release of exactly those keys whose press it got, or it would take them to be stuck.
  bool forHost = false;
  if (down) {
    forHost = !scene_.Input().KeyDown(key);
    if (forHost) keysOfHost_.insert(event.keycode);
    lastKeyWasHosts_ = forHost;
  } else {
    scene_.Input().KeyUp(key);
    forHost = keysOfHost_.erase(event.keycode) > 0;
  }
  if (forHost) native_->ForwardKey({event.keycode, down, key.mods.shift, key.mods.ctrl, key.mods.alt});
}

bool WindowDesktop::WantsKeyRepeat() const { return lastKeyWasHosts_ || scene_.Input().WantsKeyboard(); }

Point WindowDesktop::TrackPointer(double x, double y) {
  const Point pixel(static_cast<float>(x), static_cast<float>(y));
  // Moved on after the lock ended, the pointer stays where the hand takes it. The system may report it again where
  // it was, such as when the release gives up the capture, and a hand at rest as it lets go still stirs it a little.
  if (returnTo_ && Distance(pixel, lockEnd_) > kStirPixels) returnTo_.reset();
  pointer_ = pixel;
  if (!lock_) return viewport_.ToScene(pointer_);
  if (lock_->Move(pointer_)) WarpTo(lock_->Anchor());
  return viewport_.ToScene(lock_->Position());
}

void WindowDesktop::ViewportChanged() {
  if (!lock_) scene_.Input().MouseRemapped(viewport_.ToScene(pointer_));
}

void WindowDesktop::WarpTo(Point pixel) { native_->WarpPointer(Whole(pixel.x), Whole(pixel.y)); }

void WindowDesktop::SetPointerLocked(bool locked) {
  if (lock_ && locked) WarpTo(lock_->Anchor());
  returnTo_ = lock_ && !locked ? std::optional(lock_->Anchor()) : std::nullopt;
  lockEnd_ = pointer_;
  lock_ = locked ? std::optional(PointerLock(pointer_)) : std::nullopt;
  ReturnPointer();
}

// The pointer goes back to where the drag began, unless it has already been taken out of the window: brought back, it
// would hover there, showing a tooltip, while the user looks elsewhere. Where the system cannot tell yet, it is asked
// again at every poll until it can, or until the pointer is seen to move.
void WindowDesktop::ReturnPointer() {
  if (!returnTo_) return;
  const std::optional<bool> inside = native_->PointerInside();
  if (!inside) return;
  if (*inside) WarpTo(*returnTo_);
  returnTo_.reset();
}

void WindowDesktop::Poll() {
  native_->Poll();
  ReturnPointer();
  UpdateKeyboardCapture();
}

void WindowDesktop::UpdateKeyboardCapture() {
  const bool wanted = scene_.Input().WantsKeyboard();
  if (std::exchange(keyboardCaptured_, wanted) != wanted) native_->CaptureKeyboard(wanted);
}

void WindowDesktop::RequestClipboardText(std::function<void(std::string)> done) {
  native_->RequestClipboardText(std::move(done));
}

std::optional<Color> WindowDesktop::ScreenColorAt(Point pos) {
  const Point pixel = viewport_.ToPixels(pos);
  const auto rgb = native_->ScreenPixel(Whole(pixel.x), Whole(pixel.y));
  return rgb ? std::optional(Hex(*rgb)) : std::nullopt;
}

std::unique_ptr<platform::Chooser> WindowDesktop::StartChooser(const platform::ChooserRequest& request) {
  return platform::Chooser::Start(request);
}

}  // namespace ui
