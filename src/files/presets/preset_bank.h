#pragma once

#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"

/// One preset of a bank: its name and the whole of its sealed preset file, metadata included.
struct BankPreset {
  std::string name;
  Bytes file;
};

/// A set of presets in one file (.kvxbank), for passing a bank from one library to another.
struct PresetBank {
  std::string name;
  std::vector<BankPreset> presets;
};

/// The message for a bank file that cannot be used.
inline constexpr char kCorruptBankMessage[] = "Unable to import: the bank file is damaged.";

/// Fails for a bank without presets, or with a name or preset that its fields cannot hold.
Result<Bytes> WriteBank(const PresetBank& bank);
/// A bank whose every preset is a sealed preset file whose state can be read; any damage refuses the whole file.
Result<PresetBank> ReadBank(ByteSpan file);
