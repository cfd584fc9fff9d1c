#pragma once

#include "engine/effects/band_analyser.h"
#include "engine/effects/dist_crossover.h"
#include "engine/effects/dynamics/compressor.h"
#include "engine/effects/effect.h"
#include "engine/effects/faded_switch.h"
#include "engine/effects/latency_line.h"

namespace kvnode {

/// A compressor whose mode changes by a crossfade from a copy that goes on in the old one.
class CrossfadingCompressor {
 public:
  void Prepare(double sampleRate);
  void Start(const CompressorTargets& targets, bool inMidSound);
  /// As Compressor::Process; `key` must not be the audio.
  float Process(const CompressorTargets& targets, StereoSpan key, StereoSpan audio);
  float Mix() const { return unit_.Mix(); }

 private:
  Compressor unit_, oldUnit_;
  float oldShare_ = 0;
  float fadeStep_ = 1;
};

/// The rack's compressor: one unit on the whole signal, or three on the bands of a crossover. Each unit listens to the
/// present and works on audio that is late by the look-ahead.
class CompressorEffect : public Effect {
 public:
  explicit CompressorEffect(FxMeters& meters) : meters_(meters), analyser_(meters.compressorSpectrum) {}

  void Prepare(double sampleRate) override;
  int MaxLatency() const override;

  bool IsEnabled(const FxParams& params) const override { return params.compressor.mix >= kSilentMix; }
  bool IsSounding() const override;
  int Latency(const FxParams& params) const override;
  float CrossfadeSeconds() const override { return 0.01f; }

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;
  void Stop() override;

 private:
  struct Band {
    LatencyLine lookahead;
    CrossfadingCompressor unit;
    Smoothed gain;
  };

  void StartUnits(const FxParams& params, bool inMidSound);
  /// Tells the editor what the compressor runs with.
  void ShowSettings(const CompressorSettings& settings);
  void ProcessStretch(const FxParams& params, const FxContext& context, StereoSpan audio);
  /// Without an external key each band listens to itself.
  void ProcessBands(const FxParams& params, std::optional<StereoSpan> externalKey, StereoSpan audio);

  FxMeters& meters_;
  BandAnalyser analyser_;
  double sampleRate_ = 48000;

  FadedSwitch<bool> multiband_;
  FadedSwitch<std::pair<CompTopology, CompVintage>> duck_;
  LatencyLine lookahead_;
  DistCrossover crossover_;
  std::array<Band, kNumCrossoverBands> bands_;  ///< The first band's unit also does the single-band work.
  Smoothed bandsMix_;
};

}  // namespace kvnode
