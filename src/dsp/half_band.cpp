#include "dsp/half_band.h"

#include <cmath>
#include <numbers>

namespace kvnode {
namespace {

/// The nome of an elliptic filter of selectivity k, by its usual series.
double Nome(double k) {
  const double root = std::pow(1 - k * k, 0.25);
  const double e = 0.5 * (1 - root) / (1 + root), e4 = std::pow(e, 4);
  return e * (1 + e4 * (2 + e4 * (15 + 150 * e4)));
}

/// The ratio of two theta series that places a pole.
double PoleFrequency(double nome, double angle) {
  constexpr int kTerms = 16;
  double numerator = 0, denominator = -0.5;
  for (int i = 0; i < kTerms; ++i) {
    const double sign = i % 2 ? -1 : 1;
    numerator += sign * std::pow(nome, i * (i + 1)) * std::sin((2 * i + 1) * angle);
    denominator += sign * std::pow(nome, i * i) * std::cos(2 * i * angle);
  }
  return std::pow(nome, 0.25) * numerator / denominator;
}

}  // namespace

void DesignHalfBand(std::span<double> coefficients, double transition) {
  const double k = std::pow(std::tan((1 - 2 * transition) * std::numbers::pi / 4), 2), nome = Nome(k);
  const double order = 2.0 * coefficients.size() + 1;
  for (std::size_t i = 0; i < coefficients.size(); ++i) {
    const double square = std::pow(PoleFrequency(nome, (i + 1) * std::numbers::pi / order), 2);
    const double x = std::sqrt((1 - square * k) * (1 - square / k)) / (1 + square);
    coefficients[i] = (1 - x) / (1 + x);
  }
}

}  // namespace kvnode
