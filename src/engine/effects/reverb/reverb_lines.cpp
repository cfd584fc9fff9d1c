/*
 * Reads eight delay lines at fractional lengths. Reset splits each length into a whole and a
 * fraction, and derives from them the age and coefficient of the all-pass that Read uses at rest.
 * Modulated reads the same ring through eight-tap sinc kernels from a table that all instances
 * share and the first Prepare builds. It blends that with the value from Read, so Read has to come
 * first in every sample.
 */
#include "engine/effects/reverb/reverb_lines.h"

#include <complex>

#include "dsp/scalar.h"

namespace kvnode {
namespace {

constexpr int kTapsBefore = 3;
constexpr double kKaiserBeta = 6;
/// From this depth on, only the modulated read is heard.
constexpr float kFullyModulatedDepth = 0.01f;

using Kernel = std::array<double, kLanes>;

// A sinc under a Kaiser window, which reaches out to four samples on either side and is 0 beyond.
double WindowedSinc(double x) {
  if (std::abs(x) < 1e-12) return 1;
  const double edge = x / (kLanes / 2), angle = std::numbers::pi * x;
  if (std::abs(edge) >= 1) return 0;
  const double window =
      std::cyl_bessel_i(0, kKaiserBeta * std::sqrt(1 - edge * edge)) / std::cyl_bessel_i(0, kKaiserBeta);
  return window * std::sin(angle) / angle;
}

// Evaluates the kernel as a polynomial at 513 evenly spaced frequencies from 0 to half the sample
// rate, and returns the largest magnitude.
double HighestGain(const Kernel& taps) {
  constexpr int kProbes = 512;
  const std::complex<double> step = std::polar(1.0, -std::numbers::pi / kProbes);
  std::complex<double> z = 1;
  double power = 0;
  for (int probe = 0; probe <= kProbes; ++probe, z *= step) {
    std::complex<double> response = 0;
    for (double tap : taps) response = response * z + tap;
    power = std::max(power, std::norm(response));
  }
  return std::sqrt(power);
}

/// Lane i of the result is the sum of row i.
Float8 SumEach(const Float8 (&rows)[kLanes]) {
  // Horizontal adds stay within each 128-bit half, so every row is still in two partial sums here;
  // the permutes line these up for the final addition.
  const __m256 low = _mm256_hadd_ps(_mm256_hadd_ps(rows[0].v, rows[1].v), _mm256_hadd_ps(rows[2].v, rows[3].v));
  const __m256 high = _mm256_hadd_ps(_mm256_hadd_ps(rows[4].v, rows[5].v), _mm256_hadd_ps(rows[6].v, rows[7].v));
  return _mm256_permute2f128_ps(low, high, 0x20) + _mm256_permute2f128_ps(low, high, 0x31);
}

}  // namespace

// No kernel has a gain above 1 at any frequency, which a loop would build up.
ReverbLines::SincTable ReverbLines::BuildSincTable() {
  // Mirrored taps serve the opposite fraction, so half the steps fill the table. The row after the
  // last stays 0: it keeps the index valid when rounding yields step 256, where its weight is 0.
  SincTable table{};
  for (int step = 0; step <= kSincSteps / 2; ++step) {
    Kernel taps;
    for (int tap = 0; tap < kLanes; ++tap)
      taps[tap] = WindowedSinc(tap - kTapsBefore - static_cast<double>(step) / kSincSteps);
    const double gain = HighestGain(taps);
    for (int tap = 0; tap < kLanes; ++tap)
      table[step][tap] = table[kSincSteps - step][kLanes - 1 - tap] = static_cast<float>(taps[tap] / gain);
  }
  return table;
}

void ReverbLines::Prepare(int mostFrames) {
  static const SincTable kSinc = BuildSincTable();
  sinc_ = &kSinc;
  ring_.Prepare(mostFrames + 2 * kLanes);
}

void ReverbLines::Reset(const std::array<double, kLanes>& lengths) {
  ring_.Reset();
  lastInput_ = lastOutput_ = 0;
  std::array<int, kLanes> wholes;
  for (int lane = 0; lane < kLanes; ++lane) {
    wholes[lane] = static_cast<int>(lengths[lane]);
    fractions_[lane] = static_cast<float>(lengths[lane] - wholes[lane]);
    // A first-order all-pass is well behaved for delays of 0.5 to 1.5 samples.
    allPassAges_[lane] = static_cast<int>(lengths[lane] - 0.5);
    // A length of 100.25 reads age 99 and leaves 1.25 to the all-pass, whose coefficient is then
    // -0.25 / 2.25, about -0.11.
    const double delay = lengths[lane] - allPassAges_[lane];
    allPassCoefficients_[lane] = static_cast<float>((1 - delay) / (1 + delay));
  }
  wholeLengths_ = Int8::Load(wholes.data());
}

Float8 ReverbLines::Modulated(Float8 resting, Float8 shortening, float depth) const {
  // A length of 100.25 shortened by 3 gives 2.75 ahead: 2 whole samples and step 192. The load
  // then starts at age 100 - 2 + 3 = 101, and the kernel peaks 3.75 taps later, at 97.25.
  const Float8 ahead = shortening - fractions_, wholeAhead = Floor(ahead);
  const Float8 steps = (ahead - wholeAhead) * kSincSteps, between = Fraction(steps);
  std::array<int, kLanes> ages, rows;
  (wholeLengths_ - TruncateToInt(wholeAhead) + kTapsBefore).Store(ages.data());
  TruncateToInt(steps).Store(rows.data());

  Float8 products[kLanes];
#pragma GCC unroll 8
  for (int lane = 0; lane < kLanes; ++lane) {
    const Float8 weights = Lerp((*sinc_)[rows[lane]], (*sinc_)[rows[lane] + 1], between[lane]);
    products[lane] = weights * Float8::Load(ring_.FromAge(lane, ages[lane]));
  }
  return Lerp(resting, SumEach(products), Clamp01((depth - kLeastDepth) * (1 / (kFullyModulatedDepth - kLeastDepth))));
}

}  // namespace kvnode
