/*
 * Each modulated read ends in the first Offset, which records the destination before it looks at
 * the offset, so a destination at rest is noted too.
 */
#include "engine/mapping/param_reader.h"

#include <algorithm>
#include <cmath>

#include "model/params/param_info.h"
#include "model/routes/param_dests.h"

namespace kvnode {

float ParamReader::Offset(ModDestId dest) const {
  destsRead_[Index(dest)] = true;
  const float offset = offsets_[dest];
  return std::isfinite(offset) ? offset : 0;
}

float ParamReader::Offset(ParamId id) const { return Offset(ModDestForParam(id)); }

float ParamReader::ModulatedDefault(ParamId id) const { return Turned(id, GetParamInfo(id).defaultValue, Offset(id)); }

float ParamReader::Added(ParamId id, float scale) const { return std::clamp(Plain(id) * scale + Offset(id), 0.f, 1.f); }

float ParamReader::Turned(ParamId id, double value, float offset) {
  // Skips the trip through the normalized range, which could round the value or move it to a step.
  if (offset == 0) return static_cast<float>(value);
  const ParamInfo& info = GetParamInfo(id);
  return static_cast<float>(info.FromNormalized(std::clamp(info.ToNormalized(value) + offset, 0.0, 1.0)));
}

}  // namespace kvnode
