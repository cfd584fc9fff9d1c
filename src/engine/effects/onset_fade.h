#pragma once

#include "engine/effects/fx_context.h"
#include "engine/effects/fx_params.h"
#include "engine/effects/stereo_chunk.h"

namespace kvnode {

/// Keeps the start of each phrase away from an effect: what the effect is not fed goes round it, dry.
class OnsetFade {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  /// While true the effect gets all of its input and Split is not needed.
  bool IsOpen(const OnsetSettings& settings) const { return !IsInUse(settings) && gain_ >= 1; }
  /// Leaves the effect's share in `audio` and puts the rest in `heldBack`.
  void Split(const OnsetSettings& settings, const FxContext& context, StereoSpan audio, StereoSpan heldBack);

 private:
  static bool IsInUse(const OnsetSettings& settings) { return settings.delayMs > 0 || settings.attackMs > 0; }
  float Target(const OnsetSettings& settings, std::int64_t samplesIntoPhrase) const;
  void Follow(float target);

  double samplesPerMs_ = 48;
  float riseStep_ = 1;
  int dropLength_ = 1;

  float gain_ = 1;
  int dropPosition_ = 0;  ///< 0 while no drop runs.
  float dropFrom_ = 1, dropTo_ = 1;
};

}  // namespace kvnode
