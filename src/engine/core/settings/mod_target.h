#pragma once

#include <algorithm>
#include <cmath>

#include "model/routes/mod_dest_id.h"

namespace kvnode {

/// An unmodulated setting together with the law of its knob, so that the engine and the voices can modulate it along
/// the knob's travel, each with an offset of their own.
struct ModTarget {
  float base = 0;  ///< In the parameter's unit, as are `minimum`, `range` and `floor`.
  float minimum = 0;
  float range = 1;
  float exponent = 1;  ///< value = minimum + range * travel^exponent.
  float scale = 1;     ///< From the parameter's unit to the setting's.
  float floor = -1e9f;
  ModDestId dest = ModDestId::Off;

  /// The setting, in its own unit, with the knob moved by `offset` of its travel.
  float At(float offset) const {
    float value = base;
    if (offset != 0 && std::isfinite(offset)) {
      const float travel = std::pow(std::clamp((base - minimum) / range, 0.f, 1.f), 1 / exponent);
      value = minimum + range * std::pow(std::clamp(travel + offset, 0.f, 1.f), exponent);
    }
    return std::max(value, floor) * scale;
  }
};

}  // namespace kvnode
