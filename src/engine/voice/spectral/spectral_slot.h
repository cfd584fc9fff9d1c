#pragma once

#include "engine/voice/oscillator/frame_mix.h"
#include "engine/voice/spectral/spectral_renderer.h"

namespace kvnode {

/// One warped cycle that is renewed from time to time, and the one before it, from which it fades. Time is counted in
/// lengths of that fade. Audio thread.
class SpectralSlot {
 public:
  static constexpr int kHalfFloats = kWaveFrameSize + MipLevelView::kGuardSamples, kFloats = 2 * kHalfFloats;

  /// `memory` holds `kFloats`. After its first cycle the slot waits `stagger` longer, so that slots which start
  /// together are not renewed together.
  void Attach(float* memory, float stagger);
  void Forget() { ready_ = false; }

  bool IsDue() const { return !ready_ || (wait_ <= 0 && fade_ == 1); }
  /// For a slot that `IsDue`. With an unchanged key nothing is rendered. True when the cycle has changed.
  bool Renew(const Wavetable& table, const SpectralKey& key, SpectralRenderer& renderer);
  /// Moves on to the end of a chunk. True while it fades.
  bool Advance(float elapsed);

  void AddFrames(FrameMix& mix, float weight) const;

 private:
  float* Half(int half) const { return memory_ + half * kHalfFloats + 1; }

  float* memory_ = nullptr;
  float stagger_ = 0;
  bool ready_ = false;
  int current_ = 0;
  std::array<int, 2> sizes_{};
  float fade_ = 1, wait_ = 0;
  SpectralKey key_;
};

}  // namespace kvnode
