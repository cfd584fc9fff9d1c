#pragma once

#include <array>

#include "dsp/float8.h"
#include "engine/effects/modulation/modulation_fx_settings.h"

namespace kvnode {

inline constexpr int kMostPhaserStages = 24;

/// The frequency of a stage over that of the sweep.
float PhaserStageRatio(SweepSacred sacred, int stage);

/// One channel of the phaser: first-order all-pass stages inside a feedback loop without a delay. The loop is solved
/// as if it were linear, and the result then passes its limiter.
class PhaserLoop {
 public:
  /// The output is taken after a number of stages, or between two such numbers while it changes.
  struct Length {
    int previous, current;
    float currentShare;
  };

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate) { halfCyclesPerHz_ = static_cast<float>(0.5 / sampleRate); }

  // Audio thread.
  void Reset();
  /// Empties the stages from this one on.
  void ClearFrom(int stage);
  /// Moves the stages this share of the way to their places in a mode.
  void ApproachSpacing(SweepSacred sacred, float share);
  /// `drive` (1 or more) lowers the level at which the feedback is limited.
  float Process(float x, float hz, const Length& length, float feedback, float drive);

 private:
  using Stages = std::array<float, kMostPhaserStages>;

  /// A signal that depends on the input of the stages: gain * input + offset.
  struct Linear {
    float gain, offset;
  };

  Float8 CoefficientsFor(Float8 hz) const;
  Linear Predict(const Stages& coefficients, const Length& length) const;
  float RunStages(const Stages& coefficients, const Length& length, float x);

  float halfCyclesPerHz_ = 0;
  bool allAlike_ = true;  ///< Every ratio is 1.
  Stages ratios_{}, states_{};
  /// A wide band-pass around the sweep keeps the feedback from piling up at 0 Hz and at the Nyquist frequency.
  float guardLowPass_ = 0, guardHighPass_ = 0;
};

}  // namespace kvnode
