/*
 * Blends two stored sets of parameter values and writes the result to the plug-in.
 * OnPositionChange only notes the new position and raises a flag. ApplyPending takes that flag on
 * the main thread and does the writing, so several moves between two calls cost one pass.
 */
#include "plugin/params/ab_morph.h"

#include <cmath>

#include "base/scope_guard.h"
#include "model/params/param_info.h"
#include "plugin/editor_listener.h"

void AbMorph::OnPositionChange(bool restoring) {
  constexpr float kSmallestMove = 1e-6f;
  const float position = plugin_.Params().GetFloat(kReservedMorphAB);
  if (std::fabs(position - position_) < kSmallestMove) return;
  position_ = position;
  // A restore also drops a move that was still waiting, so the morph does not overwrite the
  // restored values.
  moved_ = !restoring;
}

void AbMorph::Capture(Side side) {
  snapshots_[side].resize(kNumParams);
  for (int index = 0; index < kNumParams; ++index)
    snapshots_[side][index] = plugin_.Params().Get(static_cast<ParamId>(index));
}

void AbMorph::ApplyPending() {
  // The flag is taken first, so a move made while a snapshot is missing is used up and does not
  // fire after a later Capture.
  if (moved_.exchange(false) && !snapshots_[kA].empty() && !snapshots_[kB].empty()) ApplyMorphPosition(position_);
}

void AbMorph::ApplyMorphPosition(double position) {
  const ScopedValue applying(applying_, true);
  const double share = std::clamp(position, 0.0, 1.0);
  for (int index = 0; index < kNumParams; ++index) {
    const auto id = static_cast<ParamId>(index);
    // The morph must not move its own control, and a stepped parameter has no values in between to
    // blend.
    if (id == kReservedMorphAB || GetParamInfo(id).IsStepped()) continue;
    plugin_.SetParamAndNotify(id, std::lerp(snapshots_[kA][id], snapshots_[kB][id], share));
  }
  plugin_.GetHost().AllParamsChanged();
  plugin_.EditorView().RefreshAllControls();
}
