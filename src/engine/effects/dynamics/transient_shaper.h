#pragma once

#include "engine/effects/effect_mix.h"

namespace kvnode {

/// Lifts or lowers attacks and sustains, which it tells apart by the distance between a fast and a slow envelope.
class TransientShaper : public Effect {
 public:
  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override { return params.transient.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_.IsSounding(); }

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

 private:
  enum class Gliding { Attack, Sustain, OutputDb, Count };
  struct Coefficients {
    float fastAttack, fastRelease, slowAttack, slowRelease, gain;
  };
  struct Detector {
    EnvelopeFollower fast, slow;
    OnePole<> gain{1};

    float NextGain(float level, const Coefficients& coefficients, float attack, float sustain);
  };

  void SetSpeed(float speed);

  double sampleRate_ = 48000;
  EffectMix mix_;
  GlidingSettings<Gliding> gliding_;
  float speed_ = 0;
  Coefficients coefficients_{};
  std::array<Detector, 2> detectors_;
  /// The envelopes begin at the first sample, which is thus no attack, and the gain at 1, which equal envelopes ask
  /// for. The rack starts the shaper afresh whenever its mix comes back from below kSilentMix.
  bool isFresh_ = true;
};

}  // namespace kvnode
