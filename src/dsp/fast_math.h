#pragma once

#include "dsp/scalar.h"

// The templates take a float or, with "dsp/float8.h" included, a `Float8`. The coefficients are part of the sound.
namespace kvnode {

/// 2^x for x limited to -10..10, within 7 cents and exact at whole numbers.
template <class T>
T FastExp2(T x) {
  x = Clamp(x, -10.0f, 10.0f);
  const T whole = Floor(x), f = x - whole;
  return (((0.0666263f * f + 0.2402265f) * f + 0.6931472f) * f + 1.0f) * WholePowerOfTwo(whole);
}

/// 2^x to single precision, for x limited to -126..126.
template <class T>
T Exp2(T x) {
  x = Clamp(x, -126.0f, 126.0f);
  const T whole = RoundEven(x), f = x - whole;
  const T upper = ((1.535336188e-4f * f + 1.339887440e-3f) * f + 9.618437357e-3f) * f + 5.550332471e-2f;
  return (((upper * f + 2.402264791e-1f) * f + 6.931472028e-1f) * f + 1.0f) * WholePowerOfTwo(whole);
}

template <class T>
T Exp(T x) {
  return Exp2<T>(x * std::numbers::log2e_v<float>);
}

/// log2(x) within 1e-4; -127 for x <= 0.
inline float FastLog2(float x) {
  if (!(x > 0)) return -127;
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const float m = std::bit_cast<float>((bits & 0x007FFFFF) | 0x3F800000);
  const float logOfMantissa = (((0.44717956f - 0.05657085f * m) * m - 1.4699568f) * m + 2.8212025f) * m - 1.7417939f;
  return logOfMantissa * 1.442695f + static_cast<float>(static_cast<int>(bits >> 23) - 127);
}

/// Bhaskara's sine; within 0.002.
template <class T>
T FastSin(T x) {
  x -= kTwoPi * Floor(x * (1 / kTwoPi) + 0.5f);
  const T toPi = kPi - Abs(x);
  return 16.0f * x * toPi / (5 * kPi * kPi - 4.0f * Abs(x) * toPi);
}

/// sin(2 pi phase) for any phase in cycles; within 1e-6.
template <class T>
T SinCycles(T phase) {
  const T centred = phase - RoundEven(phase);
  const T x = kTwoPi * CopySign(Min(Abs(centred), 0.5f - Abs(centred)), centred), s = x * x;
  return x *
         ((((2.590488501e-6f * s - 1.980089776e-4f) * s + 8.332899823e-3f) * s - 1.666664763e-1f) * s + 0.99999998f);
}

/// The triangle that has the peaks and zeros of `SinCycles`.
template <class T>
T TriangleCycles(T phase) {
  const T fromPeak = phase - 0.25f;
  return 1.0f - 4.0f * Abs(fromPeak - RoundEven(fromPeak));
}

/// What takes the aliasing off an upward step of 2 at phase 0.
template <class T>
T PolyBlep(T increment, T phase) {
  const T after = Max(1.0f - phase / increment, 0.0f), before = Max(1.0f - (1.0f - phase) / increment, 0.0f);
  return before * before - after * after;
}

/// Slope 1 at 0; reaches ±1 at ±3.
template <class T>
T SoftClipCubic(T x) {
  x = Clamp(x, -3.0f, 3.0f);
  return x * (x * x + 27.0f) / (9.0f * x * x + 27.0f);
}

/// The [7/6] Padé form of tanh.
template <class T>
T FastTanh(T x) {
  x = Clamp(x, -5.0f, 5.0f);
  const T s = x * x;
  const T ratio =
      x * (((s + 378.0f) * s + 17325.0f) * s + 135135.0f) / (((28.0f * s + 3150.0f) * s + 62370.0f) * s + 135135.0f);
  return Clamp(ratio, -1.0f, 1.0f);
}

/// Leaves ±0.66 alone and bends what lies beyond towards ±1, along `kBend`.
template <class T, T kBend(T) = FastTanh<T>>
T SoftKneeClip(T x) {
  constexpr float kKnee = 0.66f, kRoom = 1 - kKnee;
  const T straight = Clamp(x, -kKnee, kKnee);
  return straight + kRoom * kBend((x - straight) * (1 / kRoom));
}

/// The mean of tanh over the step from `previous` to `x`, which aliases far less than tanh itself.
inline float TanhAdaa(float x, float previous) {
  constexpr float kShortestStep = 0.001f;
  const float step = x - previous, middle = FastTanh((x + previous) * 0.5f);
  if (Abs(step) < kShortestStep) return middle;
  const auto logCosh = [](double v) { return std::log1p(std::exp(-2 * std::fabs(v))) + std::fabs(v); };
  const auto mean = static_cast<float>((logCosh(x) - logCosh(previous)) / step);
  return Lerp(middle, mean, Min((Abs(step) - kShortestStep) / kShortestStep, 1.0f));
}

/// The curve law of envelopes, routes and unison spreads: (e^(ct) - 1) / (e^c - 1), straight for a c near 0.
inline float Curve(float t, float curvature) {
  return Abs(curvature) < 0.01f ? t : std::expm1(curvature * t) / std::expm1(curvature);
}

/// Maps 0..1 to 0.5..14 along a cube.
inline float CurveToRange(float x) {
  x = Clamp01(x);
  return 13.5f * x * x * x + 0.5f;
}

}  // namespace kvnode
