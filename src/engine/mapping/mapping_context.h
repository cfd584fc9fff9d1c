#pragma once

#include "model/time_info.h"

namespace kvnode {

/// What the mapping needs to know besides the parameters and the snapshot.
struct MappingContext {
  TimeInfo time;
  double sampleRate = 44100;
  int engineQuality = 2;  ///< The preference, 0..2, which limits voices and unison.
};

constexpr int MaxUnisonVoicesForQuality(int quality) { return quality <= 0 ? 4 : quality == 1 ? 8 : 16; }
constexpr int MaxVoicesForQuality(int quality) { return quality <= 0 ? 8 : quality == 1 ? 16 : 32; }

}  // namespace kvnode
