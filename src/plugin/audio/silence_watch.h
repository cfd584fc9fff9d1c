#pragma once

#include <algorithm>

#include "base/relaxed.h"

/// Counts for how long the engine has been silent, which decides how much of a sub-block's work can be left out.
class SilenceWatch {
 public:
  // Any thread.
  /// Keeps the engine running for a while, so that a change reaches its settings, its displays and its latency.
  void Wake() { quietHold_ = kWakeSubBlocks; }

  // Audio thread.
  void BeginSubBlock() {
    if (quietHold_ > 0) quietHold_.Add(-1);
  }
  void AddSound() { silentBlocks_ = silentFrames_ = 0; }
  void AddSilence(int frames) {
    silentBlocks_ = std::min(silentBlocks_ + 1, kSubBlocksBeforeIdle);
    silentFrames_ = std::min(silentFrames_ + frames, kFramesBeforeIdle);
  }

  bool MayIdle() const {
    return silentBlocks_ >= kSubBlocksBeforeIdle && silentFrames_ >= kFramesBeforeIdle && quietHold_ <= 0;
  }
  /// Nothing that the engine gave can still need clipping.
  bool IsQuiet(int frames) const {
    return silentBlocks_ >= kSettlingSubBlocks && silentFrames_ >= frames + kQuietFrames;
  }
  /// True until the scope has seen the sound end.
  bool IsWorthShowing() const { return silentBlocks_ <= kSettlingSubBlocks; }

 private:
  static constexpr int kWakeSubBlocks = 64;
  static constexpr int kSubBlocksBeforeIdle = 32, kFramesBeforeIdle = 8192;
  static constexpr int kSettlingSubBlocks = 2, kQuietFrames = 2048;

  Relaxed<int> quietHold_{kWakeSubBlocks};
  int silentBlocks_ = 0, silentFrames_ = 0;
};
