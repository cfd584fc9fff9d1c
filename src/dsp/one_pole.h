#pragma once

#include "dsp/scalar.h"

namespace kvnode {

/// The share of the remaining way that a one-pole smoother with this time constant covers each sample.
inline float OnePoleCoefficient(double seconds, double sampleRate) {
  return seconds > 0 ? static_cast<float>(-std::expm1(-1 / (sampleRate * seconds))) : 1.0f;
}

/// The same for a one-pole low-pass with this corner frequency.
inline float OnePoleCoefficientForHz(double hz, double sampleRate) {
  return Clamp01(static_cast<float>(-std::expm1(-2 * std::numbers::pi * hz / sampleRate)));
}

/// A one-pole filter for floats or lanes. The caller keeps the coefficient, which channels usually share.
template <class T = float>
struct OnePole {
  T state{};

  T LowPass(T x, T coefficient) { return state += (x - state) * coefficient; }
  T HighPass(T x, T coefficient) { return x - LowPass(x, coefficient); }
  void Reset() { state = T{}; }
};

/// Follows a level, at one pace while it rises and at another while it falls.
struct EnvelopeFollower {
  float level = 0;

  float Follow(float x, float attack, float release) { return level += (x - level) * (x > level ? attack : release); }
};

/// y = x - x1 + pole * y1, for floats or lanes.
template <class T = float>
struct DcBlocker {
  T lastInput{}, lastOutput{};

  T Process(T x, float pole) {
    lastOutput = x - lastInput + pole * lastOutput;
    lastInput = x;
    return lastOutput;
  }
  void Reset() { *this = {}; }
};

}  // namespace kvnode
