#pragma once

#include "engine/effects/glide.h"

namespace kvnode {

/// What several parts of the reverb follow during one chunk.
struct ReverbControls {
  ChunkRamp freeze;      ///< 0..1
  ChunkRamp switchFade;  ///< Dips to 0 for a change of pattern or room.
  ChunkRamp modDepth;    ///< 0..1
  float modCyclesPerFrame;
};

}  // namespace kvnode
