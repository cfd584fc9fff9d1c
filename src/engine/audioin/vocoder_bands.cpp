/*
 * Designs eight neighbouring band-passes at a time, each as three second-order sections whose
 * coefficients share a lane. Edges are prewarped, analogue poles are placed between them, and the
 * bilinear transform takes those to the digital filter that `Process` runs.
 */
#include "engine/audioin/vocoder_bands.h"

#include <complex>
#include <numbers>

namespace kvnode {
namespace {

using Complex = std::complex<double>;

constexpr double kLowestHz = 100, kHighestHz = 8000, kHighestShareOfRate = 0.49;

/// One pole of each conjugate pair of the band-pass between two prewarped edges, from the third-order low-pass.
std::array<Complex, VocoderBandFilters::kSections> AnalogPoles(double low, double high) {
  const Complex real = -0.5 * (high - low), complex = std::polar(0.5 * (high - low), 2 * std::numbers::pi / 3);
  // The low-pass to band-pass transform turns each low-pass pole into two, the roots of a
  // quadratic whose product is low * high.
  const auto spread = [&](Complex half) { return std::sqrt(half * half - low * high); };
  return {real + spread(real), complex + spread(complex), complex - spread(complex)};
}

}  // namespace

double VocoderBandEdgeHz(int band) {
  return kLowestHz * std::pow(kHighestHz / kLowestHz, double(band) / kVocoderBands);
}

void VocoderBandFilters::Design(int firstBand, double sampleRate) {
  *this = {};
  const double radiansPerHz = 2 * std::numbers::pi / sampleRate;
  for (int lane = 0; lane < kLanes; ++lane) {
    const double lowHz = VocoderBandEdgeHz(firstBand + lane), highHz = VocoderBandEdgeHz(firstBand + lane + 1);
    // Edges rise with the lane, so the later lanes would fail too; their coefficients stay 0. At
    // 16 kHz the limit is 7840 Hz, which silences the top band.
    if (highHz >= kHighestShareOfRate * sampleRate) return;
    const auto poles = AnalogPoles(std::tan(lowHz * radiansPerHz / 2), std::tan(highHz * radiansPerHz / 2));
    const Complex delay = std::polar(1.0, -std::sqrt(lowHz * highHz) * radiansPerHz);
    for (int i = 0; i < kSections; ++i) {
      const Complex pole = (1.0 + poles[i]) / (1.0 - poles[i]);
      const double a1 = -2 * pole.real(), a2 = std::norm(pole);
      a1_[i][lane] = static_cast<float>(a1);
      a2_[i][lane] = static_cast<float>(a2);
      // Scales each section, with its zeros at 0 Hz and half the rate, to a gain of 1 at the
      // band's geometric centre.
      b0_[i][lane] = static_cast<float>(std::abs((1.0 + delay * (a1 + delay * a2)) / (1.0 - delay * delay)));
    }
  }
}

}  // namespace kvnode
