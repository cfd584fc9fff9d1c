#pragma once

#include "engine/effects/effect_mix.h"
#include "engine/effects/modulation/rotor_lfo.h"
#include "engine/effects/modulation/vibrato.h"

namespace kvnode {

/// The gain of the tremolo for an LFO value and a depth, both 0..1. Opposite values have constant power at full depth.
float TremoloGain(float value, float depth);

/// Tremolo, auto-pan and vibrato from one LFO. The vibrato is heard whatever the mix.
class Tremolo : public Effect {
 public:
  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override {
    return params.tremolo.mix >= kSilentMix || params.tremolo.vibratoCents > 0;
  }
  bool IsSounding() const override { return mix_.IsSounding() || vibrato_.IsActive(); }

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

  void RestartModulation() override;
  void Advance(const FxParams& params, const FxContext& context, int count) override;

 private:
  enum class Gliding { RateHz, Depth, StereoCycles, Count };

  double sampleRate_ = 48000;
  EffectMix mix_;
  GlidingSettings<Gliding> gliding_;
  Xorshift32 random_;
  RotorLfo lfo_;
  Vibrato vibrato_;
  std::array<float, 2> gains_{};
  bool isFresh_ = true;  ///< The first gains are taken at once.
};

}  // namespace kvnode
