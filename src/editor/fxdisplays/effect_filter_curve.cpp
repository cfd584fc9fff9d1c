#include "editor/fxdisplays/effect_filter_curve.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "dsp/fast_math.h"

namespace editor {
namespace {

// As the effect runs: its cutoff range and the drive below which it neither saturates nor doubles its rate.
constexpr double kLowestHz = 20, kHighestHz = 20000, kHighestShare = 0.45, kNyquistShare = 0.499;
constexpr float kLeastDriveDb = 0.25f, kMostDriveDb = 24;
constexpr float kSilentDb = -60;

}  // namespace

float EffectFilterDb(const kvnode::FilterFxSettings& settings, double hz, double hostRate) {
  const float resonance = std::clamp(settings.resonance, 0.0f, 1.0f);
  const float driveDb = std::clamp(settings.driveDb, 0.0f, kMostDriveDb);
  const double rate = (driveDb > kLeastDriveDb ? 2 : 1) * hostRate;
  // The trapezoidal section is the analogue one with its frequencies warped: s = j tan(pi f / rate) / g.
  const double g = std::tan(
      std::numbers::pi * std::min(std::clamp<double>(settings.cutoffHz, kLowestHz, kHighestHz) / rate, kHighestShare));
  const double omega = std::tan(std::numbers::pi * std::min(std::max(hz, 0.0) / rate, kNyquistShare)) / g;
  const std::complex<double> s(0, omega);
  const double damping = 1 / kvnode::CurveToRange(resonance);
  const std::complex<double> denominator = s * s + damping * s + 1.0;
  std::complex<double> wet;
  switch (settings.type) {
    case kvnode::FilterFxType::HighPass: wet = s * s; break;
    case kvnode::FilterFxType::BandPass: wet = s; break;
    case kvnode::FilterFxType::Notch: wet = s * s + 1.0; break;
    case kvnode::FilterFxType::LowPass:
    default: wet = 1; break;
  }
  // The drive's input gain, less what resonance takes back, and the output's square root of it in return.
  const double driven = std::pow(10.0, driveDb / (2 * resonance * resonance * resonance + 1) / 20);
  const double mix = std::clamp<double>(settings.mix, 0, 1);
  const double level = std::abs(mix * std::sqrt(driven) * wet / denominator + (1 - mix));
  return level > 1e-3 ? static_cast<float>(20 * std::log10(level)) : kSilentDb;
}

}  // namespace editor
