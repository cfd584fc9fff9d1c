#pragma once

#include <optional>

#include "engine/effects/effect_mix.h"
#include "engine/effects/fx_meters.h"
#include "engine/effects/granular/grain_planner.h"

namespace kvnode {

/// Plays a cloud of grains from the last seconds of its input, which it records even while it is not heard.
class Granular final : public Effect {
 public:
  explicit Granular(FxMeters& meters) : display_(meters.grains) {}

  void Prepare(double sampleRate) override;
  /// The recording listens at rest as well, so its first write comes with the first sound, often a chord's first
  /// block: as much of its front as the host's longest block writes is mapped ahead.
  void MapFirstBlock(int maxBlockFrames) override { recording_.MapFront(maxBlockFrames); }

  bool IsEnabled(const FxParams& params) const override { return params.granular.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_.IsSounding(); }
  float TailSeconds(const FxParams& params, const FxContext& context) const override;

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;
  void Stop() override { display_.activeSlots = 0; }

  void RestartModulation() override { planner_.Restart(); }

  void Listen(const FxParams& params, StereoSpan input) override;
  bool Listens() const override { return true; }
  bool IgnoresSilence() const override { return HoldsOnlySilence(); }
  void Forget() override;

 private:
  bool HoldsOnlySilence() const { return silentFrames_ >= recording_.Size(); }
  void RenderGrains(const GranularFxSettings& settings, StereoSpan wet);

  GrainDisplay& display_;
  double sampleRate_ = 48000;
  GrainCloud::Recording recording_;
  int silentFrames_ = 0;  ///< At the end of the recording.
  GrainPlanner planner_;
  GrainCloud cloud_;
  EffectMix mix_;
  Smoothed spread_;
  std::optional<float> cloudGain_;  ///< None while no grains are played.
};

}  // namespace kvnode
