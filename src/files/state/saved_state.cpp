#include "files/state/saved_state.h"

#include "model/params/param_info.h"

namespace {

/// Worked out once: every sound that is read or made starts from them.
const SavedParams& DefaultParams() {
  static const SavedParams defaults = [] {
    SavedParams params;
    for (int index = 0; index < kNumParams; ++index)
      params[index] = GetParamInfo(static_cast<ParamId>(index)).defaultValue;
    return params;
  }();
  return defaults;
}

}  // namespace

SavedState::SavedState() : params(DefaultParams()) {}
