#pragma once

#include "engine/effects/effect_mix.h"
#include "engine/effects/filter/driven_filter.h"

namespace kvnode {

/// The rack's filter effect. With drive it saturates and runs at twice the rate, which delays it.
class SvfStage : public Effect {
 public:
  void Prepare(double sampleRate) override;
  int MaxLatency() const override { return kDrivenFilterLatency; }

  bool IsEnabled(const FxParams& params) const override { return params.filter.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_ >= kSilentMix; }
  int Latency(const FxParams& params) const override;
  float TailSeconds(const FxParams& params, const FxContext& context) const override;

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;
  void Stop() override { mode_.oversampled = false; }

 private:
  enum class Gliding { Resonance, DriveDb, Count };

  /// A new type is taken once the wet signal has faded out.
  ChunkRamp FollowType(const FilterFxSettings& settings, int frames);
  void FollowDrive(float driveDb, int frames);
  void SetOversampling(bool on);
  void Filter(const ChunkRamp& cutoffHz, const ChunkRamp& resonance, StereoSpan audio);
  void AlignDry(StereoSpan dry);
  void BridgeSwitch(StereoSpan audio);

  double sampleRate_ = 48000;
  float mix_ = 0;
  SmoothedHz cutoffHz_;
  GlidingSettings<Gliding> gliding_;
  DrivenFilter::Mode mode_{};
  std::array<DrivenFilter, 2> channels_;
  int undrivenSamples_ = 0;

  /// After a change of rate the output leaves its last value slowly, until the filters have settled.
  std::array<float, 2> lastOutput_{};
  float bridgeShare_ = 1, bridgeStep_ = 1;
};

}  // namespace kvnode
