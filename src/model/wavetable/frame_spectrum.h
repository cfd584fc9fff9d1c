#pragma once

#include <array>

#include "dsp/fft.h"
#include "model/wavetable/mip_levels.h"

inline constexpr int kFrameBins = kWaveFrameSize / 2 + 1;

/// The spectrum of one frame. Bin k is harmonic k: `A cos` puts A / 2 into `re`, `A sin` puts -A / 2 into `im`.
/// `re[0]` is half the frame's mean.
struct FrameSpectrumBins {
  std::array<float, kFrameBins> re{};
  std::array<float, kFrameBins> im{};
};

/// The magnitude of a full-scale harmonic in `FrameSpectrumBins`: one half by the convention above. The transform
/// gives a unit sine within float rounding of it, so the exact value stands in for a measured one.
constexpr float UnitSineReferenceMagnitude() { return 0.5f; }

/// Turns frames into spectra and back. Only its construction allocates; one thread at a time may use it.
class FrameTransform {
 public:
  FrameTransform();

  /// Reads 2048 samples; those that are not finite count as 0.
  void FrameSpectrum(const float* frame, FrameSpectrumBins& out);

  /// Writes one cycle of `size` samples, the frame size of any mip level. A shorter cycle leaves out the harmonics
  /// from `size / 2` up.
  void InverseFrameSpectrum(const FrameSpectrumBins& spectrum, float* frame, int size = kWaveFrameSize);

 private:
  std::array<kvnode::Fft, 4> ffts_;  // For 2048 samples, then each for half as many.
  std::array<float, kWaveFrameSize> samples_{};
  std::array<kvnode::Fft::Bin, kFrameBins> bins_{};
};
