#pragma once

#include "dsp/float8.h"
#include "dsp/half_band.h"
#include "engine/effects/dynamics/sliding_minimum.h"
#include "engine/effects/effect.h"
#include "engine/effects/fx_meters.h"
#include "engine/effects/glide.h"
#include "engine/effects/latency_line.h"

namespace kvnode {

/// A stereo-linked brick-wall limiter that looks ahead and also heeds the peaks between samples.
class Limiter final : public Effect {
 public:
  explicit Limiter(FxMeters& meters) : meters_(meters) {}

  void Prepare(double sampleRate) override;
  int MaxLatency() const override;

  bool IsEnabled(const FxParams& params) const override { return params.limiter.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_.Value() >= kSilentMix; }
  int Latency(const FxParams& params) const override;
  float CrossfadeSeconds() const override { return kLatencyFadeSeconds; }

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;
  void Stop() override { meters_.limiterReductionDb = 0; }

 private:
  /// The larger peak of the two channels at four times the rate.
  class TruePeak {
   public:
    float Next(float left, float right);

   private:
    HalfBandUp<Float8, kShortHalfbandCoefs> toDouble_, toQuadruple_;
  };

  /// Moves to each new ceiling along a raised cosine.
  class Ceiling {
   public:
    void JumpTo(float db, double sampleRate);
    /// The linear ceiling across a chunk.
    ChunkRamp Follow(float db, int frames);

   private:
    float toDb_ = 0, db_ = 0;
    int fadeFrames_ = 1, framesLeft_ = 0;
  };

  using Gains = std::array<float, kFxChunkSize>;

  Gains FindGains(const FxParams& params, const ChunkRamp& ceiling, StereoSpan input);

  FxMeters& meters_;
  double sampleRate_ = 48000;
  Smoothed mix_;
  Ceiling ceiling_;
  TruePeak truePeak_;
  SlidingMinimum leastGain_;
  LatencyLine lookahead_;
  double gain_ = 1;  ///< A float would stall short of 1 in a slow release.
};

}  // namespace kvnode
