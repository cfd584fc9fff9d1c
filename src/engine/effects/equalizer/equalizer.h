/*
 * Joins the bands, the tilt, the linear-phase filter and the auto gain into one effect. The bands
 * and tilt_ own their designs, which linear_ reads through designs_, and phase_ decides which way
 * the sound goes.
 */
#pragma once

#include "engine/effects/effect.h"
#include "engine/effects/equalizer/eq_band.h"
#include "engine/effects/equalizer/linear_phase_filter.h"
#include "engine/effects/equalizer/loudness_match.h"
#include "engine/effects/faded_switch.h"

namespace kvnode {

/// Eight bands and a tilt, in minimum or linear phase.
class Equalizer : public Effect {
 public:
  void Prepare(double sampleRate) override;
  // Zero until Prepare has chosen the frame size.
  int MaxLatency() const override { return linear_.Latency(); }

  bool IsEnabled(const FxParams& params) const override;
  bool IsSounding() const override;
  // Goes by the wanted phase, whereas IsLinear goes by the one in use, which lags behind while a
  // fade runs down.
  int Latency(const FxParams& params) const override { return params.eq.phase == EqPhase::Linear ? MaxLatency() : 0; }
  float CrossfadeSeconds() const override { return 0.01f; }

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

 private:
  bool IsLinear() const { return phase_.Current() == EqPhase::Linear; }
  void FollowTilt(const EqSettings& settings, int frames, bool starting);
  void FollowPhase(EqPhase wanted);
  void RunMinimumPhase(StereoSpan audio);
  void RunLinearPhase(StereoSpan audio);

  double sampleRate_ = 48000;
  std::array<EqBand, kNumEqBands> bands_;
  Smoothed tiltDb_;
  SmoothedHz pivotHz_;
  EqFilter tilt_;
  // The bands' designs in order, then the tilt's; filled in by Prepare.
  std::array<const EqDesign*, kNumEqBands + 1> designs_{};

  FadedSwitch<EqPhase> phase_;
  LinearPhaseFilter linear_;
  float minimumPhaseShare_ = 0;  ///< Falls from 1 while the linear filter takes over without a gap.
  LoudnessMatch autoGain_;
};

}  // namespace kvnode
