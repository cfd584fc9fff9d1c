#pragma once

#include "engine/effects/dist_crossover.h"
#include "engine/effects/modulation/rotor.h"

namespace kvnode {

/// A rotary speaker: the input, summed to mono, is split into three bands that each turn on a rotor of their own.
class Rotary : public Effect {
 public:
  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override { return params.rotary.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_.IsSounding(); }

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

  void RestartModulation() override;
  void Advance(const FxParams& params, const FxContext& context, int count) override;

 private:
  enum class Gliding { Width, Doppler, Count };

  void SplitBands(const RotarySettings& settings, StereoSpan input, BandChunks& bands);

  double sampleRate_ = 48000;
  EffectMix mix_;
  int settlingSamples_ = 0;  ///< The mix waits while the crossover rings in.
  GlidingSettings<Gliding> gliding_;
  DistCrossover crossover_;
  std::array<Rotor, kNumCrossoverBands> rotors_;
  Xorshift32 random_;
};

}  // namespace kvnode
