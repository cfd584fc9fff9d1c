#pragma once

#include "engine/sampler/sampler_context.h"

namespace kvnode {

/// The values that all voices share for one chunk, smoothed where a jump would be heard.
class SamplerChunk {
 public:
  // Audio thread.
  /// With `snap` the smoothed values jump to their targets.
  void Advance(const SamplerContext& context, int frames, int heldKeys, bool softPedal, bool snap);

  float Gain() const { return gain_; }
  float ModWheel() const { return modWheel_; }
  float BendPosition() const { return bendPosition_; }  ///< -1..1.
  float BendCents() const { return bendCents_; }
  float CutoffHz() const { return cutoffHz_; }
  float Resonance() const { return resonance_; }

 private:
  void AdvanceBend(const SamplerContext& context, int frames, bool snap);

  float gain_ = 1, modWheel_ = 0;
  float divisiGain_ = 1, softPedalGain_ = 1;
  float bendPosition_ = 0, bendCents_ = 0;
  float logCutoff_ = 0, cutoffHz_ = 0, resonance_ = 0;
};

}  // namespace kvnode
