#pragma once

#include <cstdint>

#include "base/lock_free_queue.h"
#include "base/relaxed.h"

/// Lets the player mark places in the sample that is being auditioned by tapping a key. The first key that goes down
/// becomes the tap key, and plays no note.
class CaptureKey {
 public:
  /// A tap that came while nothing was being auditioned.
  static constexpr int64_t kTapWhileStopped = INT64_MIN;

  // Main thread.
  /// `ratio` is the sample's frames per output frame; `delayFrames` of the sample are still on their way to the ear.
  void Arm(double ratio, int64_t delayFrames);
  void Disarm() { armed_ = false; }
  /// Any thread.
  bool IsArmed() const { return armed_; }
  /// Negative until a key was tapped.
  int ClaimedKey() const { return claimedKey_; }
  /// Gives the sample's frame at the oldest tap.
  bool PopTap(int64_t& frame) { return taps_.Pop(frame); }

  // Audio thread.
  /// True when the key is the tap key. `position` is the audition's at the start of the sub-block, or negative.
  bool FilterCaptureKey(int key, bool down, int offset, int64_t position);

 private:
  static constexpr int kNone = -1;

  std::atomic<bool> armed_{false};
  Relaxed<int> claimedKey_{kNone};
  Relaxed<double> ratio_{1};
  Relaxed<int64_t> delayFrames_;
  LockFreeQueue<int64_t, 32> taps_;
};
