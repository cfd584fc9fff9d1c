/*
 * Declares a rack effect that works out from the parameters whether it is enabled and how late it
 * is, while the number of units at work follows a faded switch. The units, the crossover and the
 * safe peak stage are members, so going from one band to three creates no new objects.
 */
#pragma once

#include "engine/effects/band_analyser.h"
#include "engine/effects/dist_crossover.h"
#include "engine/effects/drive/distortion.h"
#include "engine/effects/effect.h"

namespace kvnode {

/// The rack's distortion: one unit on the whole signal, or three on the bands of a crossover.
class DistortionEffect : public Effect {
 public:
  explicit DistortionEffect(FxMeters& meters) : meters_(meters), analyser_(meters.distortionSpectrum) {}

  void Prepare(double sampleRate) override;
  int MaxLatency() const override { return 4; }

  bool IsEnabled(const FxParams& params) const override { return params.distortion.mix >= kSilentMix; }
  bool IsSounding() const override;
  int Latency(const FxParams& params) const override;
  float CrossfadeSeconds() const override { return kDeepSwitchFade.inSeconds; }

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;
  void Stop() override;

 private:
  // Asks the switch and not the settings: during a fade the two can differ, and the count has to
  // match the arrangement that is still sounding.
  int UnitCount() const { return multiband_.Current() ? kNumCrossoverBands : 1; }
  void StartUnits(const DistortionSettings& settings);
  void FollowDrive(const DistortionSettings& settings);
  DistortionTargets TargetsOf(const DistortionSettings& settings, int unit) const;
  void ProcessUnit(const DistortionSettings& settings, int unit, bool metered, StereoSpan audio);
  void ProcessBands(const DistortionSettings& settings, bool metered, StereoSpan audio);

  // Held by reference, as is the spectrum handed to the analyser, so the meters must outlive the
  // effect.
  FxMeters& meters_;
  BandAnalyser analyser_;
  FadedSwitch<bool> multiband_;
  DistCrossover crossover_;
  std::array<Distortion, kNumCrossoverBands> units_;
  SafePeak sumSafePeak_;
  bool isDrivenHard_ = false;  ///< Decides the automatic oversampling.
};

}  // namespace kvnode
