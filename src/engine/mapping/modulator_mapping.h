#pragma once

#include "engine/core/test_params.h"
#include "engine/mapping/param_reader.h"

namespace kvnode {

// Every `index` counts from 0.
void MapEnvelope(const ParamReader& in, int index, EnvelopeSettings& env);
void MapLfo(const ParamReader& in, int index, const BeatClock& clock, LfoSettings& lfo);

/// The macros, XY pads, cross-morphs and random sources.
void MapPerformanceSources(const ParamReader& in, TestParams& params);

}  // namespace kvnode
