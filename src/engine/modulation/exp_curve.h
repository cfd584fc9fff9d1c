#pragma once

#include "dsp/fast_math.h"
#include "dsp/float8.h"

namespace kvnode {

/// Below this curvature a curve is a straight line.
inline constexpr float kStraightCurvature = 0.01f;

/// `Curve` at audio rate, for a float or for lanes, with `t` limited to 0..1. The law is worked out to single
/// precision rather than through `FastExp2`: that one's 2^x is limited to -10..10, which would flatten the ends of
/// the steepest envelope curves (a curvature of 20 reaches e^20, about 2^28.9), and is off by up to 7 cents in between.
/// The divisor is worked out with each value rather than kept while the curvature moves by less than 0.001: a kept one
/// would leave a gliding curve off its end level by up to a tenth of the step near straight (0.8 dB at a curvature of
/// 0.011), and a glide lands on its target exactly (`AdsrStages::Glide`), so a resting curve is the same either way.
template <class T>
T ExpCurve(T t, T curvature) {
  t = Clamp01(t);
  const auto straight = Abs(curvature) < kStraightCurvature;
  const T bend = Select(straight, 1.0f, curvature);
  return Select(straight, t, Clamp01<T>((Exp<T>(bend * t) - 1.0f) / (Exp(bend) - 1.0f)));
}

/// The `t` at which the curve reaches `level`.
inline double CurvePhaseForLevel(float level, float curvature) {
  const double y = Clamp01(level), k = curvature;
  return Abs(curvature) < kStraightCurvature ? y : Clamp01(std::log1p(std::expm1(k) * y) / k);
}

}  // namespace kvnode
