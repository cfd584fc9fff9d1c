#pragma once

#include <vector>

#include "dsp/scalar.h"

namespace kvnode {

/// `length` samples of a Hann window whose full cycle is `period` samples: length - 1 for the symmetric form, length
/// for the periodic one.
inline std::vector<float> SampledHannWindow(int length, int period) {
  std::vector<float> window(length);
  for (int i = 0; i < length; ++i)
    window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / period));
  return window;
}

}  // namespace kvnode
