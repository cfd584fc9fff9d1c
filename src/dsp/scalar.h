#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <type_traits>

namespace kvnode {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kTwoPi = 2 * kPi;

// The float twins of the lane functions in "dsp/float8.h", with the same rules for NaN. They take floats only: use
// std::min, std::max and std::clamp for integers and doubles.

template <class T>
concept PlainFloat = std::is_same_v<T, float>;

template <PlainFloat T>
constexpr T Min(T a, std::type_identity_t<T> b) {
  return a < b ? a : b;
}
template <PlainFloat T>
constexpr T Max(T a, std::type_identity_t<T> b) {
  return a > b ? a : b;
}
/// NaN becomes `low`.
template <PlainFloat T>
constexpr T Clamp(T x, std::type_identity_t<T> low, std::type_identity_t<T> high) {
  return Min(Max(x, low), high);
}
constexpr float Select(bool condition, float ifTrue, float ifFalse) { return condition ? ifTrue : ifFalse; }
inline float Abs(float x) { return std::fabs(x); }
inline float CopySign(float magnitude, float sign) { return std::copysign(magnitude, sign); }
inline float Sqrt(float x) { return std::sqrt(x); }
inline float Floor(float x) { return std::floor(x); }
inline float RoundEven(float x) { return std::nearbyint(x); }
inline float MulAdd(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline bool IsFinite(float x) { return std::isfinite(x); }
inline float WholePowerOfTwo(float exponent) { return std::bit_cast<float>((static_cast<int>(exponent) + 127) << 23); }

// For floats and for lanes.

/// NaN becomes 0. Takes doubles too.
template <class T>
constexpr T Clamp01(T x) {
  if constexpr (std::is_floating_point_v<T>) {
    return x > 1 ? T(1) : x > 0 ? x : T(0);
  } else {
    return Clamp(x, 0.0f, 1.0f);
  }
}

template <class T>
T FiniteOrZero(T x) {
  return Select(IsFinite(x), x, 0.0f);
}

/// x - floor(x).
template <class T>
T Fraction(T x) {
  return x - Floor(x);
}

template <class T, class Position>
constexpr T Lerp(T from, std::type_identity_t<T> to, Position position) {
  return from + (to - from) * position;
}

/// The fade 3t² - 2t³ of a t in 0..1.
template <class T>
constexpr T SmoothStep(T t) {
  return t * t * (3.0f - 2.0f * t);
}

/// The Catmull-Rom (cubic Hermite) curve between b (t = 0) and c (t = 1).
template <class T>
constexpr T CubicRead(T a, T b, T c, T d, std::type_identity_t<T> t) {
  const T slope = c - a, fall = b - c, third = d - a + 3.0f * fall;
  const T second = slope + 2.0f * fall + third;
  return b + 0.5f * t * (slope + t * (t * third - second));
}

inline float DbToGain(float db) { return std::pow(10.0f, db * 0.05f); }
inline float GainToDb(float gain) { return 20 * std::log10(gain); }
inline float SemitonesToRatio(float semitones) { return std::exp2(semitones / 12); }

}  // namespace kvnode
