#pragma once

#include <array>

#include "dsp/stereo_span.h"
#include "engine/core/sub_block.h"

namespace kvnode {

/// Room for one stereo sub-block.
struct InputBuffer {
  std::array<float, kMaxSubBlock> left{}, right{};

  StereoSpan Span(int frames) { return {left.data(), right.data(), frames}; }
};

/// Copies the host's samples, with 0 for those that are not finite and a limit far above full scale for the rest.
void CopyHostInput(const float* left, const float* right, StereoSpan target);

/// Makes a source that is plugged into one channel only heard on both.
class InputMonoFallback {
 public:
  void Prepare(double sampleRate);
  void Process(StereoSpan input);

 private:
  void FollowPower(StereoSpan input);
  void DecideOnFallback();

  double sampleRate_ = 48000;
  std::array<double, 2> power_{};
  bool fallingBack_ = false;
  int deadChannel_ = 0;  ///< Kept after it comes back to life, for the ramp back.
  float blend_ = 0;
};

}  // namespace kvnode
