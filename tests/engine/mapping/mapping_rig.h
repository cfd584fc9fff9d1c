/*
 * Bundles a ParamMapper with the values, settings and context it works on, so that a test can
 * change any input and run one update with Map.
 */
#pragma once

#include <initializer_list>
#include <utility>

#include "engine/mapping/param_mapper.h"

namespace test {

using ParamSettings = std::initializer_list<std::pair<ParamId, double>>;

/// A mapper with all that it reads and writes.
struct MappingRig {
  ParamValues values;
  kvnode::TestParams params;
  kvnode::FxParams fx;
  kvnode::MappingContext context{.time = {}, .sampleRate = 48000};
  // Stays last: members are built in order, and this one takes the three above.
  kvnode::ParamMapper mapper{values, params, fx};

  kvnode::ParamMapper::Result Map(ParamSettings settings = {}) {
    for (const auto& [id, value] : settings) values.Set(id, value);
    return mapper.Update(context, 64);
  }
};

}  // namespace test
