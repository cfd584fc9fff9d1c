#pragma once

#include <array>
#include <bit>

#include "dsp/fast_math.h"
#include "dsp/float8.h"

namespace kvnode {

inline constexpr float kLowestFilterHz = 10, kHighestFilterShare = 0.45f;

/// tan(pi * hz / rate), for a frequency kept between `lowestHz` and a share of the rate.
inline Float8 Prewarp(Float8 hz, float rate, float lowestHz = kLowestFilterHz,
                      float highestShare = kHighestFilterShare) {
  const Float8 cycles = Clamp(hz, lowestHz, highestShare * rate) * (0.5f / rate);
  return SinCycles(cycles) / SinCycles(cycles + 0.25f);
}

/// ln((1 + u) / (1 - u)) for u within ±1/3.
inline Float8 LogOfRatio(Float8 u) {
  const Float8 s = u * u;
  return 2.0f * u *
         (1.0f + s * (1 / 3.0f + s * (1 / 5.0f + s * (1 / 7.0f + s * (1 / 9.0f + s * (1 / 11.0f + s * (1 / 13.0f)))))));
}

/// For normal numbers above 0.
inline Float8 Log2(Float8 x) {
  const Float8 mantissa = BitsAsFloat((FloatBits(x) & 0x007FFFFF) | 0x3F800000);
  return ToFloat((FloatBits(x) >> 23) - 127) +
         LogOfRatio((mantissa - 1.0f) / (mantissa + 1.0f)) * std::numbers::log2e_v<float>;
}

inline Float8 LogCosh8(Float8 x) {
  const Float8 a = Abs(x), s = x * x;
  const Float8 near =
      s * (0.5f + s * (-0.083333336f + s * (0.022222223f + s * (-0.006746f + s * (0.0021869f - s * 4.4315e-4f)))));
  if (All(a < 0.5f)) return near;
  const Float8 tail = Exp(-2.0f * a);
  return Select(a < 0.5f, near, a - std::numbers::ln2_v<float> + LogOfRatio(tail / (tail + 2.0f)));
}

/// The mean of tanh over the step from the last input, which aliases far less than tanh itself.
struct TanhAdaa8 {
  Float8 previous{}, previousIntegral{};

  /// While it is not used, its memory of the signal is stale: the next `Warm` takes the signal up where it stands.
  void Rest() { previousIntegral = kResting; }
  void Warm(Float8 x) {
    const Mask8 resting = previousIntegral == kResting;
    if (!Any(resting)) return;
    previous = Select(resting, x, previous);
    previousIntegral = Select(resting, LogCosh8(x), previousIntegral);
  }

  Float8 Process(Float8 x) {
    constexpr float kShortestStep = 0.001f;
    const Float8 step = x - previous, integral = LogCosh8(x), middle = FastTanh(0.5f * (x + previous));
    const Float8 mean = (integral - previousIntegral) / Select(Abs(step) < kShortestStep, 1.0f, step);
    previous = x;
    previousIntegral = integral;
    return Lerp(middle, mean, Clamp01(Abs(step) * (1 / kShortestStep) - 1.0f));
  }

 private:
  /// No log-cosh is negative.
  static constexpr float kResting = -1;
};

/// Zeroes some lanes of a record that is made of nothing but `Float8`s.
template <class Record>
void ClearLanes(Record& record, Mask8 lanes) {
  auto words = std::bit_cast<std::array<Float8, sizeof(Record) / sizeof(Float8)>>(record);
  for (Float8& word : words) word = Select(lanes, 0.0f, word);
  record = std::bit_cast<Record>(words);
}

}  // namespace kvnode
