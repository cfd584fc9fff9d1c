/*
 * Fits the editor's draw scale to its monitor and reports a scale that has settled, so that it can
 * be stored. Tick drives two counters, one towards a fit and one towards a store, where -1 means
 * idle. Opened must run first, since it starts the fit counter and takes the opening scale as the
 * editor's own. A fit goes through DrawScaleForMonitor, then may move the frame through
 * CentredFrame.
 */
#include "editor/scale_watch.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_size.h"

namespace editor {
namespace {

constexpr int kLargestOverhead = 400;  // pixels; more is a host's window beside the editor, not a frame around it
constexpr float kSmallestFitChange = 0.005f;
// Smaller than the one per cent step in which scales are stored.
constexpr float kScaleHysteresis = 0.004f;
constexpr float kScreenScaleChange = 0.001f;

}  // namespace

// A frame of 816 x 639 around a window of 800 x 600 gives 16 x 39. A frame smaller than the window
// counts as 0.
FrameOverhead OverheadOf(const platform::WindowPlace& place) {
  if (!place.frame) return {};
  return {std::clamp(place.frame->width - place.width, 0, kLargestOverhead),
          std::clamp(place.frame->height - place.height, 0, kLargestOverhead)};
}

std::optional<float> DrawScaleForMonitor(const platform::WindowPlace& place, float currentScale) {
  const FrameOverhead overhead = OverheadOf(place);
  const int availableWidth = place.workArea.width - overhead.width;
  const int availableHeight = place.workArea.height - overhead.height;
  if (place.width <= 0 || place.height <= 0 || availableWidth <= 0 || availableHeight <= 0) return std::nullopt;
  if (place.width <= availableWidth && place.height <= availableHeight) return std::nullopt;
  // Takes the window's pixels to grow in proportion to the scale. A 1600 x 1000 window at scale 2
  // with 1280 x 1000 available gets min(1.0, 0.8) * 2 = 1.6.
  const double fitting =
      std::min(static_cast<double>(availableHeight) / place.height, static_cast<double>(availableWidth) / place.width) *
      currentScale;
  const float scale = std::max(static_cast<float>(fitting), kMinEditorScale);
  // Only ever shrinks; at the smallest scale already, the window is left as it is even if it does
  // not fit.
  if (currentScale - kSmallestFitChange > scale) return scale;
  return std::nullopt;
}

std::optional<FramePosition> CentredFrame(const platform::WindowPlace& place) {
  if (!place.frame || place.frameMaximised || place.frameMinimised) return std::nullopt;
  const platform::ScreenRect& frame = *place.frame;
  const platform::ScreenRect& work = place.workArea;
  const bool inside = frame.left >= work.left && frame.top >= work.top &&
                      frame.left + frame.width <= work.left + work.width &&
                      frame.top + frame.height <= work.top + work.height;
  if (inside) return std::nullopt;
  // A frame larger than the work area starts at its left or top edge, which keeps that corner in
  // reach.
  return FramePosition{work.left + std::max(0, (work.width - frame.width) / 2),
                       work.top + std::max(0, (work.height - frame.height) / 2)};
}

void ScaleWatch::Opened() {
  TakeOwnScale();
  fitCountdown_ = 0;
  // 0 means not read yet, so the first reading does not count as a change of monitor.
  lastScreenScale_ = 0;
}

void ScaleWatch::FitBeforeShown() { FitScale(); }

void ScaleWatch::Tick() {
  // Counts before looking at the screen scale, so a change seen in this tick gets its full ten
  // ticks from the next one on.
  CountDownToFit();
  FollowScreenScale();
  FollowDrawScale();
}

void ScaleWatch::CountDownToFit() {
  if (fitCountdown_ < 0 || ++fitCountdown_ < kFitDelayTicks) return;
  fitCountdown_ = -1;
  FitToMonitor();
}

// A move to a monitor of another scale calls for a new fit.
void ScaleWatch::FollowScreenScale() {
  const float screenScale = window_.ScreenScale();
  // A countdown that is already running is not started again.
  if (lastScreenScale_ > 0 && std::abs(screenScale - lastScreenScale_) > kScreenScaleChange && fitCountdown_ < 0)
    fitCountdown_ = 0;
  lastScreenScale_ = screenScale;
}

void ScaleWatch::FollowDrawScale() {
  const float drawScale = window_.DrawScale();
  // Compares with the last accepted scale and not with the last tick's, so a slow drag adds up
  // until it counts as a change.
  if (std::abs(drawScale - lastDrawScale_) > kScaleHysteresis) {
    lastDrawScale_ = drawScale;
    settleCount_ = 0;
  } else if (settleCount_ >= 0 && ++settleCount_ >= kSettleTicks) {
    settleCount_ = -1;
    // Runs once per change, as the counter is idle again: 1.254 is stored as 125.
    storeScale_(static_cast<int>(std::lround(drawScale * 100)));
  }
}

std::optional<platform::WindowPlace> ScaleWatch::FitScale() {
  const std::optional<platform::WindowPlace> place = window_.Place();
  if (!place || place->width <= 0 || place->height <= 0) return std::nullopt;
  if (const std::optional<float> scale = DrawScaleForMonitor(*place, window_.DrawScale())) {
    window_.SetDrawScale(*scale);
    TakeOwnScale();
  }
  return place;
}

void ScaleWatch::FitToMonitor() {
  const std::optional<platform::WindowPlace> before = FitScale();
  if (!before || !keepsFrame_) return;
  std::optional<platform::WindowPlace> after = window_.Place();
  if (!after) return;
  // Shrunk, its middle may have crossed onto another monitor; it stays on the one it was fitted to.
  after->workArea = before->workArea;
  // A window manager may not have framed the new size yet.
  if (before->frame && after->frame) {
    // Works out the frame from the old one: 1616 x 1039 around 1600 x 1000 becomes 1296 x 839 when
    // the window shrinks to 1280 x 800.
    after->frame->left = before->frame->left;
    after->frame->top = before->frame->top;
    after->frame->width = before->frame->width + after->width - before->width;
    after->frame->height = before->frame->height + after->height - before->height;
  }
  if (const std::optional<FramePosition> position = CentredFrame(*after))
    window_.MoveFrame(position->left, position->top);
}

// Also drops a store that is still counting down.
void ScaleWatch::TakeOwnScale() {
  lastDrawScale_ = window_.DrawScale();
  settleCount_ = -1;
}

}  // namespace editor
