#pragma once

#include "engine/effects/drive/crush_quantiser.h"
#include "engine/effects/effect_mix.h"
#include "engine/effects/faded_switch.h"
#include "engine/effects/tilt_filter.h"

namespace kvnode {

/// Rate and bit reduction, with a drive stage and an anti-alias filter before it and tone filters after it.
class Bitcrusher : public Effect {
 public:
  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override { return params.bitcrusher.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_.IsSounding(); }

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

 private:
  enum class Gliding { Drive, Asymmetry, DcOffset, Tilt, Count };

  /// One biquad for both channels, which glides to each new design. Its type changes only after a reset.
  class StereoFilter {
   public:
    void Prepare(double sampleRate) { sampleRate_ = sampleRate; }
    void Reset();
    void Process(BiquadType type, float hz, float q, StereoSpan audio);

   private:
    double sampleRate_ = 48000;
    float hz_ = 0;  ///< 0 after a reset.
    BiquadCoefficients coefficients_;
    std::array<BiquadState<float>, 2> states_{};
  };

  float PeriodFor(const BitcrusherSettings& settings) const;
  float NextBits(const BitcrusherSettings& settings, int frames);
  void Crush(const BitcrusherSettings& settings, StereoSpan audio);
  void RemoveAliases(bool on, float period, StereoSpan audio);
  void Filter(const BitcrusherSettings& settings, StereoSpan audio);
  void ShapeTone(const BitcrusherSettings& settings, StereoSpan audio);

  double sampleRate_ = 48000;
  EffectMix mix_;
  GlidingSettings<Gliding> gliding_;
  Smoothed bits_;
  SmoothedHz filterHz_;
  FadedSwitch<CrushHold> hold_;

  std::array<StereoFilter, 2> antiAlias_;
  CrushQuantiser quantiser_;
  StereoFilter filter_;
  FadedSwitch<std::optional<CrushFilterType>> filterType_;  ///< None while the filter is wide open.
  TiltFilter tilt_;
  std::array<DcBlocker<>, 2> dcBlockers_;
  float dcPole_ = 0;
};

}  // namespace kvnode
