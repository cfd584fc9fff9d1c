#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "model/engine_readouts.h"

// Live displays ask every frame whether to redraw. These keep them to a few redraws a second, and still while hidden
// or silent. Editor thread; times are whole milliseconds of a steady clock.

inline constexpr int kLiveDisplayPeriodMs = 33;
inline constexpr int kSlowWidgetPeriodMs = 125;

/// True once for each new period: when `nowMs / periodMs` differs from `bucket`, which it then becomes. A period
/// below 1 ms counts as 1 ms.
bool StoreTickBucket(int64_t& bucket, int periodMs, int64_t nowMs);
inline bool FrameTickDue(int64_t& bucket, int64_t nowMs) {
  return StoreTickBucket(bucket, kLiveDisplayPeriodMs, nowMs);
}

/// The top edge below which open overlays hide the editor: none while no overlay is open. An overlay that gives no
/// top edge, such as the about view, covers the whole window.
std::optional<float> LowestOverlayTop(int openOverlays, std::span<const float> registeredTops);

/// Whether a control whose bottom edge is `bottom` reaches under an open overlay. Its horizontal place is not
/// looked at.
inline bool IsCoveredByOverlay(float bottom, std::optional<float> overlayTop) {
  constexpr float kTolerance = 0.5f;
  return overlayTop && bottom > *overlayTop + kTolerance;
}

/// The tick buckets of one window's displays, by control.
class AnimationPacer {
 public:
  /// Room for the displays of a few editor openings; beyond it all start again, and each is due at its next call.
  static constexpr size_t kMaxControls = 4096;

  /// Whether `control` is due to redraw with the period; never while covered, and then no period is used up.
  bool AnimTickDue(const void* control, int periodMs, int64_t nowMs, bool covered);

 private:
  std::unordered_map<const void*, int64_t> buckets_;
};

/// Whether the engine is sounding right now. It stops being so 400 ms after the last block that the host had
/// rendered, even with voices held, so that displays of live audio come to rest when the host stops processing.
class EngineAudibility {
 public:
  static constexpr int64_t kStaleMs = 400;

  bool IsEngineAudible(const EngineReadouts& readouts, int64_t nowMs);

 private:
  uint64_t seenBlocks_ = 0;
  int64_t seenAtMs_ = 0;
};
