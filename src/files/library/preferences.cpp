/*
 * Keeps settings as text in memory and in one file. The typed getters turn what `Find` returns
 * into a value and supply the fallback; the typed setters turn a value into text for `Store`,
 * which notes a change in both maps and calls `Save`. `Save` lays the unsaved changes over what
 * the file holds at that moment, writes the result and adopts it as the new memory. `mutex_`
 * guards both maps, and `Save` relies on `Store` holding it.
 */
#include "files/library/preferences.h"

#include <algorithm>

#include "base/number_text.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/processes.h"

namespace {

constexpr char kFileName[] = "preferences.cfg", kLockName[] = "Ostralune_prefs_v1";
constexpr std::chrono::milliseconds kLockPatience{2000};
constexpr std::size_t kLargestFile = 16 << 20;
/// A drive's root, "C:\", keeps its separator.
constexpr std::size_t kShortestPath = 3;

// Unsigned, so the bytes of UTF-8 text from 0x80 upwards do not count as control characters.
bool IsControlCharacter(unsigned char c) { return c < ' ' && c != '\t'; }

}  // namespace

// A later line of a key wins. A byte order mark counts only at the start of the file, the one place where an editor
// writes it (`SplitLines` takes it off).
PreferenceValues ParsePreferenceLines(std::string_view text) {
  PreferenceValues values;
  for (const std::string_view line : SplitLines(text)) {
    // The first "=" splits the line, so a value may hold more of them: "skin = a=b" gives the key
    // "skin" and the value "a=b".
    const std::size_t equals = line.find('=');
    if (equals == line.npos || std::ranges::any_of(line, IsControlCharacter)) continue;
    values[std::string(Trim(line.substr(0, equals)))] = Trim(line.substr(equals + 1));
  }
  return values;
}

Preferences::Preferences(std::string dataFolder) : folder_(std::move(dataFolder)) {
  if (Result<Values> stored = ReadValues()) values_ = std::move(*stored);
}

void Preferences::Reload() {
  const std::lock_guard lock(mutex_);
  Result<Values> stored = ReadValues();
  if (!stored) return;
  values_ = std::move(*stored);
  // Without this, a reload would bring back the old value of a setting whose save had failed.
  for (const auto& [key, value] : unsaved_) values_[key] = value;
}

bool Preferences::Get(const FlagPreference& flag) const {
  const std::string value = Find(flag.key);
  // An empty text counts as not set; one such as "true" is off, even where the fallback is on.
  return value.empty() ? flag.fallback : value == "1";
}

int Preferences::Get(const NumberPreference& number) const {
  // A stored "200" for `kGuiScalePct` reads as 160; a text that is no number gives the fallback,
  // here 0.
  return std::clamp(ParseInt(Find(number.key)).value_or(number.fallback), number.min, number.max);
}

std::string Preferences::Get(const TextPreference& text) const { return Find(text.key); }

std::string Preferences::Get(const FolderPreference& folder) const {
  std::string path = Find(folder.key);
  while (path.size() > kShortestPath && (path.ends_with('/') || path.ends_with('\\'))) path.pop_back();
  // Storing an empty path therefore brings the usual folder back.
  return path.empty() ? JoinPath(folder_, folder.usualName) : path;
}

std::string Preferences::GetLibraryFolderPath(const FolderPreference& folder) const {
  const std::string path = Get(folder);
  EnsureFolder(path);
  return path;
}

Outcome Preferences::Set(const FlagPreference& flag, bool value) { return Store(flag.key, value ? "1" : "0"); }

Outcome Preferences::Set(const NumberPreference& number, int value) {
  return Store(number.key, std::to_string(std::clamp(value, number.min, number.max)));
}

Outcome Preferences::Set(const TextPreference& text, std::string_view value) { return Store(text.key, value); }
Outcome Preferences::Set(const FolderPreference& folder, std::string_view path) { return Store(folder.key, path); }

std::string Preferences::Find(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  const auto found = values_.find(key);
  return found == values_.end() ? "" : found->second;
}

Outcome Preferences::Store(std::string_view key, std::string_view value) {
  std::string line(value);
  std::ranges::replace_if(line, IsControlCharacter, ' ');  // A line break would start another key.
  line = std::string(Trim(line));
  const std::lock_guard lock(mutex_);
  std::string& held = values_[std::string(key)];
  // Only a text that differs is marked as unsaved, so setting the same value again writes nothing.
  if (held != line) held = unsaved_[std::string(key)] = line;
  // Tests all waiting changes and not just this one, so an earlier failed save is retried even
  // when this value is unchanged.
  return unsaved_.empty() ? Outcome() : Save();
}

Result<Preferences::Values> Preferences::ReadValues() const {
  const std::string path = JoinPath(folder_, kFileName);
  Values values;
  // A missing file is an empty set and no error, so that the first save can create it. An
  // unreadable one is an error, which stops `Save` from replacing it with the few values it knows.
  if (platform::IsMissing(path)) return values;
  const Result<Bytes> bytes = platform::ReadFile(path, kLargestFile);
  if (!bytes) return bytes.GetError();
  return ParsePreferenceLines(AsText(*bytes));
}

Outcome Preferences::Save() {
  if (!EnsureFolder(folder_)) return Error{"There is no folder for the preferences."};
  // Without the lock the file is still replaced whole, and losing a race is better than not saving.
  const platform::CrossProcessLock otherProcesses(kLockName, folder_, kLockPatience);
  Result<Values> merged = ReadValues();
  if (!merged) return merged.GetError();
  for (const auto& [key, value] : unsaved_) (*merged)[key] = value;
  std::string text;
  for (const auto& [key, value] : *merged) text += key + "=" + value + "\n";
  if (Outcome written = platform::WriteFileSafely(JoinPath(folder_, kFileName), AsBytes(text)); !written)
    return written;
  // Reached only after a successful write; until then `unsaved_` keeps the changes for the next
  // attempt.
  values_ = std::move(*merged);
  unsaved_.clear();
  return {};
}
