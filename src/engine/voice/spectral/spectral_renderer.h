#pragma once

#include <cstdint>
#include <optional>

#include "model/wavetable/spectral_warp.h"
#include "model/wavetable/wavetable.h"

namespace kvnode {

/// Everything that a warped frame depends on.
struct SpectralKey {
  /// Changes whenever the oscillator takes another table.
  std::uint32_t tableSerial = 0;
  float position = 0;  ///< In the table, 0..1.
  SpectralWarpSetting warp;
  /// Cycles per sample of the fastest copy that reads the frame, with whatever widens its spectrum.
  float increment = 0;

  bool operator==(const SpectralKey&) const = default;
};

/// Turns a place in a table into one warped, band-limited cycle. Only its construction allocates.
class SpectralRenderer {
 public:
  /// Writes the cycle with its guard samples and returns its size, which is that of the same mip level of a table.
  int Render(const Wavetable& table, const SpectralKey& key, float* frame);

 private:
  void Analyse(const Wavetable& table, float position);
  void LimitBand(int level, float blend, int harmonicLimit);

  FrameTransform transform_;
  FrameSpectrumBins source_, warped_;
  /// The table and position of `source_`. Voices mostly share them, which saves one transform in two.
  std::optional<std::pair<std::uint32_t, float>> analysed_;
};

}  // namespace kvnode
