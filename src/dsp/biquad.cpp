/*
 * Computes the coefficients of second-order filter sections and the response of a section at one
 * frequency. DesignBiquad limits its arguments, derives the terms that the filter types share and
 * picks the formulas for the type. Each design ends in Normalized, which divides by a0 in double
 * precision before narrowing to float, so a0 is 1 from then on and is not stored.
 */
#include "dsp/biquad.h"

#include <algorithm>

namespace kvnode {
namespace {

constexpr double kLowestHz = 1, kHighestShareOfRate = 0.495, kLowestQ = 0.05;

BiquadCoefficients Normalized(double b0, double b1, double b2, double a0, double a1, double a2) {
  const auto scaled = [a0](double value) { return static_cast<float>(value / a0); };
  return {scaled(b0), scaled(b1), scaled(b2), scaled(a1), scaled(a2)};
}

/// `side` is 1 for the low shelf and -1 for its mirror image, the high shelf.
BiquadCoefficients Shelf(double side, double amplitude, double cosine, double alpha) {
  // Mirroring flips the sign of the cosine and of the two middle coefficients, b1 and a1; the
  // outer ones keep theirs.
  const double sum = amplitude + 1, difference = amplitude - 1, c = side * cosine;
  const double width = 2 * std::sqrt(amplitude) * alpha;
  return Normalized(amplitude * (sum - difference * c + width), side * 2 * amplitude * (difference - sum * c),
                    amplitude * (sum - difference * c - width), sum + difference * c + width,
                    side * -2 * (difference + sum * c), sum + difference * c - width);
}

}  // namespace

std::complex<double> BiquadCoefficients::Response(double hz, double sampleRate) const {
  // This is the delay of one sample, z^-1 in the usual notation, so the polynomials below rise in
  // delay.
  const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * hz / sampleRate);
  return (double{b0} + z * (double{b1} + z * double{b2})) / (1.0 + z * (double{a1} + z * double{a2}));
}

BiquadCoefficients DesignBiquad(BiquadType type, double sampleRate, double hz, double q, double gainDb) {
  // The share of the rate is applied last and wins at very low rates. It keeps w below pi, so the
  // sine and alpha stay above 0; at 48000 Hz the limit is 23760 Hz.
  const double w =
      2 * std::numbers::pi * std::min(kHighestShareOfRate * sampleRate, std::max(kLowestHz, hz)) / sampleRate;
  const double c = std::cos(w), alpha = std::sin(w) / (2 * std::max(kLowestQ, q));
  // The square root of the linear gain, hence 40 and not 20: a peak multiplies by it above and
  // divides by it below, so 12 dB gives about 2 here and 4 at the centre.
  const double amplitude = gainDb == 0 ? 1 : std::pow(10.0, gainDb / 40);
  const auto overPoles = [&](double b0, double b1, double b2) {
    return Normalized(b0, b1, b2, 1 + alpha, -2 * c, 1 - alpha);
  };
  switch (type) {
    case BiquadType::LowPass: return overPoles((1 - c) / 2, 1 - c, (1 - c) / 2);
    case BiquadType::HighPass: return overPoles((1 + c) / 2, -(1 + c), (1 + c) / 2);
    case BiquadType::BandPass: return overPoles(alpha, 0, -alpha);
    case BiquadType::Notch: return overPoles(1, -2 * c, 1);
    case BiquadType::AllPass: return overPoles(1 - alpha, -2 * c, 1 + alpha);
    case BiquadType::Peak:
      return Normalized(1 + alpha * amplitude, -2 * c, 1 - alpha * amplitude, 1 + alpha / amplitude, -2 * c,
                        1 - alpha / amplitude);
    case BiquadType::LowShelf: return Shelf(1, amplitude, c, alpha);
    case BiquadType::HighShelf: return Shelf(-1, amplitude, c, alpha);
  }
  return {};
}

}  // namespace kvnode
