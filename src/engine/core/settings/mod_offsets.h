#pragma once

#include <array>

#include "model/routes/mod_dest_id.h"

namespace kvnode {

/// What the global modulation matrix adds to each destination, as a fraction of its knob's travel. The engine writes
/// it every control chunk; the mapping applies it at the start of the next sub-block. A destination without a route
/// holds exactly 0.
struct ModOffsets {
  std::array<float, kNumModDests> values{};

  float& operator[](ModDestId dest) { return values[Index(dest)]; }
  float operator[](ModDestId dest) const { return values[Index(dest)]; }
};

}  // namespace kvnode
