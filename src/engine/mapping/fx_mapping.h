#pragma once

#include "engine/core/test_params.h"
#include "engine/effects/fx_params.h"
#include "engine/mapping/param_reader.h"

namespace kvnode {

/// Whether the effect takes the sends of single sources: it is switched on and does not sit on the master bus. The
/// effects that have no switches always do.
bool IsFxActive(const ParamValues& values, FxId id);

void MapBusSends(const ParamValues& values, BusSends& sends);

/// The settings of every effect.
void MapEffects(const ParamReader& in, float tempoBpm, const ModRouteSnapshot& routes, FxParams& fx);

// The families of effects, which MapEffects calls.
void MapDriveEffects(const ParamReader& in, FxParams& fx);
void MapDynamicsEffects(const ParamReader& in, FxParams& fx);
void MapModulationEffects(const ParamReader& in, float tempoBpm, FxParams& fx);
void MapSpaceEffects(const ParamReader& in, FxParams& fx);
void MapFilterEffects(const ParamReader& in, FxParams& fx);

/// The two crossovers of a three-band effect are kept this far apart.
inline constexpr float kLeastCrossoverGapHz = 50;

}  // namespace kvnode
