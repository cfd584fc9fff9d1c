#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "editor/passes/gl_waterfall.h"

namespace editor {

/// What the oscillator does to every cycle after reading it, and so to every row of the 3D view.
struct CycleShaping {
  int shapeType = 0;
  float shapeAmount = 0;
  int spectralType = 0;  ///< 0 off; the spectral morph is left out for a sample source
  float spectralAmount = 0;

  bool operator==(const CycleShaping&) const = default;
};

/// A table as the 3D view shows it: 256 positions one behind the other, each a cycle of 128 points through the
/// oscillator's spectral morph and its shaper, as the oscillator plays them; neither the phase offset nor the phase
/// warps, which belong to one played cycle. Non-finite values show as 0, the rest within -1..1.
class WaveSurface {
 public:
  static constexpr int kRows = GLWaterfall::kFrames;
  static constexpr int kColumns = GLWaterfall::kSamples;

  /// Fills one cycle of `out.size()` points at a position of 0..1.
  using CycleReader = std::function<void(double position, std::span<float> out)>;

  /// Reads the rows again when `sourceKey` differs from the last one, and shapes them again when they or `shaping`
  /// changed. True when the values changed. The spectra of the rows are kept while the source stays, so that a moving
  /// morph costs only the way back.
  bool Update(const CycleReader& read, std::uint64_t sourceKey, const CycleShaping& shaping);
  /// Forgets the source, so that the next update reads it again.
  void Invalidate() { hasSource_ = false; }

  /// Row-major, `kRows` x `kColumns`; empty before the first update.
  std::span<const float> Values() const { return values_; }
  /// Raised at every change of the values.
  int Version() const { return version_; }

 private:
  void ReadRows(const CycleReader& read, bool spectral);
  void Shape(const CycleShaping& shaping);

  std::vector<float> plain_, values_;
  /// The lower harmonics of each row, kept for the spectral morph: `kKeptBins` real, then as many imaginary parts.
  std::vector<float> spectra_;
  bool hasSource_ = false, hasSpectra_ = false, hasShaping_ = false;
  std::uint64_t sourceKey_ = 0;
  CycleShaping shaping_;
  int version_ = 0;
};

}  // namespace editor
