/*
 * Keeps the current skin as two preferences, a colour list text and a name, and moves skins
 * between them, the built-in presets and skin files. Edits, presets and loaded files all become a
 * SkinColorMap, are formatted as text and are stored through SetPreferenceSkin, which skips an
 * unchanged pair. Because stored colours are formatted the same way each time, a plain string
 * comparison tells whether a preset is still unedited.
 */
#include "editor/skins/skin_store.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "base/bytes.h"
#include "base/text.h"
#include "editor/theme/palette.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "platform/files.h"

namespace editor {
namespace {

constexpr size_t kMaxSkinFileBytes = 65536;

std::string ReadSkinText(const std::string& path) {
  const auto file = platform::InputFile::Open(path);
  if (!file) return {};
  std::vector<uint8_t> bytes(std::min<uint64_t>(file->Size(), kMaxSkinFileBytes));
  // Shrinks the buffer to the count that ReadAt returns, so a short read leaves no trailing zeros.
  // A file that did not open gives an empty text, which ReadSkinFile refuses for want of a header.
  bytes.resize(file->ReadAt(0, bytes));
  return {bytes.begin(), bytes.end()};
}

}  // namespace

void SetPreferenceSkin(Preferences& preferences, std::string_view skin, std::string_view name) {
  // The name is compared as it will be stored, so clearing an already cleared skin is no change
  // even when a name is passed.
  const std::string storedName = skin.empty() ? std::string() : std::string(name);
  if (preferences.Get(preference::kSkin) == skin && preferences.Get(preference::kSkinName) == storedName) return;
  // A preference that cannot be written now holds all the same, and is written with the next.
  (void)preferences.Set(preference::kSkin, skin);
  (void)preferences.Set(preference::kSkinName, storedName);
}

void StoreSkinColors(Preferences& preferences, const SkinColorMap& colors) {
  std::string name = preferences.Get(preference::kSkinName);
  if (name.empty()) name = kDefaultSkinName;
  // With no colours the text is empty, so SetPreferenceSkin drops the name too and the skin is
  // gone.
  SetPreferenceSkin(preferences, FormatSkinColorList(colors), name);
}

void SetSkinRoleColor(Preferences& preferences, SkinRole role, uint32_t rgb) {
  SkinColorMap colors = ParseSkinColorList(preferences.Get(preference::kSkin));
  colors[role] = rgb & 0xFFFFFF;
  StoreSkinColors(preferences, colors);
}

std::string CurrentSkinName(const Preferences& preferences) {
  return preferences.Get(preference::kSkin).empty() ? std::string() : preferences.Get(preference::kSkinName);
}

bool IsBuiltInSkinSet(const Preferences& preferences) {
  const std::string name = preferences.Get(preference::kSkinName), skin = preferences.Get(preference::kSkin);
  return std::ranges::any_of(SkinPresets(), [&](const SkinPreset& preset) {
    // Both must match, since an edited preset keeps its name but not its colours. The preset is
    // parsed and formatted because that is the form ApplySkinPreset stores.
    return preset.name == name && FormatSkinColorList(ParseSkinColorList(preset.colors)) == skin;
  });
}

// Compares the name alone, so unlike in IsBuiltInSkinSet a preset still counts after its colours
// are edited.
bool IsSkinPresetChosen(const Preferences& preferences, const SkinPreset& preset) {
  return !preferences.Get(preference::kSkin).empty() && preferences.Get(preference::kSkinName) == preset.name;
}

void ChooseTheme(Preferences& preferences, int theme) {
  (void)preferences.Set(preference::kTheme, theme);
  if (IsBuiltInSkinSet(preferences)) SetPreferenceSkin(preferences, {}, {});
}

void ApplySkinPreset(Preferences& preferences, const SkinPreset& preset) {
  if (preset.theme >= 0 && preset.theme < kThemeCount) (void)preferences.Set(preference::kTheme, preset.theme);
  SetPreferenceSkin(preferences, FormatSkinColorList(ParseSkinColorList(preset.colors)), preset.name);
}

std::string SkinFolder() { return UserDataPath("Skins"); }

std::vector<std::string> ListSkinFiles(const std::string& folder) {
  std::vector<std::string> paths;
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(platform::ToPath(folder), error)) return paths;
  for (const auto& entry : std::filesystem::directory_iterator(platform::ToPath(folder), error)) {
    const std::string path = platform::FromPath(entry.path());
    if (entry.is_regular_file(error) && path.ends_with(kSkinExtension)) paths.push_back(path);
  }
  std::ranges::stable_sort(paths, {}, [](const std::string& path) { return ToLower(FileStem(path)); });
  // Cut after sorting, so the first 64 names stay whatever order the directory gives.
  if (paths.size() > kMaxListedSkins) paths.resize(kMaxListedSkins);
  return paths;
}

Outcome LoadSkinFile(Preferences& preferences, const std::string& path) {
  const std::optional<SkinFile> skin = ReadSkinFile(ReadSkinText(path));
  if (!skin) return Error{"This is not an Ostralune skin file."};
  // A file that names no theme has -1 here and leaves the current theme alone.
  if (skin->theme >= 0 && skin->theme < kThemeCount) (void)preferences.Set(preference::kTheme, skin->theme);
  SetPreferenceSkin(preferences, FormatSkinColorList(skin->colors), skin->name.empty() ? FileStem(path) : skin->name);
  return {};
}

Outcome SaveSkinFile(Preferences& preferences, const std::string& path) {
  const SkinFile skin{.name = FileStem(path),
                      .theme = preferences.Get(preference::kTheme),
                      .colors = ParseSkinColorList(preferences.Get(preference::kSkin))};
  const std::string text = WriteSkinFile(skin);
  // The preferences change only after a successful write, so a failed save leaves the old skin
  // name in place.
  if (!platform::WriteFileSafely(path, AsBytes(text))) return Error{"The skin could not be saved."};
  SetPreferenceSkin(preferences, FormatSkinColorList(skin.colors), skin.name);
  return {};
}

std::string WithSkinExtension(std::string path) {
  // The same exact test as in ListSkinFiles: "Night.KVSKIN" becomes "Night.KVSKIN.kvskin", which
  // the list then accepts.
  if (!path.ends_with(kSkinExtension)) path += kSkinExtension;
  return path;
}

}  // namespace editor
