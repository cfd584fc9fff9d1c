#pragma once

#include <mutex>
#include <set>
#include <utility>

#include "platform/native_window.h"
#include "ui/desktop.h"
#include "ui/pointer_lock.h"
#include "ui/pugl_api.h"
#include "ui/viewport.h"

namespace ui {

class Scene;

/// Joins a scene to the user: input from a window's events, and the system's services in return.
class WindowDesktop : public Desktop {
 public:
  /// `viewport` is the window's, and outlives this.
  WindowDesktop(Scene& scene, const Viewport& viewport, const platform::WindowHandles& handles,
                std::recursive_mutex* mutex, std::function<void()> onSceneResized);
  ~WindowDesktop() override;

  void HandleInput(const PuglEvent& event);
  /// Call once the window's batch of events has been read: a release held back to be told from a repeat goes now.
  void EndOfInput() { DeliverHeldRelease(); }
  void Poll();
  /// The file to drag out, if a control has asked for that.
  std::optional<std::string> TakeFileToDrag() { return std::exchange(fileToDrag_, std::nullopt); }
  platform::NativeWindow& Native() { return *native_; }
  void SetScreenScale(float scale) { screenScale_ = scale; }
  /// A text field or a menu has the keyboard, or the key pressed last went to the host: either wants the system to
  /// repeat a held key. A key that the scene played does not, as a repeat would play it again.
  bool WantsKeyRepeat() const;
  /// Whether this tells the system's repeats from the hand's keys itself, rather than the window library, which drops
  /// a repeat only while asked to.
  bool JoinsKeyRepeats() const { return joinsRepeats_; }

  void SetClipboardText(const std::string& text) override { native_->SetClipboardText(text); }
  void RequestClipboardText(std::function<void(std::string)> done) override;
  std::optional<Color> ScreenColorAt(Point pos) override;
  void DragFileOut(const std::string& path) override { fileToDrag_ = path; }
  float ScreenScale() const override { return screenScale_; }
  float PixelScale() const override { return viewport_.scale; }
  int DoubleClickMs() const override { return native_->DoubleClickMs().value_or(Desktop::DoubleClickMs()); }
  void SetCursor(Cursor cursor) override { native_->SetCursor(cursor); }
  void SetPointerLocked(bool locked) override;
  void OnSceneResized() override { onSceneResized_(); }
  /// The viewport changed: the pointer, where it rests on the screen, is over another point of the scene.
  void ViewportChanged();
  std::unique_ptr<platform::Chooser> StartChooser(const platform::ChooserRequest& request) override;

 private:
  Point TrackPointer(double x, double y);
  void WarpTo(Point pixel);
  void ReturnPointer();
  void HandleButton(const PuglButtonEvent& event);
  bool TakeRepeat(const PuglEvent& event);
  void DeliverHeldRelease();
  void HandleKey(const PuglKeyEvent& event);
  void UpdateKeyboardCapture();

  Scene& scene_;
  const Viewport& viewport_;
  std::function<void()> onSceneResized_;
  std::unique_ptr<platform::NativeWindow> native_;
  float screenScale_ = 1;
  Point pointer_;  // pixels
  std::optional<PointerLock> lock_;
  std::optional<Point> returnTo_;  // pixels: the end of a lock puts the pointer back there, once the system can tell
  Point lockEnd_;                  // pixels: where the pointer was when the lock ended
  std::optional<std::string> fileToDrag_;
  bool keyboardCaptured_ = false;
  std::set<uint32_t> keysOfHost_;
  bool lastKeyWasHosts_ = false;
  bool joinsRepeats_ = false;
  std::optional<PuglKeyEvent> heldRelease_;  // waiting for the event after it, which may make it half of a repeat
  bool droppingText_ = false;                // the text of a repeated press that was dropped may follow it
};

}  // namespace ui
