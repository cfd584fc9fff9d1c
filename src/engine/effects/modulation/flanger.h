#pragma once

#include "dsp/delay_line.h"
#include "engine/effects/effect_mix.h"
#include "engine/effects/modulation/cycle_phase.h"
#include "engine/effects/modulation/rate_jitter.h"
#include "engine/effects/modulation/silence_watch.h"
#include "engine/effects/phase_splitter.h"

namespace kvnode {

/// The delay around which the flanger sweeps. The sacred modes scale a delay of their own by the knob.
float FlangerCenterMs(SweepSacred sacred, float knobMs);

/// A stereo flanger with a through-zero tap and a barber pole: a frequency shift inside the feedback loop, by which
/// the comb seems to glide for ever.
class Flanger : public Effect {
 public:
  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override { return params.flanger.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_.IsSounding(); }
  float TailSeconds(const FxParams& params, const FxContext& context) const override;

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

  void RestartModulation() override;
  void Advance(const FxParams& params, const FxContext& context, int count) override;
  void CatchUp(const FxParams& params, const FxContext& context, double seconds) override;

 private:
  enum class Gliding { Depth, Feedback, CenterMs, Count };
  enum class Blend { Triangle, ThroughZero, Barber, Feedback, Input, Count };

  /// What both channels do during one chunk.
  struct Plan {
    ChunkRamp centre, depth, feedback, triangle, throughZero, barber, input;
    float sweepStep, barberStep;  ///< Cycles a sample.
  };
  struct Channel {
    DelayLine line;
    PhaseSplitter splitter;
  };

  void ClearMemory();
  void MoveClocks(const FlangerSettings& settings, float rateFactor, double seconds);
  ChunkRamp NextCentre(const FlangerSettings& settings, float depth, int frames);
  Plan NextPlan(const FlangerSettings& settings, float rateFactor, int frames);
  void ProcessChannel(const Plan& plan, const ChunkRamp& leadCycles, Channel& channel, float* samples, int frames);

  double sampleRate_ = 48000;
  EffectMix mix_;
  GlidingSettings<Gliding> gliding_;
  GlidingSettings<Blend> blends_;
  Smoothed stereoCycles_;
  float centre_ = 0;  ///< Samples; 0 before the first chunk.

  CyclePhase sweepPhase_, barberPhase_;
  RateJitter jitter_;
  std::array<Channel, 2> channels_;
  SilenceWatch silence_;
};

}  // namespace kvnode
