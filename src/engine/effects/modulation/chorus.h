/*
 * Ties the parts of the chorus together as an Effect: one modulator drives two channel cores,
 * whose output passes the DC blockers, the tilt filter and the width before it is mixed. The
 * modulator can also be moved without audio, through Advance and CatchUp, so its phases go on
 * while Process is not called.
 */
#pragma once

#include "engine/effects/modulation/chorus_core.h"
#include "engine/effects/modulation/silence_watch.h"
#include "engine/effects/tilt_filter.h"

namespace kvnode {

/// A stereo chorus and ensemble of one to eight voices.
class Chorus : public Effect {
 public:
  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override { return params.chorus.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_.IsSounding(); }
  float TailSeconds(const FxParams& params, const FxContext& context) const override;

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

  void RestartModulation() override { modulator_.RestartModulation(); }
  void Advance(const FxParams& params, const FxContext&, int count) override {
    modulator_.Run(params.chorus, params.vintageJitter, count);
  }
  void CatchUp(const FxParams& params, const FxContext&, double seconds) override {
    modulator_.CatchUp(params.chorus, seconds);
  }

 private:
  // Indexes into gliding_. The bbd amount is missing here because bbd_ glides with a time of its
  // own.
  enum class Gliding { Feedback, Brilliance, Tone, Width, Count };

  void ClearMemory();
  ChorusCore::Loop NextLoop(const ChorusSettings& settings, const ChorusMotion& motion, int frames);
  void ShapeWet(const ChorusSettings& settings, StereoSpan wet);

  double sampleRate_ = 48000;
  EffectMix mix_;
  GlidingSettings<Gliding> gliding_;
  Smoothed bbd_;
  ChorusModulator modulator_;
  std::array<ChorusCore, 2> channels_;
  // One for each channel; they filter the wet signal behind the cores, outside the feedback loop.
  std::array<OnePole<>, 2> dcBlockers_;
  float dcCoefficient_ = 0;
  TiltFilter tilt_;
  SilenceWatch silence_;
};

}  // namespace kvnode
