#pragma once

#include <functional>
#include <optional>

#include "platform/native_window.h"

namespace editor {

/// What the editor's scale needs of its window; a test stands in for it.
class ScaledWindow {
 public:
  virtual ~ScaledWindow() = default;
  /// The monitor's pixels per logical pixel.
  virtual float ScreenScale() const = 0;
  virtual float DrawScale() const = 0;
  /// The window follows, in the editor's shape.
  virtual void SetDrawScale(float scale) = 0;
  /// Nothing while there is no window, or when the system cannot tell.
  virtual std::optional<platform::WindowPlace> Place() const = 0;
  virtual void MoveFrame(int left, int top) = 0;
};

/// The frame around the window, as far as it can be trusted: a host's window may be smaller than the editor in it.
struct FrameOverhead {
  int width = 0, height = 0;
};
FrameOverhead OverheadOf(const platform::WindowPlace& place);

/// The draw scale at which the window and its frame fit the work area; nothing when they fit already, or when a
/// change would be too small to matter. Never below the editor's smallest scale.
std::optional<float> DrawScaleForMonitor(const platform::WindowPlace& place, float currentScale);

/// Where a frame that reaches past the work area goes: centred in it, but never left of or above it. Nothing for a
/// frame within it, or one that is missing, maximised or minimised.
struct FramePosition {
  int left = 0, top = 0;
  bool operator==(const FramePosition&) const = default;
};
std::optional<FramePosition> CentredFrame(const platform::WindowPlace& place);

/// Keeps the editor on its monitor and remembers the scale that the user chose, counting the plug-in's idle ticks: the
/// editor is fitted to the monitor 10 ticks after it opens or its screen scale changes, and a draw scale that has held
/// for 25 ticks is stored, unless the editor set it itself on opening or to fit. Main thread.
class ScaleWatch {
 public:
  static constexpr int kFitDelayTicks = 10, kSettleTicks = 25;

  /// `storeScale` takes the draw scale in per cent.
  ScaleWatch(ScaledWindow& window, std::function<void(int percent)> storeScale)
      : window_(window), storeScale_(std::move(storeScale)) {}

  /// A program's own window also moves back onto the monitor when it reaches past it.
  void KeepFrameOnMonitor() { keepsFrame_ = true; }

  /// After the editor has taken its opening scale.
  void Opened();
  /// Fits the editor to its monitor at once, before its first picture: a stored scale chosen on a larger screen is
  /// not drawn first and fitted ticks later. The fit after the opening follows still, for what a window manager adds.
  void FitBeforeShown();
  void Tick();
  void Closed() { fitCountdown_ = -1; }

 private:
  void CountDownToFit();
  void FollowScreenScale();
  void FollowDrawScale();
  void FitToMonitor();
  /// Takes the scale that fits the window's monitor; the place it was fitted from, or nothing without one.
  std::optional<platform::WindowPlace> FitScale();
  /// The editor has set this scale itself.
  void TakeOwnScale();

  ScaledWindow& window_;
  std::function<void(int)> storeScale_;
  bool keepsFrame_ = false;
  int fitCountdown_ = -1;  // -1 while no fit is due
  float lastScreenScale_ = 0;
  float lastDrawScale_ = 0;
  int settleCount_ = -1;  // -1 while there is nothing to store
};

}  // namespace editor
