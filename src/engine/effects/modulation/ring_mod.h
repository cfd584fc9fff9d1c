#pragma once

#include "engine/effects/crossfaded_choice.h"
#include "engine/effects/effect_mix.h"
#include "engine/effects/faded_switch.h"
#include "engine/effects/modulation/ring_carrier.h"
#include "engine/effects/phase_splitter.h"

namespace kvnode {

/// A ring modulator, which can also keep one sideband only and so shift every frequency up or down.
class RingMod : public Effect {
 public:
  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override { return params.ringMod.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_.IsSounding(); }

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

  void RestartModulation() override { carrier_.Restart(); }
  void Advance(const FxParams& params, const FxContext& context, int count) override;
  void CatchUp(const FxParams& params, const FxContext& context, double seconds) override;

 private:
  enum class Gliding { Sub, Bell, Count };
  struct Voicing {
    RingSacred sacred;
    RingShape shape;

    bool operator==(const Voicing&) const = default;
  };

  void RemoveBass(float hz, StereoSpan audio);
  void Modulate(const RingModSettings& settings, const FxContext& context, StereoSpan audio);
  /// What the input is multiplied by in the plain ring mode.
  float Multiplier(float offset, float sub, float bell) const;
  /// Takes the place of the `ringed` sample to the share that the sideband modes have.
  float BlendSidebands(int channel, float input, float ringed, float offset, float currentShare);
  void MixWithDry(float mix, StereoSpan wet, StereoSpan dry);

  double sampleRate_ = 48000;
  EffectMix mix_;
  GlidingSettings<Gliding> gliding_;
  Smoothed stereoCycles_;
  float lastHz_ = 0, lastEnvelopeAmount_ = 0;
  FadedSwitch<Voicing> voicing_;
  CrossfadedChoice<RingShifter> shifter_;

  RingCarrier carrier_;
  std::array<OnePole<>, 2> highPass_;
  EnvelopeFollower envelope_;
  std::array<PhaseSplitter, 2> splitters_;
};

}  // namespace kvnode
