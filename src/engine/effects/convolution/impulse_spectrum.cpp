/*
 * Turns an impulse response into the partition spectra that a convolver multiplies with. The
 * constructor works out a common length, brings both sides to the engine's rate, measures one gain
 * over the two and hands each side to Partitioned, which pads, transforms and scales its blocks.
 * BlockSpectrum::Transform sets the layout for impulse and input alike, so the two can be
 * multiplied lane by lane.
 */
#include "engine/effects/convolution/impulse_spectrum.h"

#include <algorithm>

#include "dsp/biquad.h"

namespace kvnode {
namespace {

using Samples = std::vector<float>;

constexpr double kReferenceRate = 48000;
constexpr double kFramesAtReferenceRate = 65536;
constexpr int kCutFadeFrames = 256;
/// Far above any recording, and far enough below the largest float for sums not to overflow.
constexpr float kLargestSample = 1e6f;

/// Filtering forwards and then backwards keeps the attack of the impulse in its place.
void ZeroPhaseBiquad(const BiquadCoefficients& coefficients, Samples& samples) {
  // Each pass ends with a reversal, so after two the samples are in their first order again and
  // the phase shifts cancel.
  for (int pass = 0; pass < 2; ++pass) {
    BiquadState<float> state;
    for (float& sample : samples) sample = state.Process(coefficients, sample);
    std::ranges::reverse(samples);
  }
}

Samples Resampled(Samples source, double ratio, std::size_t length) {
  constexpr double kPassBand = 0.45;
  if (ratio < 0.999) {
    // Only the cutoff's ratio to the source rate counts, so the reference rate can stand for any:
    // from 96 kHz to 48 kHz the ratio is 0.5 and the cutoff 10800 of 48000, which is 21600 Hz at
    // 96 kHz.
    const double cutoffHz = kPassBand * ratio * kReferenceRate;
    ZeroPhaseBiquad(DesignBiquad(BiquadType::LowPass, kReferenceRate, cutoffHz, std::numbers::sqrt2 / 2), source);
  }
  const auto at = [&](double index) { return source[static_cast<std::size_t>(std::min(index, source.size() - 1.0))]; };
  Samples result(length);
  for (std::size_t i = 0; i < length; ++i) {
    const double position = static_cast<double>(i) / ratio, whole = std::floor(position);
    result[i] = Lerp(at(whole), at(whole + 1), static_cast<float>(position - whole));
  }
  return result;
}

Samples AtRate(Samples samples, double ratio, std::size_t length) {
  for (float& sample : samples) sample = Clamp(FiniteOrZero(sample), -kLargestSample, kLargestSample);
  if (ratio != 1) return Resampled(std::move(samples), ratio, length);
  samples.resize(length);
  return samples;
}

// At 48 kHz an energy of 4, averaged over the sides, gives a gain of 0.5. At twice the rate the
// energy doubles too, so the gain halves, which offsets the doubled number of products in the
// convolution. One gain for both sides keeps their balance.
float NormalisingGain(const std::array<Samples, 2>& channels, double sampleRate) {
  double energy = 0;
  for (const Samples& channel : channels)
    for (double sample : channel) energy += sample * sample / 2;
  if (energy <= 1e-12) return 1;
  return static_cast<float>(std::clamp(std::sqrt(kReferenceRate / (energy * sampleRate)), 0.001, 1000.0));
}

void FadeOutEnd(Samples& samples) {
  // The last sample is scaled by 1/256 and the 256th from the end by 1, so the cut makes no step.
  for (int left = 1; left <= std::min<int>(kCutFadeFrames, samples.size()); ++left)
    samples[samples.size() - left] *= static_cast<float>(left) / kCutFadeFrames;
}

std::vector<float> Partitioned(Samples samples, float gain) {
  const Fft fft(2 * kConvolverBlock);
  const std::size_t count = (samples.size() + kConvolverBlock - 1) / kConvolverBlock;
  samples.resize(count * kConvolverBlock);
  std::vector<float> spectra(count * BlockSpectrum::kFloats);
  // The second half stays zero, so that the wrapped part of the circular convolution falls in the
  // half that the convolver drops.
  std::array<float, 2 * kConvolverBlock> padded{};
  for (std::size_t k = 0; k < count; ++k) {
    std::copy_n(&samples[k * kConvolverBlock], kConvolverBlock, padded.begin());
    BlockSpectrum::Transform(fft, padded.data(), &spectra[k * BlockSpectrum::kFloats], gain / fft.Size());
  }
  return spectra;
}

}  // namespace

void BlockSpectrum::Transform(const Fft& fft, const float* signal, float* spectrum, float scale) {
  std::array<Fft::Bin, kPaddedBins> bins{};
  fft.Forward(signal, bins.data(), scale);
  for (int k = 0; k < kPaddedBins; ++k) {
    spectrum[k] = bins[k].real();
    spectrum[kPaddedBins + k] = bins[k].imag();
  }
}

int MaxImpulsePartitions(double sampleRate) {
  const double frames = kFramesAtReferenceRate * sampleRate / kReferenceRate;
  return std::max(1, static_cast<int>(std::ceil(frames / kConvolverBlock)));
}

ImpulseSpectrum::ImpulseSpectrum(const ImpulseResponse& response, double sampleRate) {
  // This leaves no partitions, which a convolver treats as no impulse.
  if (response.left.empty()) return;
  const bool resamples =
      std::isfinite(response.sampleRate) && response.sampleRate >= 1 && std::abs(response.sampleRate - sampleRate) > 1;
  const double ratio = resamples ? sampleRate / response.sampleRate : 1;
  const double wholeLength = std::max(1.0, std::floor(static_cast<double>(response.left.size()) * ratio));
  const double capacity = MaxImpulsePartitions(sampleRate) * kConvolverBlock;
  const auto length = static_cast<std::size_t>(std::min(wholeLength, capacity));

  const Samples& right = response.right.empty() ? response.left : response.right;
  std::array<Samples, 2> samples = {AtRate(response.left, ratio, length), AtRate(right, ratio, length)};
  const float gain = NormalisingGain(samples, sampleRate);
  for (int channel = 0; channel < 2; ++channel) {
    if (wholeLength > capacity) FadeOutEnd(samples[channel]);
    channels_[channel] = Partitioned(std::move(samples[channel]), gain);
  }
}

}  // namespace kvnode
