/*
 * Copies one oscillator over another while the audio is held mute, and records a single undo step.
 * The checks come before any write, so a refusal changes nothing. The target's snapshot must be
 * taken before the copy, because the undo step at the end needs its former state.
 */
#include "plugin/params/oscillator_copy.h"

#include "model/params/osc_param_map.h"
#include "plugin/ostralune.h"
#include "plugin/undo/oscillator_snapshot.h"

namespace {

bool IsOscillator(int osc) { return osc >= 0 && osc < kvnode::kNumOscs; }

void CopyParams(Ostralune& plugin, int source, int target) {
  // While this lives, ParamLinks notes a changed type but moves no amount, so the copied amounts
  // stand.
  const UseCount::Use restore = plugin.Links().BeginRestore();
  const ParamValues& values = plugin.Params();
  const OscParamMap& map = GetOscParamMap();
  for (const auto& ids : map.paramTriples) plugin.SetParamAndNotify(ids[target], values.Get(ids[source]));
  const auto sourceSync = map.syncToOsc1Param[source], targetSync = map.syncToOsc1Param[target];
  // A source without a sync parameter counts as not synced and gives 0; a target without one is
  // passed over.
  if (targetSync) plugin.SetParamAndNotify(*targetSync, sourceSync ? values.Get(*sourceSync) : 0);
  plugin.GetHost().AllParamsChanged();
}

}  // namespace

bool CopyOscillator(Ostralune& plugin, int source, int target) {
  if (!IsOscillator(source) || !IsOscillator(target) || source == target) return false;
  if (plugin.Audio().Conditions().pendingLoadJobs.InUse()) return false;

  const UseCount::Use mute = plugin.Audio().Mute().Hold();
  const UndoParts& parts = plugin.History().Parts();
  OscillatorSnapshot before(parts, target);
  OscillatorSnapshot(parts, source).Apply(parts, target);
  kvnode::EngineInputs& inputs = plugin.Engine().Inputs();
  inputs.customUnison[target].Set(inputs.customUnison[source].Get());
  inputs.routes.Assign(CopyOscillatorRoutes(inputs.routes.CopyModRoutes(), source, target));
  CopyParams(plugin, source, target);

  // Indices count from 0 and the label from 1, so source 0 and target 2 read "Copy OSC 1 to OSC
  // 3".
  const std::string label = "Copy OSC " + std::to_string(source + 1) + " to OSC " + std::to_string(target + 1);
  plugin.History().PushOscillatorStep(label, target, std::move(before));
  plugin.ShowReplacedSound(false);
  return true;
}
