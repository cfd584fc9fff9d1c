/*
 * Stores values after constraining them; every write, the constructor's included, ends in Set.
 */
#include "model/params/param_values.h"

#include "model/params/param_info.h"

ParamValues::ParamValues() { ResetToDefaults(); }

double ParamValues::GetNormalized(ParamId id) const { return GetParamInfo(id).ToNormalized(Get(id)); }

bool ParamValues::Set(ParamId id, double value) {
  const double constrained = GetParamInfo(id).Constrain(value);
  // The exchange yields the old value in one atomic step. The revision advances afterwards, with
  // release order, so a reader that sees the new revision also sees the value.
  if (values_[id].exchange(constrained, std::memory_order_relaxed) == constrained) return false;
  revision_.fetch_add(1, std::memory_order_release);
  return true;
}

bool ParamValues::SetNormalized(ParamId id, double normalized) {
  return Set(id, GetParamInfo(id).FromNormalized(normalized));
}

void ParamValues::ResetToDefaults() {
  for (int index = 0; index < kNumParams; ++index) {
    const ParamInfo& info = GetParamInfo(static_cast<ParamId>(index));
    Set(info.id, info.defaultValue);
  }
}
