#pragma once

#include <array>

#include "engine/filters/filter_shape.h"

namespace kvnode {

/// Where a resonator bank has its resonances, and what follows them.
struct SieveSeries {
  static constexpr int kMostBands = 20;
  enum class After { Nothing, Tanh, CubicClip, LowPass, AllPasses };
  struct Band {
    float ratio = 0;  ///< To the cutoff.
    float q = 0;      ///< A factor on the bank's Q.
    float gain = 0;
  };

  int count = 0;
  std::array<Band, kMostBands> bands;
  float lowestRatio = 1;
  float norm = 1;
  After after = After::Nothing;
  float amount = 0;  ///< The saturation's drive, or the low-pass's multiple of the cutoff.
};

/// Null for a model that is no such bank.
const SieveSeries* FindSieveSeries(FilterModel model);

}  // namespace kvnode
