/*
 * Stores a value at once and marks its parameter if Set returned true; the main thread later
 * drains the marks to the host.
 */
#include "plugin/params/pending_params.h"

void PendingParams::Store(ParamId id, double value, ParamSet& changes) {
  if (!plugin_.Params().Set(id, value)) return;
  plugin_.OnParamChange(id);
  changes.Add(id);
}

void PendingParams::ForwardChangedParams() {
  // Only edits are also reported as ParamSource::Ui.
  edited_.Drain([this](ParamId id) {
    plugin_.EchoParamToHost(id);
    plugin_.OnParamChangeUI(id, ParamSource::Ui);
  });
  followed_.Drain([this](ParamId id) { plugin_.EchoParamToHost(id); });
}
