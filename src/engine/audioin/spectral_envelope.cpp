/*
 * Finds a spectrum's smooth outline by going from log magnitudes to the cepstrum, clearing its
 * middle and coming back. The resulting levels are kept for `Transfer`, which must therefore
 * follow a `Measure` of the same frame.
 */
#include "engine/audioin/spectral_envelope.h"

#include <algorithm>

#include "dsp/scalar.h"

namespace kvnode {
namespace {

/// One cepstral coefficient in so many is kept: 32 of a frame of 2048.
constexpr int kFramePerLifter = 64;
constexpr float kLeastMagnitude = 1e-9f, kLeastLevel = 1e-12f;

}  // namespace

float ReadBetweenBins(std::span<const float> bins, float position) {
  // Position 3.25 gives three quarters of bin 3 and one quarter of bin 4. The list must not be
  // empty.
  position = Clamp(position, 0.0f, bins.size() - 1.0f);
  const auto below = static_cast<std::size_t>(position);
  return Lerp(bins[below], bins[std::min(below + 1, bins.size() - 1)], position - below);
}

void SpectralEnvelope::Prepare(const Fft& fft) {
  fft_ = fft;
  bins_.resize(fft.BinCount());
  cepstrum_.resize(fft.Size());
  logLevels_.assign(fft.BinCount(), 0);
  levels_.assign(fft.BinCount(), 0);
  Forget();
}

void SpectralEnvelope::Measure(std::span<const float> magnitudes) {
  const int size = fft_.Size(), lifter = size / kFramePerLifter;
  std::ranges::transform(magnitudes, bins_.begin(), [](float m) { return std::log(Max(m, kLeastMagnitude)); });
  fft_.Inverse(bins_.data(), cepstrum_.data());
  // The cepstrum of a real log spectrum is symmetric, so the slow part sits at both ends and both
  // are kept.
  std::fill(cepstrum_.begin() + lifter, cepstrum_.end() - lifter, 0.0f);
  fft_.Forward(cepstrum_.data(), bins_.data(), 1.0f / size);
  for (int k = 0; k < fft_.BinCount(); ++k) {
    // Averaging logarithms gives a geometric mean: levels of 1 and 4 settle on 2.
    logLevels_[k] = primed_ ? 0.5f * (bins_[k].real() + logLevels_[k]) : bins_[k].real();
    levels_[k] = std::exp(logLevels_[k]);
  }
  primed_ = true;
}

float SpectralEnvelope::Transfer(float sourceBin, float envelopeBin) const {
  const float own = ReadBetweenBins(levels_, sourceBin);
  return own > kLeastLevel ? ReadBetweenBins(levels_, envelopeBin) / own : 0;
}

}  // namespace kvnode
