#pragma once

#include "engine/core/test_params.h"
#include "engine/mapping/mapping_context.h"
#include "engine/mapping/param_reader.h"

namespace kvnode {

/// The sampler layer's own parameters and the envelope it borrows.
void MapSampler(const ParamReader& in, const BeatClock& clock, SamplerSettings& sampler);

/// The unison stack and the grain settings that it borrows from the oscillators. Of `oscs` only the stacks drawn by
/// hand are read.
void MapSamplerLoans(const ParamReader& in, int engineQuality, const std::array<OscSettings, kNumOscs>& oscs,
                     SamplerSettings& sampler);

}  // namespace kvnode
