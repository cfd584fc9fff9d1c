#pragma once

#include <cstdint>
#include <unordered_map>

#include "model/engine_readouts.h"

// Live displays ask every frame whether to redraw. These keep them to a few redraws a second, and still while hidden
// or silent. Editor thread; times are whole milliseconds of a steady clock.

inline constexpr int kLiveDisplayPeriodMs = 33;
inline constexpr int kSlowWidgetPeriodMs = 125;
/// While an overlay covers it, a display is due at most this often whatever period it asks for: what changes beneath a
/// cover still marks its part of the window's kept picture stale, so that the cover's going shows the present.
inline constexpr int kCoveredPeriodMs = 250;

/// True once for each new period: when `nowMs / periodMs` differs from `bucket`, which it then becomes. A period
/// below 1 ms counts as 1 ms.
bool StoreTickBucket(int64_t& bucket, int periodMs, int64_t nowMs);
inline bool FrameTickDue(int64_t& bucket, int64_t nowMs) {
  return StoreTickBucket(bucket, kLiveDisplayPeriodMs, nowMs);
}

/// How many draws of `periodMs` lie between a display's last tick at `lastMs` and `nowMs`, at least 1. A cover paces a
/// display more slowly than its own period: one that moves by the draw moves by these, so that it comes to rest beneath
/// the cover when it would in sight. A first tick (`lastMs` below 0), or one more than `longestMs` after the last,
/// counts as one draw.
int PacedDrawsSince(int64_t lastMs, int64_t nowMs, int periodMs, int64_t longestMs);

/// The tick buckets of one window's displays, by control.
class AnimationPacer {
 public:
  /// Room for the displays of a few editor openings; beyond it all start again, and each is due at its next call.
  static constexpr size_t kMaxControls = 4096;

  /// Whether `control` is due to redraw with the period, or with `kCoveredPeriodMs` when that is longer while it is
  /// covered.
  bool AnimTickDue(const void* control, int periodMs, int64_t nowMs, bool covered);

 private:
  struct Buckets {
    int64_t shown = 0, covered = 0;
  };
  std::unordered_map<const void*, Buckets> buckets_;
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
