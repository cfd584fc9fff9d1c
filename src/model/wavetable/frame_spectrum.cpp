/*
 * Converts one cycle of samples to harmonic bins and back. Both directions work in the member
 * buffers, so calls on one object must not overlap.
 */
#include "model/wavetable/frame_spectrum.h"

#include <bit>
#include <cmath>

namespace {
constexpr int kNyquistBin = kFrameBins - 1;
}

FrameTransform::FrameTransform() {
  // Kept, so that building one table after another does not work out the same twiddles each time.
  static const std::array shared = {kvnode::Fft(kWaveFrameSize), kvnode::Fft(kWaveFrameSize / 2),
                                    kvnode::Fft(kWaveFrameSize / 4), kvnode::Fft(kWaveFrameSize / 8)};
  ffts_ = shared;
}

void FrameTransform::FrameSpectrum(const float* frame, FrameSpectrumBins& out) {
  for (int i = 0; i < kWaveFrameSize; ++i) samples_[i] = std::isfinite(frame[i]) ? frame[i] / kWaveFrameSize : 0;
  ffts_[0].Forward(samples_.data(), bins_.data());
  for (int bin = 0; bin < kFrameBins; ++bin) {
    out.re[bin] = bins_[bin].real();
    out.im[bin] = bins_[bin].imag();
  }
  // These two bins have no mirrored partner, so a mean of 1 arrives as 1 and is halved to fit the
  // convention. The inverse doubles them again.
  for (int bin : {0, kNyquistBin}) {
    out.re[bin] /= 2;
    out.im[bin] = 0;
  }
}

void FrameTransform::InverseFrameSpectrum(const FrameSpectrumBins& spectrum, float* frame, int size) {
  bins_[0] = 2 * spectrum.re[0];
  for (int bin = 1; bin < size / 2; ++bin) bins_[bin] = {spectrum.re[bin], spectrum.im[bin]};
  // Written even when 0, or a value from an earlier call would enter the transform.
  bins_[size / 2] = size == kWaveFrameSize ? 2 * spectrum.re[kNyquistBin] : 0;
  // A size of 512 gives 4, which has two trailing zeros: `ffts_[2]`.
  ffts_[std::countr_zero(static_cast<unsigned>(kWaveFrameSize / size))].Inverse(bins_.data(), frame);
}
