#pragma once

#include "dsp/svf.h"
#include "engine/effects/crossfaded_choice.h"
#include "engine/effects/effect_mix.h"

namespace kvnode {

/// How far the auto-wah sweeps above its base frequency.
float WahRangeOctaves(WahSacred sacred);

/// A resonant filter whose cutoff follows the level of its input.
class AutoWah : public Effect {
 public:
  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override { return params.autoWah.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_.IsSounding(); }
  float TailSeconds(const FxParams& params, const FxContext& context) const override;

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

 private:
  enum class Gliding { Sensitivity, Resonance, Count };
  using Cutoffs = std::array<float, kFxChunkSize>;

  /// `opening` is 0 in silence and at most 1.
  float CutoffFor(const AutoWahSettings& settings, float baseHz, float opening) const;
  void FollowLevel(const AutoWahSettings& settings, StereoSpan audio, Cutoffs& cutoffs);

  double sampleRate_ = 48000;
  EffectMix mix_;
  GlidingSettings<Gliding> gliding_;
  SmoothedHz baseHz_;
  CrossfadedChoice<WahType> type_;
  EnvelopeFollower envelope_;
  OnePole<> cutoffHz_;
  std::array<SvfSection<>, 2> filters_;
};

}  // namespace kvnode
