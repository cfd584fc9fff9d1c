#pragma once

#include "dsp/fast_math.h"

namespace kvnode {

/// In the order of the grain shape parameters.
/// Every window a grain has, in the order of the choices. A choice outside them plays Hann, so a display that draws a
/// grain's envelope draws one of these and needs no gate of its own for another shape.
enum class GrainWindowType { Hann, Gauss, Rect, Tukey, Triangle };

/// A choice that names no window gives the Hann window.
constexpr GrainWindowType GrainWindowFromChoice(int choice) {
  const bool known = choice >= 0 && choice <= static_cast<int>(GrainWindowType::Triangle);
  return known ? static_cast<GrainWindowType>(choice) : GrainWindowType::Hann;
}

/// The window at a phase in 0..1, for a float or a `Float8`.
template <class T>
T GrainWindow(GrainWindowType type, T phase) {
  constexpr float kGaussWidth = 0.18f, kGaussFloor = 0x1p-10f, kTukeyEdge = 0.25f;
  const T fromMiddle = Abs(phase - 0.5f);
  switch (type) {
    case GrainWindowType::Gauss: {
      const T distance = fromMiddle * (1 / kGaussWidth);
      const T bell = FastExp2<T>(-2 * std::numbers::log2e_v<float> * distance * distance);
      return Max(bell - kGaussFloor, 0.0f) * (1 / (1 - kGaussFloor));
    }
    case GrainWindowType::Rect: return 1.0f;
    case GrainWindowType::Tukey:
      return 0.5f - 0.5f * FastSin<T>(Min(0.5f - fromMiddle, kTukeyEdge) * (4 * kPi) + kPi / 2);
    case GrainWindowType::Triangle: return 1.0f - 2.0f * fromMiddle;
    case GrainWindowType::Hann: break;
  }
  // Hann, computed rather than read from a table of its points: the same curve, without the error between them.
  const T sine = SinCycles<T>(0.5f * phase);
  return sine * sine;
}

/// Brings the RMS of a Hann window to 1.
inline constexpr float kHannPowerMakeup = 1.6329944f;

/// Brings a window to the power of the Hann window.
constexpr float GrainWindowGain(GrainWindowType type) {
  constexpr float kGains[] = {1, 1.538f, 0.612f, 0.739f, 1.06f};
  return kGains[static_cast<int>(type)];
}

/// The gain that keeps a cloud's level as its grains overlap, up to `mostGrains` at once. At a `regularity` of 0 the
/// grains add up in power, at 1 in amplitude.
inline float PowDecayGain(float grainsPerSecond, float sizeMs, float regularity, int mostGrains) {
  const float overlap = Clamp(grainsPerSecond * sizeMs * 0.001f, 1, static_cast<float>(mostGrains));
  return std::pow(overlap, -0.5f - 0.5f * Clamp01(regularity));
}

/// Wraps a read position into 0..`period` and then keeps it from passing `limit`.
inline float WrapPosition(float position, float period, float limit) {
  return Max(Min(FiniteOrZero(position - period * Floor(position / period)), limit), 0);
}

}  // namespace kvnode
