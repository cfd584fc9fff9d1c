#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "files/state/matrix_state.h"
#include "model/effects/fx_order.h"
#include "model/params/param_ids.h"

/// What an effects preset holds: the rack as the effects page shows it, and both arpeggiators.
struct FxPreset {
  FxOrder order;
  std::vector<std::pair<ParamId, double>> params;  ///< Only those of `FxPresetScope`, each once.
  ArpBanks arps;
};

/// The parameters of an effects preset: those of every effect, of the rack and of both arpeggiators, which the effects
/// page shows, and no others. "MIDI Out" is not among them: a load never changes it.
const std::vector<ParamId>& FxPresetScope();

std::string WriteFxPreset(const FxPreset& preset);
/// Refuses the whole file when a line of it is damaged. What it does not hold stays as in `current`; parameters
/// outside the scope are passed over.
Result<FxPreset> ReadFxPreset(std::string_view file, const FxPreset& current);
