#pragma once

#include <array>

#include "dsp/biquad.h"
#include "dsp/stereo_span.h"

namespace kvnode {

/// Makes each unison voice but the first sound like another player: its own phase smear, tone, lag between the
/// channels and slow drift of pitch, all fixed by its number. Audio thread.
class EnsembleVariation {
 public:
  void Start(int unisonIndex, float sampleRate);

  /// Samples.
  int RightDelay() const { return rightDelay_; }
  /// In cents.
  float AdvanceDrift(int frames) { return on_ ? Drift(frames) : 0; }
  void Process(StereoSpan audio) {
    if (on_) Vary(audio);
  }

 private:
  float Drift(int frames);
  void Vary(StereoSpan audio);

  static constexpr int kAllPasses = 2;

  struct AllPass {
    float lastInput = 0, lastOutput = 0;
  };
  struct Channel {
    std::array<AllPass, kAllPasses> allPasses;
    BiquadState<float> tone;
  };

  bool on_ = false;
  int rightDelay_ = 0;
  double driftPhase_ = 0, driftStep_ = 0;
  float driftCents_ = 0;
  std::array<float, kAllPasses> dispersion_{};
  BiquadCoefficients tone_;
  std::array<Channel, 2> channels_;
};

}  // namespace kvnode
