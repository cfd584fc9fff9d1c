/*
 * Claims the first key pressed after arming and turns its presses into sample frames, which the
 * audio thread queues and the main thread pops. Its releases are swallowed too.
 */
#include "plugin/midi/capture_key.h"

#include <cmath>

void CaptureKey::Arm(double ratio, int64_t delayFrames) {
  armed_ = false;
  for (int64_t stale = 0; PopTap(stale);) continue;
  claimedKey_ = kNone;
  ratio_ = ratio;
  delayFrames_ = delayFrames;
  armed_ = true;
}

bool CaptureKey::FilterCaptureKey(int key, bool down, int offset, int64_t position) {
  if (!armed_) return false;
  if (down && claimedKey_ == kNone) claimedKey_ = key;
  if (key != claimedKey_) return false;
  if (!down) return true;
  // At position 1000 with a delay of 200, an offset of 64 and a ratio of 0.5, the tap lands on
  // frame 832.
  const int64_t tap = position < 0 ? kTapWhileStopped : position - delayFrames_ + std::llrint(offset * ratio_);
  // When the main thread falls behind, the newest taps count.
  if (int64_t oldest = 0; !taps_.Push(tap) && taps_.Pop(oldest)) taps_.Push(tap);
  return true;
}
