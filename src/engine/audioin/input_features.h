#pragma once

#include <array>
#include <vector>

#include "dsp/delay_line.h"
#include "dsp/fft.h"
#include "engine/core/settings/performance_state.h"

namespace kvnode {

/// Measures the colour of a mono signal: centroid, flux, two formants, zero crossings and four cepstral values.
class InputFeatures {
 public:
  // Set-up thread.
  void Prepare(double analysisRate);

  // Audio thread.
  void Push(float x);
  /// Each is in 0..1. Pitch, confidence and envelope are not measured here.
  const AudioInFeatures& Values() const { return values_; }

 private:
  static constexpr int kFrameLength = 512, kBins = kFrameLength / 2 + 1, kHop = 128, kMelBands = 16;

  void CountZeroCrossings(float x);
  void AnalyseFrame();
  float Centroid() const;
  void FindFormants();
  float MelEnergy(int band) const;
  void FindCepstrum();

  float rate_ = 48000, binHz_ = 1;
  Fft fft_;
  std::vector<float> window_;
  std::array<float, kMelBands + 2> melEdgesHz_{};
  DelayLine history_;
  std::array<float, kBins> magnitudes_{};
  int sinceFrame_ = 0;
  int crossingWindow_ = 0, crossingSamples_ = 0, crossings_ = 0, lastSign_ = 0;
  AudioInFeatures values_;
};

}  // namespace kvnode
