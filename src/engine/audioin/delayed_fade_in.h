#pragma once

#include "dsp/scalar.h"
#include "engine/audioin/input_mode.h"

namespace kvnode {

/// The gain of a shifter's output after a reset: nothing while its delay fills, then a short ramp.
class DelayedFadeIn {
 public:
  void Prepare(double sampleRate) { step_ = static_cast<float>(1 / (sampleRate * kInputFadeSeconds)); }
  void Restart(int delay) {
    waiting_ = delay;
    gain_ = 0;
  }
  float Next() {
    if (waiting_ == 0) return gain_ = Min(gain_ + step_, 1);
    --waiting_;
    return 0;
  }

 private:
  int waiting_ = 0;
  float gain_ = 0, step_ = 1;
};

}  // namespace kvnode
