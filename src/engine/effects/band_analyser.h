#pragma once

#include "dsp/float8.h"
#include "dsp/stereo_span.h"
#include "engine/effects/fx_meters.h"

namespace kvnode {

/// Fills a CoarseSpectrum with one Goertzel resonator a band, while that spectrum is being read.
class BandAnalyser {
 public:
  explicit BandAnalyser(CoarseSpectrum& output) : output_(output) {}

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  void Push(StereoSpan audio);

 private:
  static constexpr int kLanes = 8;
  using Bands = std::array<Float8, kCoarseSpectrumBands / kLanes>;

  void RestartFrame();
  void PublishFrame();

  CoarseSpectrum& output_;
  double sampleRate_ = 48000;
  int bandsBelowNyquist_ = 0;
  Bands coefficients_{}, latest_{}, earlier_{};
  int framePosition_ = 0;
};

}  // namespace kvnode
