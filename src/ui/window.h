#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/native_window.h"
#include "ui/image.h"

namespace ui {

class Scene;

struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct WindowOptions {
  uintptr_t parent = 0;  // the host's HWND or X11 window; 0 makes a window that stands alone
  std::string title;
  float screenScale = 0;  // 0 follows the system
  bool visible = true;    // an unseen window still takes screenshots
  /// The window has changed its own size, because the scene's size or scale did: the parent should follow.
  std::function<void(PixelSize)> onResize;
  /// If set, held whenever the window runs controls' code. On Windows input also comes between calls of `Pump`.
  std::recursive_mutex* mutex = nullptr;
};

/// Shows a scene in an OpenGL 3.3 window and feeds it the user's input. The scene outlives the window. Use it on one
/// thread, and destroy it outside its scene's handlers.
class Window {
 public:
  /// Null when there is no display or no OpenGL 3.3.
  static std::unique_ptr<Window> Open(Scene& scene, WindowOptions options);
  virtual ~Window() = default;

  /// Call about 60 times a second: handles input, ticks the scene and repaints what has changed. It does not wait.
  virtual void Pump() = 0;
  /// The user has asked to close a window that stands alone.
  virtual bool CloseRequested() const = 0;

  virtual PixelSize Size() const = 0;
  /// The size that the host has chosen. The scene is fitted into it, and its draw scale follows.
  virtual void Resize(PixelSize size) = 0;
  /// The host's word on the monitor's scale, from now on in place of the system's.
  virtual void SetScreenScale(float scale) = 0;
  virtual uintptr_t NativeHandle() const = 0;
  /// The system's connection that brings the window its input (the X display), for a loop that waits on it.
  virtual uintptr_t NativeConnection() const = 0;
  /// Where the window and the frame around it stand on the monitor; nothing when the system cannot tell.
  virtual std::optional<platform::WindowPlace> Place() const = 0;
  /// Moves the top-level window around this one, without resizing or activating it.
  virtual void MoveFrame(int left, int top) = 0;

  /// The window's pixels, brought up to date first; empty on failure.
  virtual Image Screenshot() = 0;
  /// How many pictures it has put on the screen: one for each frame that changed its picture, and one for each time
  /// the system asked for it.
  virtual int64_t PicturesShown() const = 0;
};

}  // namespace ui
