#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "files/presets/preset_bank.h"
#include "files/presets/preset_index.h"

/// The presets as a bank of that name, each sealed with its metadata. One that cannot be read fails the whole bank.
Result<PresetBank> GatherBank(std::string name, const std::vector<PresetEntry>& presets);

/// Writes the bank's presets into the library's bank of the bank's name. A name that is taken there gets a number, so
/// that nothing of the user's is replaced. Returns the paths written.
Result<std::vector<std::string>> AddBankToLibrary(const PresetBank& bank, PresetIndex& library);
