/*
 * Turns a brightness picture into a wavetable by additive synthesis. For each output frame it
 * averages a strip of eight columns, reads 512 harmonic levels up that strip, fills FFT bins with
 * them and transforms back. Row positions and phases depend on the harmonic alone, so they are
 * computed once before the frame loop.
 */
#include "model/wavetable/wt_image_spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/fft.h"
#include "model/wavetable/wt_layer.h"

namespace {

constexpr int kHarmonics = 512;
constexpr float kSilentLevel = 0.02f, kRangeDecades = 3, kPeak = 0.95f;

}  // namespace

float HarmonicPhase(HarmonicPhaseRule rule, int k) {
  switch (rule) {
    case HarmonicPhaseRule::Zero: return 0;
    // An integer hash with unsigned wrap-around, cut to 24 bits and scaled to less than one turn.
    // The same k gives the same phase, so neighbouring frames stay aligned and repeated runs
    // match.
    case HarmonicPhaseRule::Random: {
      std::uint32_t x = static_cast<std::uint32_t>(k) * 2654435761u;
      x ^= x >> 15;
      x *= 2246822519u;
      return static_cast<float>(((x >> 8) ^ (x >> 21)) & 0xFFFFFF) / 16777216.0f * 2 * std::numbers::pi_v<float>;
    }
    case HarmonicPhaseRule::Smooth:
      return std::numbers::pi_v<float> * static_cast<float>(k) * static_cast<float>(k - 1) / 512;
  }
  return 0;
}

std::vector<float> SpectrumImageToTable(std::span<const float> image, HarmonicPhaseRule rule) {
  if (image.size() != kWtTableSamples) return {};
  static const kvnode::Fft fft(kWtFrameSize);
  std::vector<float> out(kWtTableSamples, 0.0f);
  std::vector<kvnode::Fft::Bin> bins(static_cast<std::size_t>(fft.BinCount()));
  std::vector<float> position(kHarmonics + 1), phase(kHarmonics + 1);
  for (int k = 1; k <= kHarmonics; ++k) {
    // Harmonic 1 reads row 0, 2 row 28.3, 16 row 113.3 and 512 row 255, so octaves are equally
    // tall.
    position[k] = std::log(static_cast<float>(k)) * 255 / std::log(static_cast<float>(kHarmonics));
    phase[k] = HarmonicPhase(rule, k);
  }
  std::vector<float> column(kWtFrames);
  for (int f = 0; f < kWtFrames; ++f) {
    for (int r = 0; r < kWtFrames; ++r) {
      float sum = 0;
      for (int i = 0; i < 8; ++i) sum += image[std::size_t{kWtFrameSize} * r + 8 * f + i];
      column[r] = sum / 8;
    }
    // Silent harmonics are skipped below, so without clearing they would keep the previous frame's
    // bins.
    std::ranges::fill(bins, kvnode::Fft::Bin{});
    for (int k = 1; k <= kHarmonics; ++k) {
      // Stopping at row 254 keeps low + 1 inside the column; harmonic 512 then reads row 255
      // through t = 1.
      const int low = std::min(static_cast<int>(position[k]), kWtFrames - 2);
      const float t = position[k] - static_cast<float>(low);
      const float level = column[low] + t * (column[low + 1] - column[low]);
      if (level < kSilentLevel) continue;
      // Brightness is logarithmic: 1 gives amplitude 1, 0.5 gives 10^-1.5, about 0.032.
      const float amplitude = std::pow(10.0f, (std::min(level, 1.0f) - 1) * kRangeDecades);
      // A sin(wt + phase): the sine puts -A / 2 into the imaginary part, the cosine A / 2 into the real one.
      bins[static_cast<std::size_t>(k)] = {amplitude / 2 * std::sin(phase[k]), -amplitude / 2 * std::cos(phase[k])};
    }
    fft.Inverse(bins.data(), out.data() + std::size_t{kWtFrameSize} * f);
  }
  // One peak for the whole table preserves the loudness differences between frames. An all-dark
  // picture stays at zero, as the check avoids the division.
  const float peak = std::ranges::max(out, {}, [](float x) { return std::abs(x); });
  if (std::abs(peak) > 1e-9f)
    for (float& x : out) x *= kPeak / std::abs(peak);
  return out;
}
