#pragma once

#include "dsp/stereo_span.h"

namespace kvnode {

/// The equalizer's auto gain: slowly brings the output to the level of the input.
class LoudnessMatch {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate) { sampleRate_ = sampleRate; }

  // Audio thread.
  void Reset();
  void Process(float inputRms, StereoSpan audio);
  /// Switched off: the gain glides back to 1.
  void Release(StereoSpan audio);
  bool IsNeutral() const { return gain_ == 1; }

 private:
  float ShareOf(float seconds, int frames) const;
  void RampTo(float gain, StereoSpan audio);

  double sampleRate_ = 48000;
  bool matching_ = false;
  float confidence_ = 0;  ///< Grows from 0, so that the first rough ratios count for little.
  float slowRatio_ = 1, ratio_ = 1;
  float gain_ = 1;
};

}  // namespace kvnode
