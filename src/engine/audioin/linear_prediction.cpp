/*
 * Turns a windowed frame into the gain and reflections of an all-pole lattice. The autocorrelation
 * feeds a recursion that finds the predictor; its coefficients are then scaled to widen the
 * resonances and taken apart into reflections again, because the scaling changes those that the
 * recursion went through. A frame near silence gives a model with gain 0, whereas an unstable
 * result gives nothing.
 */
#include "engine/audioin/linear_prediction.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace kvnode {
namespace {

/// Entry i belongs to a lag of i samples.
using Lags = std::array<double, kMaxLpcOrder + 1>;

constexpr double kSilentEnergy = 1e-12, kLeastError = 1e-9, kNoiseFloor = 1.0001;
constexpr double kLagWindowHz = 60, kWideningHz = 30;
constexpr double kLargestReflection = 0.9999, kUnstableReflection = 0.99999;

Lags Autocorrelation(std::span<const float> frame, int order, double sampleRate) {
  Lags r = {};
  for (int lag = 0; lag <= order; ++lag) {
    // A Gaussian taper over the lags blurs the spectrum, which softens very sharp resonances: at
    // 48 kHz lag 32 has a spread of 0.25 and is scaled by 0.97. The frame must hold at least
    // `order` samples.
    const double spread = lag * 2 * std::numbers::pi * kLagWindowHz / sampleRate;
    const double sum = std::transform_reduce(frame.begin() + lag, frame.end(), frame.begin(), 0.0, std::plus(),
                                             [](double a, double b) { return a * b; });
    r[lag] = sum * (lag == 0 ? kNoiseFloor : std::exp(-0.5 * spread * spread));
  }
  return r;
}

/// Fills the predictor by the Levinson-Durbin recursion and returns the energy that it leaves.
double SolvePredictor(const Lags& r, int order, Lags& a) {
  double error = r[0];
  // Stops before dividing by an energy that is almost 0; the coefficients not reached stay 0.
  for (int i = 1; i <= order && error > kLeastError; ++i) {
    double unpredicted = -r[i];
    for (int j = 1; j < i; ++j) unpredicted -= a[j] * r[i - j];
    const double k = std::clamp(unpredicted / error, -kLargestReflection, kLargestReflection);
    const Lags before = a;
    for (int j = 1; j < i; ++j) a[j] += k * before[i - j];
    a[i] = k;
    error *= 1 - k * k;
  }
  return error;
}

/// False when the predictor is unstable.
bool StepDown(Lags a, LpcModel& model) {
  for (int i = model.order; i >= 1; --i) {
    const double k = a[i];
    // Written so that NaN fails too, and checked before the division by 1 - k * k below.
    if (!(std::fabs(k) < kUnstableReflection)) return false;
    model.reflections[i - 1] = static_cast<float>(k);
    const Lags before = a;
    for (int j = 1; j < i; ++j) a[j] = (before[j] - k * before[i - j]) / (1 - k * k);
  }
  return true;
}

}  // namespace

std::optional<LpcModel> AnalyseLpcFrame(std::span<const float> frame, int order, double sampleRate) {
  LpcModel model = {.order = order};
  const Lags r = Autocorrelation(frame, order, sampleRate);
  if (r[0] < kSilentEnergy) return model;
  Lags predictor = {1};
  model.gain = static_cast<float>(std::sqrt(SolvePredictor(r, order, predictor) / frame.size()));
  for (int i = 1; i <= order; ++i) predictor[i] *= std::exp(-i * 2 * std::numbers::pi * kWideningHz / sampleRate);
  return StepDown(predictor, model) ? std::optional(model) : std::nullopt;
}

}  // namespace kvnode
