#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pointer_shape.h"

namespace platform {

struct WindowHandles {
  void* display = nullptr;  // the X11 connection that made the window
  uintptr_t window = 0;
  uintptr_t parent = 0;  // 0 when the window stands alone
};

struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

/// Where a window stands on its monitor, in pixels.
struct WindowPlace {
  int width = 0, height = 0;  // the window's own
  /// The window that carries the title bar around this one, or this one itself (on X11 the outermost one below the
  /// root, which holds the window manager's decorations); nothing when there is none.
  std::optional<ScreenRect> frame;
  bool frameMaximised = false, frameMinimised = false;
  /// Of the monitor nearest the window; the whole screen where the system names no work area.
  ScreenRect workArea;
};

struct NativeKey {
  uint32_t code = 0;  // the system's number for the key's place on the keyboard
  bool down = false;
  bool shift = false, ctrl = false, alt = false;
};

/// What an existing window needs of the system beyond drawing and plain input. Positions are pixels from the window's
/// top left. All on the window's thread; destroy it before the window.
class NativeWindow {
 public:
  struct Listener {
    std::function<void(const std::vector<std::string>& paths, int x, int y)> onDrop;
    /// Typed UTF-8, on systems where the window's own events would garble it.
    std::function<void(const std::string&)> onText;
    /// A button that is down will not be seen to go up.
    std::function<void()> onPointerLost;
    /// The keyboard went to another window: a key that is down will not be seen to go up.
    std::function<void()> onKeyboardLost;
  };

  /// Never null. From now on the window takes dropped files.
  static std::unique_ptr<NativeWindow> Attach(const WindowHandles& handles, Listener listener);
  virtual ~NativeWindow() = default;

  /// Call every frame.
  virtual void Poll() = 0;

  virtual void SetCursor(PointerShape shape) = 0;
  virtual void WarpPointer(int x, int y) = 0;
  /// Whether the pointer lies over the window now, as the system has it, which events yet to come may not have told;
  /// true where the system cannot tell; nothing while the system's own record may still lag behind the pointer, which
  /// a later poll can tell.
  virtual std::optional<bool> PointerInside() = 0;
  /// 0xRRGGBB; the position may lie outside the window.
  virtual std::optional<uint32_t> ScreenPixel(int x, int y) = 0;
  // Nothing where the system has no such setting.
  virtual std::optional<float> ScreenScale() const = 0;
  virtual std::optional<int> DoubleClickMs() const = 0;
  /// Nothing when the system cannot tell.
  virtual std::optional<WindowPlace> Place() const = 0;
  /// Moves the top-level window that holds this one, so that its frame's top left lies there. It is neither resized
  /// nor activated.
  virtual void MoveFrame(int left, int top) = 0;

  virtual void TakeKeyboardFocus() = 0;
  /// While on, keys reach the window even in a host that would use them as shortcuts.
  virtual void CaptureKeyboard(bool capture) = 0;
  /// Hands the key event that is being handled to the parent.
  virtual void ForwardKey(const NativeKey& key) = 0;
  /// Whether the system repeats a held key as its release and a fresh press at the same time, rather than as further
  /// presses alone.
  virtual bool RepeatsKeysWithRelease() const = 0;

  virtual void SetClipboardText(const std::string& text) = 0;
  /// `done` is called now or from a later `Poll`; never, when there is no text.
  virtual void RequestClipboardText(std::function<void(std::string)> done) = 0;

  /// Offers a copy of the file to the window on which the mouse button is let go. On Windows this returns only after
  /// the drop, and the host may destroy this object meanwhile.
  virtual void DragFileOut(const std::string& path) = 0;
};

/// X11 ends the process over an error such as a window that has just gone, unless one of these is alive. An error on
/// `display` (on any connection, when none is given) is dropped; the trap waits for the server's answers to what was
/// sent on `display` before it ends, so that no late error escapes it. Errors on other connections, such as the host's,
/// go on to the handler that was there before, which is put back when the outermost trap ends.
class WindowErrorTrap {
 public:
  explicit WindowErrorTrap(void* display = nullptr);
  ~WindowErrorTrap();
  WindowErrorTrap(const WindowErrorTrap&) = delete;
  WindowErrorTrap& operator=(const WindowErrorTrap&) = delete;

 private:
  friend struct TrapChain;
  void* display_;
  unsigned long firstRequest_ = 0;  // the number of the first request sent on `display_` inside the trap
  WindowErrorTrap* outer_ = nullptr;
};

}  // namespace platform
