#include "files/state/saved_state.h"

#include "model/params/param_info.h"

SavedState::SavedState() {
  for (int index = 0; index < kNumParams; ++index)
    params[index] = GetParamInfo(static_cast<ParamId>(index)).defaultValue;
}
