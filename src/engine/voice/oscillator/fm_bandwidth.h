#pragma once

#include <array>

#include "engine/voice/lanes.h"

namespace kvnode {

/// Measures how far phase modulation speeds up the reading of a table, so that a duller mip level can be chosen before
/// the sidebands alias. For all lanes of one oscillator. Audio thread.
class FmBandwidth {
 public:
  void Reset() { *this = {}; }
  void ClearLane(int lane);

  /// Takes each sample of the modulation, in cycles.
  void TrackPhaseJump(Float8 modulation);
  /// After each chunk. `increment` is the oscillator's own, in cycles per sample.
  void EndChunk(int frames, Float8 increment);

  /// The modulation's largest recent speed against the oscillator's, in units of 2 pi. `estimate` stands in until a
  /// lane has been measured.
  Float8 ModulationIndex(Float8 estimate) const { return Select(ticksToWait_ > 0.0f, estimate, peak_); }

 private:
  static constexpr float kTicksToSettle = 2;
  static constexpr int kTicksRemembered = 16;

  Float8 previous_{};
  /// Largest first. The fourth counts, so that the edges of a saw are not taken for its speed.
  std::array<Float8, 4> jumps_{};
  std::array<Float8, kTicksRemembered> recent_{};
  Float8 peak_{}, ticksToWait_ = kTicksToSettle;
  int next_ = 0, framesSinceTick_ = 0;
};

}  // namespace kvnode
