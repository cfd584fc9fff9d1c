#pragma once

#include <optional>

#include "engine/core/settings/sampler_settings.h"
#include "model/sampler/zone.h"

namespace kvnode {

/// Chooses a note's articulation by its velocity while "ArtAuto" is on. Audio thread.
class AutoArticulation {
 public:
  void Reset() { previous_.reset(); }
  Articulation Choose(const OrchestraSettings& orchestra, float velocity);

 private:
  std::optional<Articulation> previous_;
};

}  // namespace kvnode
