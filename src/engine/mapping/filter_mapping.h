#pragma once

#include "engine/core/settings/filter_settings.h"
#include "engine/core/settings/performance_state.h"
#include "engine/mapping/param_reader.h"

namespace kvnode {

/// `index` counts from 0.
void MapVoiceFilter(const ParamReader& in, int index, VoiceFilterSettings& filter);

/// The settings of a routed filter unit that is fed by these three switches.
void UpdateFilterFxParams(const ParamReader& in, const std::array<ParamId, kNumFilters>& sends, const NoteTables& notes,
                          FilterUnitSettings& unit);

}  // namespace kvnode
