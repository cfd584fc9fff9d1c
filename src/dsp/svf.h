#pragma once

#include <algorithm>

#include "dsp/scalar.h"

namespace kvnode {

/// The tuning of a trapezoidal state-variable section.
struct SvfTuning {
  float g = 0;        ///< tan(pi * cutoff / rate)
  float damping = 1;  ///< 1 / Q
  float scale = 1;

  /// The cutoff is limited to 0.45 of the sample rate. It has no lower limit of its own: every caller keeps it at
  /// 20 Hz or more.
  static SvfTuning For(double cutoffHz, float damping, double sampleRate) {
    const auto g = static_cast<float>(std::tan(std::numbers::pi * std::min(cutoffHz / sampleRate, 0.45)));
    return {g, damping, 1 / ((damping + g) * g + 1)};
  }
};

/// The memory of one such section, for floats or lanes.
template <class T = float>
struct SvfSection {
  struct Outputs {
    T low, band, high;
  };

  T bandState{}, lowState{};

  /// `Tuning` is `SvfTuning` or a record of lanes with the same names.
  template <class Tuning>
  Outputs Process(const Tuning& tuning, T x) {
    const T high = (x - (tuning.damping + tuning.g) * bandState - lowState) * tuning.scale;
    const T band = tuning.g * high + bandState;
    const T low = tuning.g * band + lowState;
    bandState = band + tuning.g * high;
    lowState = low + tuning.g * band;
    return {low, band, high};
  }
  void Reset() { *this = {}; }
};

}  // namespace kvnode
