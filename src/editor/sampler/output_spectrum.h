#pragma once

#include <array>
#include <vector>

#include "dsp/fft.h"

class OutputCapture;

namespace editor {

/// The sample view's overlay of what the instrument plays: the level of 256 bands from 20 Hz to 20 kHz, each held
/// at its peak for a moment and smoothed, from the latest output frames.
class OutputSpectrum {
 public:
  static constexpr int kBands = 256, kFftSize = 2048;
  static constexpr double kLowestHz = 20, kHighestHz = 20000;
  /// Per update, how fast the held peak and the smoothed level fall (0..1 of the range).
  static constexpr float kPeakFall = 0.06f, kSmoothFall = 0.01f;

  OutputSpectrum();

  /// Takes the latest frames of `capture`.
  void Update(const OutputCapture& capture, double sampleRate);
  /// The level that a band of `magnitude` (0..1) shows, 0..1; higher bands are lifted to match what is heard.
  static float LevelOf(float magnitude, int band);
  void Clear();
  /// One update of silence: every band falls as it does when nothing sounds.
  void Fall();
  /// Nothing is left to draw.
  bool Quiet() const;

  const std::array<float, kBands>& Peak() const { return peak_; }
  const std::array<float, kBands>& Smooth() const { return smooth_; }

 private:
  kvnode::Fft fft_;
  std::vector<float> window_, frame_;
  std::vector<kvnode::Fft::Bin> bins_;
  std::array<float, kBands> peak_{}, smooth_{};
};

}  // namespace editor
