#pragma once

#include <array>

#include "base/relaxed.h"
#include "dsp/stereo_span.h"

struct StereoPeak {
  float left = 0, right = 0;
};

/// The largest magnitudes since a display last took them.
class PeakHold {
 public:
  // Audio thread.
  void Raise(StereoPeak peak);

  // Any thread.
  StereoPeak Peek() const { return {left_, right_}; }
  StereoPeak Take() { return {left_.Exchange(0), right_.Exchange(0)}; }

 private:
  Relaxed<float> left_, right_;
};

/// The level of the audio input.
struct InputMeter {
  Relaxed<bool> active;  ///< Set by the display for as long as it is shown.
  PeakHold peaks;

  /// Audio thread. Samples that are not finite count as 0.
  void Feed(const float* left, const float* right, int frames);
};

/// The output's levels since the previous frame was taken, all linear.
struct KVMeterFrame {
  float peakL = 0, peakR = 0;
  float rmsL = 0, rmsR = 0;
  float correlation = 0;  ///< -1..1.
  float limiterGrDb = 0;  ///< For the caller to fill in, from the master rack's meters.
  bool correlationValid = false;
};

/// Sums up the finished output for the master meter and the analysis window.
class OutputMeter {
 public:
  // Audio thread.
  void Feed(kvnode::StereoSpan audio);

  // Editor thread. Each starts its own measurement anew.
  KVMeterFrame TakeFrame();
  StereoPeak TakeAnalysisPeaks() { return analysisPeaks_.Take(); }

 private:
  PeakHold peaks_, analysisPeaks_;
  Relaxed<double> sumLeftSquared_, sumRightSquared_, sumProduct_, frames_;
};
