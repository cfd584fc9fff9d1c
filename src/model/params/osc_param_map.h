#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "model/params/param_ids.h"
#include "model/routes/mod_route.h"

/// The parameters and the modulation destinations that play one role in each of the three oscillators.
struct OscParamMap {
  std::vector<std::array<ParamId, 3>> paramTriples;  ///< Without the solo switches.
  std::array<std::optional<ParamId>, 3> syncToOsc1Param;
  std::vector<std::array<ModDestId, 3>> destTriples;
};

/// Built on first use. Any thread but the audio thread.
const OscParamMap& GetOscParamMap();

/// The routes without those to oscillator `target`, followed by a copy for it of each route to oscillator `source`.
std::vector<ModRoute> CopyOscillatorRoutes(std::span<const ModRoute> routes, int source, int target);
