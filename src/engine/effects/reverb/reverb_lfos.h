#pragma once

#include "dsp/fast_math.h"
#include "dsp/float8.h"

namespace kvnode {

/// Eight slow sines at unrelated multiples of one rate, evaluated every 16 samples and joined by straight lines.
class ReverbLfos {
 public:
  explicit ReverbLfos(Float8 rateFactors) : rateFactors_(4.0f * rateFactors) {}

  void Restart() {
    phases_ = values_ = slopes_ = 0;
    framesLeft_ = 0;
  }

  Float8 Next(float cyclesPerFrame) {
    if (--framesLeft_ < 1) {
      framesLeft_ = kStride;
      phases_ = Fraction(phases_ + rateFactors_ * (cyclesPerFrame * kStride));
      slopes_ = (FastSin(kTwoPi * phases_) - values_) * (1.0f / kStride);
    }
    return values_ += slopes_;
  }

  /// Lets so many cycles of the rate pass unheard.
  void Skip(float cycles) {
    phases_ = Fraction(phases_ + rateFactors_ * cycles);
    values_ = FastSin(kTwoPi * phases_);
    framesLeft_ = 0;
  }

 private:
  static constexpr int kStride = 16;

  Float8 rateFactors_;
  Float8 phases_{}, values_{}, slopes_{};
  int framesLeft_ = 0;
};

}  // namespace kvnode
