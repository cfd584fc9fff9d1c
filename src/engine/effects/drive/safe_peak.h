#pragma once

#include "dsp/stereo_span.h"

namespace kvnode {

/// A soft ceiling: samples within ±0.7 pass untouched, and none leaves ±0.965. `previous` is the input before `x`.
float SafePeakSample(float x, float previous);

/// The same for a stereo signal.
class SafePeak {
 public:
  void Reset() { *this = {}; }
  /// While it is off it only keeps track of the input.
  void Process(bool on, StereoSpan audio);

 private:
  float previous_[2] = {};
};

}  // namespace kvnode
