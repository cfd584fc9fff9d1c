#pragma once

#include <vector>

#include "dsp/fft.h"
#include "dsp/stereo_span.h"
#include "engine/effects/fx_meters.h"

namespace kvnode {

/// Fills a FineSpectrum: a long transform resolves the bass, a short one follows the treble quickly.
class SpectrumAnalyser {
 public:
  explicit SpectrumAnalyser(FineSpectrum& output) : output_(output) {}

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  /// Transforms run only while `analysing` is set and the spectrum is being read.
  void Push(StereoSpan audio, bool analysing);

 private:
  /// One transform size and the latest level it found in each band.
  struct Resolution {
    Fft fft;
    std::vector<float> window;
    std::array<int, kFineSpectrumBands> firstBin, endBin;
    std::array<float, kFineSpectrumBands> levels;

    void Prepare(int size, double sampleRate);
  };

  /// What Push does while nobody looks.
  void Record(StereoSpan audio);
  void Analyse(Resolution& resolution);
  void Publish();

  FineSpectrum& output_;
  double sampleRate_ = 48000;
  Resolution long_, short_;
  std::array<float, kFineSpectrumBands> shortShare_{};
  std::vector<float> ring_, frame_;
  std::vector<Fft::Bin> bins_;
  int position_ = 0;
};

}  // namespace kvnode
