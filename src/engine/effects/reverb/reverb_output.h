#pragma once

#include "engine/effects/effect_mix.h"
#include "engine/effects/reverb/reverb_controls.h"
#include "engine/effects/reverb/reverb_reverser.h"
#include "engine/effects/tilt_filter.h"

namespace kvnode {

/// Gate, duck, tilt, reverse and width: what shapes the tank and the impulse layer into one wet sound.
class ReverbOutput {
 public:
  struct Source {
    StereoSpan audio;
    ChunkRamp gain;
  };

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  /// Leaves the wet sound in the tank's audio. The gate and the duck listen to `dry`.
  void Process(const ReverbSettings& settings, const ReverbControls& controls, StereoSpan dry, const Source& tank,
               const Source& layer);

 private:
  enum class Knob { Gate, Duck, Tilt, Width, Count };
  using Gains = std::array<float, kFxChunkSize>;

  /// Each tells whether it has work in this chunk, and then fills `gains` for it.
  bool Gate(const ReverbSettings& settings, const ChunkRamp& freeze, StereoSpan dry, Gains& gains);
  bool Duck(const ReverbSettings& settings, StereoSpan dry, Gains& gains);

  double sampleRate_ = 48000;
  float duckRelease_ = 0, duckCoefficient_ = 1;
  GlidingSettings<Knob> knobs_;
  TiltFilter tankTilt_, layerTilt_;
  ReverbReverser reverser_;
  float gateEnvelope_ = 0, duckEnvelope_ = 0, duckGain_ = 1;
};

}  // namespace kvnode
