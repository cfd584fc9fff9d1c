/*
 * Lowers quiet passages by one gain shared between both channels. Prepare sets the sample rate
 * that Process turns times into coefficients with, and Start clears what the last run left behind.
 */
#pragma once

#include "engine/effects/effect_mix.h"
#include "engine/effects/fx_meters.h"

namespace kvnode {

/// A stereo-linked noise gate with hysteresis and hold.
class Gate : public Effect {
 public:
  explicit Gate(FxMeters& meters) : meters_(meters) {}

  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override { return params.gate.mix >= kSilentMix; }
  // Asks the gliding mix and not the setting, so the two can differ while a fade runs.
  bool IsSounding() const override { return mix_.IsSounding(); }

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;
  void Stop() override { meters_.gateReductionDb = 0; }

 private:
  enum class Gliding { ThresholdDb, RangeDb, Count };
  using Levels = std::array<float, kFxChunkSize>;

  void FilterKey(float highPassHz, StereoSpan key);
  void MeasureLevels(const GateSettings& settings, StereoSpan key, Levels& levels);

  // Held by reference, so the meters must outlive the gate.
  FxMeters& meters_;
  double sampleRate_ = 48000;
  EffectMix mix_;
  GlidingSettings<Gliding> gliding_;

  std::array<OnePole<>, 2> keyHighPass_;
  // Whether the last chunk was filtered; a change from false to true primes the filters.
  bool keyIsFiltered_ = false;
  OnePole<> meanSquare_;
  EnvelopeFollower envelope_;

  bool isFresh_ = true;  ///< The first sample sets the gain without a fade.
  bool isOpen_ = false;
  // Refilled at each open sample and counted down at the others.
  int holdSamples_ = 0;
  float gain_ = 1;
};

}  // namespace kvnode
