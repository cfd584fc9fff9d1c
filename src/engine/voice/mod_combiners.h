#pragma once

#include <algorithm>
#include <cmath>

// Modulation is added in a control's travel (0 to 1), never in its unit. Each function adds `mod` to a value by one
// travel law. A modulation of 0, or one that is not finite, leaves the value exactly as it is.
namespace kvnode {

inline bool IsModulating(float mod) { return mod != 0.0f && std::isfinite(mod); }

/// Linear travel from `low` to `high`.
inline float ModAddClamped(float value, float mod, float low, float high) {
  if (!IsModulating(mod) || !(low < high)) return value;
  return low + (high - low) * std::clamp((value - low) / (high - low) + mod, 0.0f, 1.0f);
}

/// Linear travel from 0 to `range`.
inline float ModAddRange(float value, float mod, float range) { return ModAddClamped(value, mod, 0.0f, range); }

/// value = low + (high - low) * travel^exponent.
inline float ModAddCurved(float value, float mod, float low, float high, float exponent) {
  if (!IsModulating(mod) || !(low < high) || !(exponent > 0.0f)) return value;
  const float travel = std::pow(std::max(value - low, 0.0f) / (high - low), 1.0f / exponent);
  return low + (high - low) * std::pow(std::clamp(travel + mod, 0.0f, 1.0f), exponent);
}

/// Equal ratios for equal travel, as for frequencies.
inline float ModAddLog(float value, float mod, float low, float high) {
  if (!IsModulating(mod)) return value;
  const float travel = std::log(std::max(value, low) / low) / std::log(high / low);
  return low * std::pow(high / low, std::clamp(travel + mod, 0.0f, 1.0f));
}

/// A value from -1 to 1; the result is always within that range.
inline float ModAddBipolar(float value, float mod) {
  return std::clamp(ModAddClamped(value, mod, -1.0f, 1.0f), -1.0f, 1.0f);
}

/// An equalizer gain in dB.
inline float ModAddDb(float db, float mod) {
  constexpr float kRangeDb = 18.0f;
  return ModAddClamped(db, mod, -kRangeDb, kRangeDb);
}

/// A value from 0 to 1; the result is always within that range.
inline float ModAddUnit(float value, float mod) { return std::clamp(value + mod, 0.0f, 1.0f); }

}  // namespace kvnode
