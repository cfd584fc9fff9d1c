#pragma once

#include <functional>
#include <memory>

#include "ui/events.h"
#include "ui/window.h"

struct _XDisplay;
union _XEvent;

namespace app {

/// The top-level X11 window: black, with a bar at its top and the content below, both windows of their own.
class FrameWindow {
 public:
  struct Listener {
    /// The size below the bar, as the user or the window manager has changed it.
    std::function<void(ui::PixelSize)> onResize;
    /// A key that the content had no use for.
    std::function<void(const ui::KeyEvent&)> onKey;
    std::function<void()> onClose;
  };

  /// Unseen until `Show`. Null when there is no display.
  static std::unique_ptr<FrameWindow> Open(const char* title, Listener listener);
  FrameWindow(_XDisplay* display, const char* title, Listener listener);
  /// After its children.
  ~FrameWindow();

  uintptr_t Handle() const { return window_; }
  _XDisplay* Connection() const { return display_; }
  /// Puts two of its children in their places. The content gets all keys and dropped files.
  void Adopt(uintptr_t bar, int barHeight, uintptr_t content);
  /// Asks the window manager to keep the content in the shape of these two sizes, and between them.
  void SetContentLimits(ui::PixelSize smallest, ui::PixelSize largest);
  /// Returns the size below the bar, which stays as it is while the window is maximised.
  ui::PixelSize FitContent(ui::PixelSize size);
  /// Below the bar: the editor's size, or more while the window is maximised.
  ui::PixelSize ContentSize() const { return size_; }
  /// In the middle of the screen, unless the window manager knows better.
  void Show();

  /// Handles the events that have come.
  void Poll();

 private:
  unsigned long Intern(const char* name) const;
  void HandleEvent(_XEvent& event);
  void ForwardDrops();
  void FocusContent();
  bool IsMaximised() const;

  _XDisplay* display_;
  Listener listener_;
  unsigned long window_, bar_ = 0, content_ = 0;
  int barHeight_ = 0;
  ui::PixelSize size_;  ///< Below the bar.
};

}  // namespace app
