/*
 * Moves presets between the library and a bank held in memory. Gathering reads each preset file,
 * checks that its saved state can be read and seals it again with its metadata. Adding writes each
 * preset to a free path and tells the index of it at once. Both stop at the first failure; files
 * that adding has written by then stay.
 */
#include "files/presets/bank_library.h"

#include "files/library/user_data_folder.h"
#include "files/presets/preset_file.h"
#include "files/state/saved_state.h"
#include "platform/files.h"

namespace {

/// More than any library holds of one name.
constexpr int kMostNumberedNames = 1000;

Result<BankPreset> Sealed(const PresetEntry& entry) {
  const Error unreadable{"The preset \"" + entry.name + "\" could not be read."};
  const Result<PresetContents> contents = ReadPresetFile(entry.path);
  // The state is parsed just as a test; what gets sealed is the chunk as it was read.
  if (!contents || !ReadSavedState(contents->chunk)) return unreadable;
  Result<Bytes> file = SealPreset(contents->chunk, contents->meta);
  if (!file) return unreadable;
  return BankPreset{entry.name, std::move(*file)};
}

/// The bank's path for the name, or for the name with the first number that is free.
std::string FreePath(const PresetIndex& library, std::string_view bank, const std::string& name) {
  std::string path = library.PathFor(bank, name);
  // With "Lead" taken, this tries "Lead 2", "Lead 3" and so on up to "Lead 1000". If that is taken
  // too, the result is empty.
  for (int number = 2; number <= kMostNumberedNames && !platform::IsMissing(path); ++number)
    path = library.PathFor(bank, name + " " + std::to_string(number));
  return platform::IsMissing(path) ? path : std::string();
}

}  // namespace

Result<PresetBank> GatherBank(std::string name, const std::vector<PresetEntry>& presets) {
  PresetBank bank{std::move(name), {}};
  for (const PresetEntry& entry : presets) {
    Result<BankPreset> preset = Sealed(entry);
    if (!preset) return preset.GetError();
    bank.presets.push_back(std::move(*preset));
  }
  return bank;
}

Result<std::vector<std::string>> AddBankToLibrary(const PresetBank& bank, PresetIndex& library) {
  if (library.Folder().empty()) return Error{"There is no presets folder."};
  std::vector<std::string> written;
  for (const BankPreset& preset : bank.presets) {
    // Looked up after the previous preset is on disk, so two presets of one name in a bank get
    // different paths.
    const std::string path = FreePath(library, bank.name, preset.name);
    if (path.empty()) return Error{"The bank \"" + bank.name + "\" has no room for \"" + preset.name + "\"."};
    if (!EnsureFolder(platform::FromPath(platform::ToPath(path).parent_path())))
      return Error{"The presets folder cannot be made."};
    if (Outcome saved = platform::WriteFileSafely(path, preset.file); !saved) return saved.GetError();
    library.Refresh(path);
    written.push_back(path);
  }
  return written;
}
