/*
 * Holds the stages of the reverb and the few values that tie them together. The settings come in
 * with the calls; what is kept here is what was last built or how far a glide has come, so it can
 * lag behind them. Start has to run before Process because it builds the room.
 */
#pragma once

#include "engine/effects/reverb/reverb_impulse_layer.h"
#include "engine/effects/reverb/reverb_input.h"
#include "engine/effects/reverb/reverb_output.h"
#include "engine/effects/reverb/reverb_tank.h"

namespace kvnode {

/// The reverb of the rack:
///
///   input filter -+- pre-delay, reflections, diffusers - tank with shimmer -+- output stage - mix
///                 +- impulse layer -----------------------------------------+
class Reverb final : public Effect {
 public:
  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override { return params.reverb.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_.IsSounding(); }
  float TailSeconds(const FxParams& params, const FxContext& context) const override;

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

  void RestartModulation() override;
  void Advance(const FxParams& params, const FxContext& context, int count) override;
  void CatchUp(const FxParams& params, const FxContext& context, double seconds) override;

 private:
  void BuildRoom(const ReverbSettings& settings);
  ChunkRamp FollowRoom(const ReverbSettings& settings, int frames);
  ReverbControls NextControls(const ReverbSettings& settings, int frames);

  double sampleRate_ = 48000;
  ReverbInputFilter filter_;
  ReverbInput input_;
  ReverbTank tank_;
  ReverbImpulseLayer layer_;
  ReverbOutput output_;

  // The room as last built. It differs from the settings while a switch fades down, and room_ can
  // stay up to 0.01 away from its setting at rest.
  ReverbPattern pattern_ = ReverbPattern::Gardner;
  float room_ = 1;
  EffectMix mix_;
  Smoothed freeze_, switchFade_, modDepth_;
  // Keeps its last value during a hold.
  float modRateHz_ = 0;
  float inputFade_ = 1;
};

}  // namespace kvnode
