#pragma once

#include "dsp/one_pole.h"

namespace kvnode {

inline constexpr float kSmoothingSnap = 1e-5f;

/// One smoothing step for floats or lanes. It lands exactly on the target, also where rounding would stall it.
template <class T>
T Approach(T value, std::type_identity_t<T> target, std::type_identity_t<T> coefficient, float snap = kSmoothingSnap) {
  const T next = value + (target - value) * coefficient;
  return Select((Abs(target - next) < snap) | (next == value), target, next);
}

/// One step of at most `step` along a straight ramp, for floats or lanes.
template <class T>
T MoveTowards(T value, std::type_identity_t<T> target, std::type_identity_t<T> step) {
  return Clamp(target, value - step, value + step);
}

/// A setting that glides to its target. The first target after a reset is taken at once.
class Smoothed {
 public:
  void Prepare(double seconds, double sampleRate) {
    coefficient_ = OnePoleCoefficient(seconds, sampleRate);
    Reset();
  }
  void Reset() { started_ = false; }
  void JumpTo(float value) {
    value_ = target_ = value;
    started_ = true;
  }
  void SetTarget(float target) {
    if (!started_) JumpTo(target);
    target_ = target;
  }

  float Next() { return value_ = Approach(value_, target_, coefficient_); }
  /// Moves on by a run of samples at once.
  float Advance(int samples) {
    if (Settled() || samples < 1) return value_;
    return value_ = Approach(value_, target_, 1 - std::pow(1 - coefficient_, static_cast<float>(samples)));
  }

  float Value() const { return value_; }
  float Target() const { return target_; }
  bool Settled() const { return value_ == target_; }

 private:
  float value_ = 0, target_ = 0, coefficient_ = 1;
  bool started_ = false;
};

}  // namespace kvnode
