#pragma once

#include "model/routes/mod_dest_id.h"

namespace kvnode {

/// The slot of `LaneModSums` that a destination has, or -1 for a destination that only the engine modulates.
int ModDestToEngineSlot(ModDestId destination);

}  // namespace kvnode
