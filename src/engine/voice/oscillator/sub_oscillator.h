#pragma once

#include <cstdint>

#include "engine/core/settings/osc_settings.h"
#include "engine/voice/lanes.h"
#include "engine/voice/oscillator/chunk_ramp.h"
#include "engine/voice/oscillator/state_bits.h"

namespace kvnode {

/// The plain wave that sounds at an interval from one oscillator, for all lanes. Audio thread.
class SubOscillator {
 public:
  /// With `atOnce`, the level does not glide.
  void Update(const OscSubSettings& settings, float smoothing, bool atOnce);
  /// `increment` is that of the oscillator, in cycles per sample.
  void SetLane(int lane, float increment) { increment_[lane] = increment; }
  void ClearLane(int lane) { phase_[lane] = increment_[lane] = 0; }
  /// Of what `Update` sets.
  void AddStateBits(StateBits& bits) const {
    bits.Add(wave_), bits.Add(ratio_), bits.Add(targetLevel_), bits.Add(ratioOf_);
  }

  /// Adds a chunk to both channels.
  void AddTo(int frames, SourceRun& run);

 private:
  enum class Wave { Sine, Triangle, Saw, Square };

  Float8 Sample(Float8 increment) const;

  Wave wave_ = Wave::Sine;
  float ratio_ = 0.5f, targetLevel_ = 0;
  /// The bits of the pitch and fine tuning that `ratio_` was worked out from: while they stay, so does it.
  std::uint64_t ratioOf_ = ~std::uint64_t{0};
  ChunkRamp<float> level_;
  Float8 increment_{}, phase_{};
};

}  // namespace kvnode
