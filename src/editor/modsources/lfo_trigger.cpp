/*
 * Translates between one trigger choice and the three switches that store it. Reading resolves
 * overlapping switches by priority, while writing sets all three, so no switch of an earlier
 * choice is left on.
 */
#include "editor/modsources/lfo_trigger.h"

#include <array>
#include <cstddef>

#include "editor/links/param_edits.h"
#include "model/params/param_families.h"

namespace editor {

LfoTrigger LfoTriggerOf(bool retrig, bool oneShot, bool transport) {
  if (transport) return LfoTrigger::Transport;
  if (oneShot) return LfoTrigger::Envelope;
  return retrig ? LfoTrigger::Retrig : LfoTrigger::Free;
}

LfoTrigger LfoTriggerOf(const ParamEdits& params, int lfo) {
  return LfoTriggerOf(params.Index(kLfoIds.retrig[lfo]) != 0, params.Index(kLfoIds.mode[lfo]) != 0,
                      params.Index(kLfoIds.transport[lfo]) != 0);
}

void SetLfoTrigger(ParamEdits& params, int lfo, LfoTrigger trigger) {
  const std::array<ParamId, 3> ids = {kLfoIds.retrig[lfo], kLfoIds.mode[lfo], kLfoIds.transport[lfo]};
  // Envelope turns Retrig on too. Reading back still gives Envelope, since Mode is tested before
  // Retrig.
  const bool retrig = trigger == LfoTrigger::Retrig || trigger == LfoTrigger::Envelope;
  const std::array<double, 3> values = {retrig ? 1.0 : 0.0, trigger == LfoTrigger::Envelope ? 1.0 : 0.0,
                                        trigger == LfoTrigger::Transport ? 1.0 : 0.0};
  // The three are switches of 0..1, so a plain value is its own normalized one.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    params.Begin(ids[i]);
    params.ChangeNormalized(ids[i], values[i]);
  }
  // Every Begin above needs its End; these wait until all three values are written.
  for (const ParamId id : ids) params.End(id);
}

}  // namespace editor
