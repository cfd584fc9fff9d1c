/*
 * Converts between a parameter's plain value and its 0 to 1 position, and finds the text and
 * decimals to show. ValueAt and PositionOf are inverses, so a new shape needs a branch in both.
 * The public conversions wrap them in Constrain, which keeps the roots and logarithms within the
 * range.
 */
#include "model/params/param_info.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMostDecimals = 6;
constexpr double kWholeTolerance = 1e-9;  // Decimal steps are not exact in binary.

double ValueAt(const ParamInfo& info, double normalized) {
  switch (info.shape) {
    case ParamShape::Linear: break;
    case ParamShape::Power2: return std::lerp(info.min, info.max, normalized * normalized);
    case ParamShape::Power3: return std::lerp(info.min, info.max, normalized * normalized * normalized);
    case ParamShape::Exponential: return info.min * std::pow(info.max / info.min, normalized);
  }
  return std::lerp(info.min, info.max, normalized);
}

// Needs max above min, since it divides by their distance. Exponential also needs min above zero.
double PositionOf(const ParamInfo& info, double value) {
  const double fraction = (value - info.min) / (info.max - info.min);
  switch (info.shape) {
    case ParamShape::Linear: break;
    case ParamShape::Power2: return std::sqrt(fraction);
    case ParamShape::Power3: return std::cbrt(fraction);
    case ParamShape::Exponential: return std::log(value / info.min) / std::log(info.max / info.min);
  }
  return fraction;
}

}  // namespace

double ParamInfo::Constrain(double value) const {
  // Tested first because std::clamp would let a NaN through: each comparison with it is false.
  if (std::isnan(value)) return defaultValue;
  return std::clamp(IsStepped() ? std::round(value) : value, min, max);
}

double ParamInfo::ToNormalized(double value) const { return std::clamp(PositionOf(*this, Constrain(value)), 0.0, 1.0); }

double ParamInfo::FromNormalized(double normalized) const {
  // The ends are exact: "fully open" and "off" are tested for by equality.
  if (normalized <= 0) return min;
  if (normalized >= 1) return max;
  // A NaN position passes both tests above and becomes the default here.
  return Constrain(ValueAt(*this, normalized));
}

std::string_view ParamInfo::ValueText(double value) const {
  const bool listed = value >= 0 && value < static_cast<double>(valueTexts.size()) && value == std::floor(value);
  return listed ? valueTexts[static_cast<size_t>(value)] : std::string_view();
}

int ParamInfo::DisplayPrecision() const {
  int decimals = 0;
  // A step of 0.05 is scaled to 0.5 and then 5, which is whole, so it gives 2.
  for (double scaled = step; decimals < kMostDecimals; scaled *= 10, ++decimals) {
    if (std::abs(scaled - std::round(scaled)) < kWholeTolerance) break;
  }
  return decimals;
}
