#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/chooser.h"
#include "ui/color.h"
#include "ui/events.h"

namespace ui {

/// What a scene asks of the world around it. A window provides it, or a test; as it stands it does nothing.
class Desktop {
 public:
  virtual ~Desktop() = default;

  virtual void SetClipboardText(const std::string&) {}
  /// `done` is called later, or never when the clipboard holds no text.
  virtual void RequestClipboardText(std::function<void(std::string)> /*done*/) {}
  /// The colour on the screen at a position of the scene, which may lie outside the window.
  virtual std::optional<Color> ScreenColorAt(Point) { return std::nullopt; }
  /// Call while a button is down: ends the press, and lets the user drop the file on another program.
  virtual void DragFileOut(const std::string& /*path*/) {}
  /// Pixels per scene unit at a draw scale of 1.
  virtual float ScreenScale() const { return 1; }
  /// Pixels per scene unit in the window as it is now.
  virtual float PixelScale() const { return 1; }
  virtual int DoubleClickMs() const { return kDefaultDoubleClickMs; }

  // For the toolkit itself.
  virtual void SetCursor(Cursor) {}
  virtual void SetPointerLocked(bool) {}
  virtual void OnSceneResized() {}
  /// Null when the system has no chooser.
  virtual std::unique_ptr<platform::Chooser> StartChooser(const platform::ChooserRequest&) { return nullptr; }

 private:
  static constexpr int kDefaultDoubleClickMs = 400;
};

}  // namespace ui
