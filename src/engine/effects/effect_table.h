#pragma once

#include <memory>
#include <span>

#include "engine/effects/effect.h"

namespace kvnode {

struct FxMeters;

/// One effect of the rack. Rows of the same slot run in series, in the order of the table.
struct EffectRow {
  FxId slot;
  std::unique_ptr<Effect> (*make)(FxMeters& meters);
};

std::span<const EffectRow> EffectTable();

}  // namespace kvnode
