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

/// Coefficients, kept in double precision until the design is finished.
struct Section {
  double b0, b1, b2, a1, a2;

  Section Inverse() const { return {1 / b0, a1 / b0, a2 / b0, b1 / b0, b2 / b0}; }
  BiquadCoefficients Rounded() const {
    const auto round = [](double value) { return static_cast<float>(value); };
    return {round(b0), round(b1), round(b2), round(a1), round(a2)};
  }
};

/// The minimum-phase section with these poles and this numerator power.
Section WithNumerator(const Poles& poles, const Power& numerator) {
  const double atDc = std::sqrt(std::max(numerator.dc, 0.0)), atNyquist = std::sqrt(std::max(numerator.nyquist, 0.0));
  const double outerSum = (atDc + atNyquist) / 2;
  const double b0 = (outerSum + std::sqrt(std::max(Square(outerSum) + numerator.middle, 0.0))) / 2;
  return {b0, (atDc - atNyquist) / 2, outerSum - b0, poles.a1, poles.a2};
}

/// Fits the zeros to `power(x)`, a squared magnitude with x = 1 at `angle`: there, at DC and at half the sample rate.
template <class Prototype>
Section Fit(const Poles& poles, double angle, Prototype power) {
  const Basis basis(angle);
  const Power denominator = poles.ToPower();
  Power numerator = {power(0.0) * denominator.dc, power(std::numbers::pi / angle) * denominator.nyquist, 0};
  numerator.middle = (power(1.0) * denominator.At(basis) - numerator.At(basis)) / basis.middle;
  return WithNumerator(poles, numerator);
}

/// Fits `numerator(x)` over the resonant denominator that the pass filters share.
template <class Numerator>
Section FitPass(double angle, double q, Numerator numerator) {
  return Fit(Poles(angle, q), angle, [&](double x) { return numerator(x) / (Square(1 - x * x) + Square(x / q)); });
}

/// Both zeros stay at DC, or the slope would flatten below the corner; that leaves only the corner's gain to fit.
Section HighPass(double angle, double q) {
  const Basis basis(angle);
  const Poles poles(angle, q);
  const double gain = q * std::sqrt(poles.ToPower().At(basis)) / (4 * basis.nyquist);
  return {gain, -2 * gain, gain, poles.a1, poles.a2};
}

}  // namespace

BiquadCoefficients MatchedPassDesign(double sampleRate, bool highPass, double hz, double q) {
  q = std::max(kLowestQ, q);
  const double angle = AngleOf(hz, sampleRate);
  return (highPass ? HighPass(angle, q) : FitPass(angle, q, [](double) { return 1.0; })).Rounded();
}

BiquadCoefficients MatchedBandPassDesign(double sampleRate, double hz, double q) {
  q = std::max(kLowestQ, q);
  return FitPass(AngleOf(hz, sampleRate), q, [=](double x) { return Square(x / q); }).Rounded();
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
  return WithNumerator(poles, {denominator.dc, slope + denominator.dc - tilt * middle, middle}).Rounded();
}

// A shelf that falls with frequency has its poles below `hz`. One that rises would have them above, where they may not
// fit under half the sample rate, so it is made as the inverse of its falling mirror image.
BiquadCoefficients MatchedShelfDesign(double sampleRate, bool high, double hz, double q, double gainDb) {
  if (std::fabs(gainDb) < kLeastGainDb) return {};
  q = std::max(kLowestQ, q);
  const double angle = AngleOf(hz, sampleRate), halfFall = std::pow(10.0, std::fabs(gainDb) / 40);
  const double level = high ? 1 / Square(halfFall) : Square(halfFall);
  const Section falling = Fit(Poles(angle / std::sqrt(halfFall), q), angle, [=](double x) {
    const double width = halfFall * Square(x / q);
    return level * (Square(halfFall - x * x) + width) / (Square(1 - halfFall * x * x) + width);
  });
  const bool rises = high == (gainDb > 0);
  return (rises ? falling.Inverse() : falling).Rounded();
}

}  // namespace kvnode
