/*
 * Answers the controls' questions about the running synthesizer from the engine's readouts and the
 * current parameters. Values are read anew on each call; only the audibility test keeps state
 * between calls.
 */
#include "editor/modulation/plugin_live_values.h"

#include "model/routes/param_dests.h"
#include "model/tempo_divisions.h"
#include "plugin/ostralune.h"

namespace kvmoddrag {
namespace {

constexpr ParamId kFirstMacro = kEnergy, kLastMacro = kMove;

}  // namespace

int PluginLiveValues::ModDestFor(int param) const { return Index(ModDestForParam(param)); }

editor::ModReadout PluginLiveValues::Modulation(int destination) const {
  // Number 0 and anything outside the table give an empty readout, which also guards the array
  // index below.
  if (destination <= 0 || destination >= kNumModDests) return {};
  const ModDestReadout& readout = plugin_.Engine().Readouts().destinations[static_cast<size_t>(destination)];
  return {.offset = readout.offset, .depth = readout.range, .low = readout.low, .high = readout.high};
}

bool PluginLiveValues::EngineAudible() {
  return audibility_.IsEngineAudible(plugin_.Engine().Readouts(), scene_.NowMs());
}

double PluginLiveValues::SyncDivisionSeconds(int division) const {
  // Without a division there is no tempo to apply, so the answer is one second.
  if (division <= 0) return 1;
  const EngineReadouts& readouts = plugin_.Engine().Readouts();
  return TempoDivisionSeconds(division, readouts.tempoBpm, readouts.beatsPerBar);
}

bool PluginLiveValues::IsSwitchedBipolar(int param) const {
  if (param < kFirstMacro || param > kLastMacro) return false;
  // The polarity switches are numbered in the macros' order: the second macro reads
  // `kMacro1Bipolar + 1`. Reordering either run of parameters breaks this.
  return plugin_.Params().GetNormalized(kMacro1Bipolar + (param - kFirstMacro)) >= 0.5;
}

}  // namespace kvmoddrag
