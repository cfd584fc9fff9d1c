#pragma once

#include <map>
#include <mutex>
#include <string>

#include "base/result.h"
#include "files/library/preference_keys.h"
#include "files/library/user_data_folder.h"

using PreferenceValues = std::map<std::string, std::string, std::less<>>;

/// The key=value lines of a preferences file. Lines without "=" or with control characters are passed over.
PreferenceValues ParsePreferenceLines(std::string_view text);

/// The user's settings, kept as key=value lines in preferences.cfg. Instances share one through `SharedService`. Any
/// thread but the audio thread.
///
/// A change is saved at once, into the file as it is then, so what another process or a later version wrote survives.
/// A change that could not be saved holds all the same, and is tried again with the next.
class Preferences {
 public:
  explicit Preferences(std::string dataFolder = GetUserDataFolder());

  bool Get(const FlagPreference& flag) const;
  int Get(const NumberPreference& number) const;
  std::string Get(const TextPreference& text) const;
  /// Without a separator at its end, and made when it is missing. Empty when there is no user data folder.
  std::string GetLibraryFolderPath(const FolderPreference& folder) const;
  /// The same without touching the disk.
  std::string Get(const FolderPreference& folder) const;

  /// Takes up what other processes have stored. A file that cannot be read changes nothing.
  void Reload();

  Outcome Set(const FlagPreference& flag, bool value);
  Outcome Set(const NumberPreference& number, int value);
  Outcome Set(const TextPreference& text, std::string_view value);
  Outcome Set(const FolderPreference& folder, std::string_view path);

 private:
  using Values = PreferenceValues;

  std::string Find(std::string_view key) const;
  Outcome Store(std::string_view key, std::string_view value);
  Result<Values> ReadValues() const;
  Outcome Save();

  const std::string folder_;
  mutable std::mutex mutex_;
  Values values_, unsaved_;
};
