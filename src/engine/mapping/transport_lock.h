#pragma once

#include <array>

#include "engine/core/test_params.h"
#include "model/time_info.h"

namespace kvnode {

/// Works out where each LFO has to stand to be aligned with the song, so that it sounds alike at every playback.
/// A synced LFO's place follows from the position alone. A free one is placed when the transport starts or jumps, and
/// from there on follows its own advance, since its rate may be modulated. Audio thread.
class LfoTransportLock {
 public:
  /// Writes `lockPhase` and `lockCycles` of every LFO, for a sub-block of `frames`.
  void Update(const TimeInfo& time, double sampleRate, int frames, TestParams& params);

 private:
  bool IsContinuous(const TimeInfo& time) const;

  double lastPosition_ = -1;  ///< -1 when the previous sub-block had none.
  double lastBlockBeats_ = 0;
  std::array<double, kNumLfos> freeCycles_{};  ///< At the start of the previous sub-block.
  std::array<bool, kNumLfos> ranFree_{};       ///< Whether that entry is up to date.
};

}  // namespace kvnode
