/*
 * Declares an effect that glides its gains across each chunk and carries a filter for the side
 * signal, with its fade and design, from one call to the next.
 */
#pragma once

#include "dsp/biquad.h"
#include "engine/effects/effect_mix.h"

namespace kvnode {

/// Width, mid level, mono bass and balance.
class StereoTool : public Effect {
 public:
  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override { return params.stereoTool.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_.IsSounding(); }

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

 private:
  enum class Gliding { Width, Mid, Balance, Count };

  void RemoveBass(float hz, float* side, int frames);

  double sampleRate_ = 48000;
  EffectMix mix_;
  GlidingSettings<Gliding> gliding_;
  // 0 leaves the side as it is, 1 takes it fully high-passed.
  Smoothed bassMonoShare_;
  // The cutoff asked for when `highPass_` was last designed, before the 500 Hz cap.
  float highPassHz_ = 0;
  BiquadCoefficients highPass_;
  std::array<BiquadState<float>, 2> highPassStages_{};
};

}  // namespace kvnode
