#pragma once

#include "engine/core/settings/osc_settings.h"
#include "engine/mapping/param_reader.h"

namespace kvnode {

/// The source mode that OscSettings::source holds, from the "Source" choice and the granular mix.
int EffectiveOscSource(int sourceChoice, float granularMix);

/// Whether a "Source" choice is one of those whose grains follow the oscillator.
bool IsFollowingSource(int sourceChoice);

// `osc` counts from 0. The sampler borrows the last two.
void MapOscillator(const ParamReader& in, int osc, int engineQuality, OscSettings& settings);
void MapUnison(const ParamReader& in, int osc, int engineQuality, OscUnisonSettings& unison);
void MapGrains(const ParamReader& in, int osc, OscGrainSettings& grain);

}  // namespace kvnode
