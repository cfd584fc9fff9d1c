#include "engine/effects/equalizer/matched_design.h"

#include <algorithm>

namespace kvnode {
namespace {

constexpr double kLowestHz = 1, kHighestShareOfRate = 0.495, kLowestQ = 0.05;
constexpr double kHighestAngle = 2 * std::numbers::pi * kHighestShareOfRate;
constexpr double kLeastGainDb = 0.01;

double Square(double x) { return x * x; }

double AngleOf(double hz, double sampleRate) {
  return std::min(2 * std::numbers::pi * std::max(kLowestHz, hz) / sampleRate, kHighestAngle);
}

/// The squared magnitude of a second-order polynomial is linear in these three functions of the angle.
struct Basis {
  explicit Basis(double angle) : nyquist(Square(std::sin(angle / 2))), dc(1 - nyquist), middle(4 * dc * nyquist) {}

  double nyquist, dc, middle;
};

/// The weights of that sum.
struct Power {
  double dc, nyquist, middle;

  double At(const Basis& basis) const { return dc * basis.dc + nyquist * basis.nyquist + middle * basis.middle; }
};

struct Poles {
  Poles(double angle, double q) {
    const double damping = 0.5 / q, radius = std::exp(-damping * angle);
    const double spread = std::sqrt(std::fabs(1 - Square(damping))) * angle;
    a1 = -2 * radius * (damping <= 1 ? std::cos(spread) : std::cosh(spread));
    a2 = Square(radius);
  }

  Power ToPower() const { return {Square(1 + a1 + a2), Square(1 - a1 + a2), -4 * a2}; }

  double a1, a2;
};

/// The minimum-phase section with these poles and this numerator power.
BiquadCoefficients Section(const Poles& poles, const Power& numerator) {
  const double atDc = std::sqrt(std::max(numerator.dc, 0.0)), atNyquist = std::sqrt(std::max(numerator.nyquist, 0.0));
  const double outerSum = (atDc + atNyquist) / 2;
  const double b0 = (outerSum + std::sqrt(std::max(Square(outerSum) + numerator.middle, 0.0))) / 2;
  return {static_cast<float>(b0), static_cast<float>((atDc - atNyquist) / 2), static_cast<float>(outerSum - b0),
          static_cast<float>(poles.a1), static_cast<float>(poles.a2)};
}

/// Fits the zeros to `power(x)`, a squared magnitude with x = 1 at `angle`: there, at DC and at half the sample rate.
template <class Prototype>
BiquadCoefficients Fit(const Poles& poles, double angle, Prototype power) {
  const Basis basis(angle);
  const Power denominator = poles.ToPower();
  Power numerator = {power(0.0) * denominator.dc, power(std::numbers::pi / angle) * denominator.nyquist, 0};
  numerator.middle = (power(1.0) * denominator.At(basis) - numerator.At(basis)) / basis.middle;
  return Section(poles, numerator);
}

/// Fits `numerator(x)` over the resonant denominator that the pass filters share.
template <class Numerator>
BiquadCoefficients FitPass(double sampleRate, double hz, double q, Numerator numerator) {
  const double angle = AngleOf(hz, sampleRate);
  return Fit(Poles(angle, q), angle, [&](double x) { return numerator(x) / (Square(1 - x * x) + Square(x / q)); });
}

}  // namespace

BiquadCoefficients MatchedPassDesign(double sampleRate, bool highPass, double hz, double q) {
  return FitPass(sampleRate, hz, std::max(kLowestQ, q), [=](double x) { return highPass ? Square(x * x) : 1.0; });
}

BiquadCoefficients MatchedBandPassDesign(double sampleRate, double hz, double q) {
  q = std::max(kLowestQ, q);
  return FitPass(sampleRate, hz, q, [=](double x) { return Square(x / q); });
}

// In place of the gain at half the sample rate, the fit asks for the top of the peak to lie at its frequency.
BiquadCoefficients MatchedPeakDesign(double sampleRate, double hz, double q, double gainDb) {
  if (std::fabs(gainDb) < kLeastGainDb) return {};
  const double angle = AngleOf(hz, sampleRate), peakPower = std::pow(10.0, gainDb / 10);
  const Basis basis(angle);
  const Poles poles(angle, std::max(kLowestQ, q));
  const Power denominator = poles.ToPower();

  const double tilt = 4 * (basis.dc - basis.nyquist);
  const double value = peakPower * denominator.At(basis);
  const double slope = peakPower * (denominator.nyquist - denominator.dc + tilt * denominator.middle);
  const double middle = (value - slope * basis.nyquist - denominator.dc) / (4 * Square(basis.nyquist));
  return Section(poles, {denominator.dc, slope + denominator.dc - tilt * middle, middle});
}

BiquadCoefficients MatchedShelfDesign(double sampleRate, bool high, double hz, double q, double gainDb) {
  if (std::fabs(gainDb) < kLeastGainDb) return {};
  q = std::max(kLowestQ, q);
  const double angle = AngleOf(hz, sampleRate), halfGain = std::pow(10.0, gainDb / 40);
  const double poleAngle = high ? angle * std::sqrt(halfGain) : angle / std::sqrt(halfGain);
  return Fit(Poles(std::min(poleAngle, kHighestAngle), q), angle, [=](double x) {
    const double width = halfGain * Square(x / q);
    const double lowShelf = (Square(halfGain - x * x) + width) / (Square(1 - halfGain * x * x) + width);
    return Square(halfGain) * (high ? 1 / lowShelf : lowShelf);
  });
}

}  // namespace kvnode
