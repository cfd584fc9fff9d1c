#pragma once

#include "engine/effects/convolution/convolver.h"
#include "engine/effects/effect_mix.h"
#include "engine/effects/latency_line.h"

namespace kvnode {

/// A recorded room beside the tank. From 44.1 kHz up it comes equally late at every rate: 11.6 ms.
class ReverbImpulseLayer {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Start(float mix, FxStart start);
  /// Turns the input into the layer's sound, and returns the gain that it is to be given at the very end. Without an
  /// impulse the layer fades out of the one that is `leaving`, while there is one.
  ChunkRamp Process(const ImpulseSpectrum* impulse, const ImpulseSpectrum* leaving, float mix, const ChunkRamp& freeze,
                    StereoSpan audio);
  int TailFrames(const ImpulseSpectrum& impulse) const { return impulse.TailFrames() + alignmentFrames_; }

 private:
  Convolver convolver_{ConvolverRole::Layer};
  LatencyLine alignment_;
  int alignmentFrames_ = 0;
  EffectMix mix_;
};

}  // namespace kvnode
