#pragma once

#include "dsp/smoothed.h"
#include "dsp/stereo_span.h"

namespace kvnode {

/// The engine's last stage: the master volume, the check of the result and the fade-in after a change of rate.
class MasterFinish {
 public:
  enum class Result {
    Audible,
    Silent,
    Broken,  ///< It held a sample that was not finite, and has been cleared.
  };

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate, bool fadeIn);

  // Audio thread.
  void Reset();
  Result Process(float gain, StereoSpan audio);
  /// Whether the output was loud within the last quarter second.
  bool IsTailActive() const { return tailCountdown_ > 0; }

 private:
  void ApplyVolume(float gain, StereoSpan audio);
  void FadeIn(StereoSpan audio);

  Smoothed gain_;
  int tailHoldFrames_ = 0, tailCountdown_ = 0;
  int fadeFrames_ = 0, fadePosition_ = 0;
};

}  // namespace kvnode
