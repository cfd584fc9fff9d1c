#pragma once

#include <span>
#include <vector>

#include "dsp/fft.h"

namespace kvnode {

/// A list of bins read between its entries; positions outside it read its ends.
float ReadBetweenBins(std::span<const float> bins, float position);

/// The smooth outline of a spectrum (its formants), found by keeping only the start of its cepstrum.
class SpectralEnvelope {
 public:
  // Set-up thread.
  void Prepare(const Fft& fft);

  // Audio thread.
  /// The next `Measure` is not averaged with the last.
  void Forget() { primed_ = false; }
  void Measure(std::span<const float> magnitudes);
  /// What a magnitude at `sourceBin` is multiplied by to lose its own envelope and take the one at `envelopeBin`.
  float Transfer(float sourceBin, float envelopeBin) const;

 private:
  Fft fft_;
  std::vector<Fft::Bin> bins_;
  std::vector<float> cepstrum_, logLevels_, levels_;
  bool primed_ = false;
};

}  // namespace kvnode
