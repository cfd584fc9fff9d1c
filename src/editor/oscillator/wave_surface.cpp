#include "editor/oscillator/wave_surface.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/fft.h"
#include "model/wavetable/frame_spectrum.h"
#include "model/wavetable/oscillator_preview.h"
#include "model/wavetable/spectral_warp.h"

namespace editor {
namespace {

/// The harmonics kept of each row: all that the displays' frames hold, read from a cycle of twice as many points.
constexpr int kKeptBins = 256;
constexpr int kForwardSize = 2 * kKeptBins;
/// A row is made back at twice its points, the shortest cycle that the transform makes, and every second one taken.
constexpr int kBackSize = 2 * WaveSurface::kColumns;
constexpr int kShownBins = kBackSize / 2 - 1;
constexpr int kLastSpectralKind = static_cast<int>(SpectralWarpKind::ShepardTone);
constexpr std::size_t kValueCount = std::size_t{WaveSurface::kRows} * WaveSurface::kColumns;

double RowPosition(int row) { return static_cast<double>(row) / (WaveSurface::kRows - 1); }

float Shown(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0; }

}  // namespace

bool WaveSurface::Update(const CycleReader& read, std::uint64_t sourceKey, const CycleShaping& shaping) {
  const bool spectral = shaping.spectralType > 0;
  const bool newSource = !hasSource_ || sourceKey != sourceKey_;
  if (newSource || (spectral && !hasSpectra_)) ReadRows(read, spectral);
  sourceKey_ = sourceKey;
  hasSource_ = true;
  if (!newSource && hasShaping_ && shaping == shaping_) return false;
  Shape(shaping);
  shaping_ = shaping;
  hasShaping_ = true;
  ++version_;
  return true;
}

void WaveSurface::ReadRows(const CycleReader& read, bool spectral) {
  plain_.assign(kValueCount, 0.0f);
  for (int row = 0; row < kRows; ++row)
    read(RowPosition(row), std::span(plain_).subspan(static_cast<std::size_t>(row) * kColumns, kColumns));
  hasSpectra_ = spectral;
  if (!spectral) return spectra_.clear();
  // The morph works on the whole cycle, so each row is read again with every harmonic that is kept.
  thread_local const kvnode::Fft fft(kForwardSize);
  thread_local std::array<float, kForwardSize> cycle;
  thread_local std::array<kvnode::Fft::Bin, kForwardSize / 2 + 1> bins;
  spectra_.assign(std::size_t{kRows} * 2 * kKeptBins, 0.0f);
  for (int row = 0; row < kRows; ++row) {
    read(RowPosition(row), cycle);
    for (float& v : cycle)
      if (!std::isfinite(v)) v = 0;
    fft.Forward(cycle.data(), bins.data(), 1.0f / kForwardSize);
    bins[0] = {bins[0].real() / 2, 0};  // as a frame's spectrum keeps its mean
    float* kept = spectra_.data() + static_cast<std::size_t>(row) * 2 * kKeptBins;
    for (int bin = 0; bin < kKeptBins; ++bin) {
      kept[bin] = bins[static_cast<std::size_t>(bin)].real();
      kept[kKeptBins + bin] = bins[static_cast<std::size_t>(bin)].imag();
    }
  }
}

void WaveSurface::Shape(const CycleShaping& shaping) {
  values_.resize(kValueCount);
  const bool spectral = shaping.spectralType > 0 && hasSpectra_;
  thread_local FrameTransform transform;
  thread_local FrameSpectrumBins source, morphed;
  thread_local std::array<float, kBackSize> back;
  const SpectralWarpSetting setting{
      static_cast<SpectralWarpKind>(std::clamp(shaping.spectralType, 0, kLastSpectralKind)),
      std::clamp(shaping.spectralAmount, 0.0f, 1.0f)};
  // The morph is the oscillator's own, on the spectrum; the shaper comes after it, as it plays.
  OscillatorPreviewSettings shaper;
  shaper.shape = {shaping.shapeType, shaping.shapeAmount};
  for (int row = 0; row < kRows; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * kColumns;
    const float* cycle = plain_.data() + at;
    if (spectral) {
      const float* kept = spectra_.data() + static_cast<std::size_t>(row) * 2 * kKeptBins;
      std::copy_n(kept, kKeptBins, source.re.begin());
      std::copy_n(kept + kKeptBins, kKeptBins, source.im.begin());
      ApplySpectralWarp(setting, source, kShownBins, morphed);
      transform.InverseFrameSpectrum(morphed, back.data(), kBackSize);
      for (int i = 0; i < kColumns; ++i) back[static_cast<std::size_t>(i)] = back[static_cast<std::size_t>(2 * i)];
      cycle = back.data();
    }
    const std::span<float> shown = std::span(values_).subspan(at, kColumns);
    std::copy_n(cycle, kColumns, shown.begin());
    RenderOscillatorPreview(shaper, 0, shown, false);
    for (float& v : shown) v = Shown(v);
  }
}

}  // namespace editor
