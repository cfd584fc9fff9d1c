#pragma once

#include <complex>
#include <optional>

#include "engine/core/settings/filter_settings.h"
#include "engine/filters/filter_shape.h"
#include "engine/filters/linear_recursion.h"

namespace kvnode {

/// What a display needs to draw one filter as the engine runs it.
struct FilterCurveSettings {
  FilterTone tone;  ///< Cutoff, resonance and drive as they sound, modulation included.
  /// The rate at which the model runs: see `FilterModelRate`.
  float modelRate = 96000;
  /// A resonator bank mixes its own dry signal too; a voice gives it the filter's mix.
  float bankMix = 1;
};

/// The rate of a voice's filter: twice the host's unless the model is clean or the host's rate high enough.
float FilterModelRate(FilterModel model, double hostRate, bool oversampled = false);

/// The response of one filter at low levels, worked out from the structure of the model that `FilterCore` runs: its
/// drive's gain ahead of it, the model itself and its mix with the dry signal. It allocates nothing and is cheap to
/// evaluate at many frequencies.
class FilterCurve {
 public:
  explicit FilterCurve(const FilterCurveSettings& settings);

  std::complex<double> Response(double hz) const;
  /// -60 for silence, and never more than +60.
  float Db(double hz) const;

 private:
  std::complex<double> ModelResponse(std::complex<double> z) const;
  std::complex<double> SvfModel(std::complex<double> z) const;
  LinearRecursion<6> DrivenSvf(double saturation) const;
  std::complex<double> LadderModel(std::complex<double> z) const;
  std::complex<double> CombModel(std::complex<double> z, double hz) const;
  std::complex<double> FormantModel(std::complex<double> z) const;
  std::complex<double> PhaserModel(std::complex<double> z) const;
  std::complex<double> SieveModel(std::complex<double> z) const;
  std::complex<double> FibInvModel(std::complex<double> z) const;
  std::complex<double> PhiModel(std::complex<double> z) const;
  /// A bank's own mix of its dry input.
  std::complex<double> BankMix(std::complex<double> wet) const {
    return double{shape_.bankMix} * wet + (1.0 - shape_.bankMix);
  }

  FilterCurveSettings settings_;
  FilterShape shape_;
  double rate_, cutoffHz_;
  /// The drive's saturator ahead of the model: its share and its slope through zero.
  double driveBlend_ = 0, driveSlope_ = 1;
  /// A state-variable model whose integrators saturate, with the memory of its saturators.
  std::optional<LinearRecursion<6>> drivenSvf_;
};

}  // namespace kvnode
