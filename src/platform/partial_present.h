#pragma once

#include <memory>
#include <span>

#include "platform/native_window.h"

namespace platform {

/// Puts parts of an OpenGL window's back buffer on the screen and leaves the rest of what the screen shows of the
/// window as it is, where the system's OpenGL can. The back buffer keeps its contents. On the window's thread, with
/// its context current.
class PartialPresent {
 public:
  /// Null where the system offers no such copy: then only a whole swap puts a picture on the screen.
  static std::unique_ptr<PartialPresent> For(const WindowHandles& handles);
  virtual ~PartialPresent() = default;

  /// The parts are in pixels from the top left of the window, which is `height` pixels tall.
  virtual void Show(std::span<const ScreenRect> parts, int height) = 0;
};

}  // namespace platform
