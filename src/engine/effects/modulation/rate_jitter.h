#pragma once

#include <algorithm>

#include "dsp/scalar.h"
#include "dsp/xorshift.h"

namespace kvnode {

/// Makes the rate of a sweep wander by up to 5 %, with a new value every 50 ms.
class RateJitter {
 public:
  void Prepare(double sampleRate) { period_ = std::max(1, static_cast<int>(kPeriodSeconds * sampleRate)); }
  void Restart(std::uint32_t seed) {
    random_ = {seed};
    age_ = 0;
    value_ = 0;
  }

  /// The factor on the rate for the next `frames` samples, at an amount of 0..1.
  float NextFactor(float amount, int frames) {
    if (amount <= kLeastAmount) return 1;
    for (age_ += frames; age_ >= period_; age_ -= period_) value_ = kMostShare * BipolarFromLowBits(random_.Next());
    return 1 + value_ * Clamp01(amount);
  }

 private:
  static constexpr double kPeriodSeconds = 0.05;
  static constexpr float kMostShare = 0.05f, kLeastAmount = 0.001f;

  Xorshift32 random_;
  int period_ = 1, age_ = 0;
  float value_ = 0;
};

}  // namespace kvnode
