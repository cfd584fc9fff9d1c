/*
 * Stores the shared skin as a colour list and a name, for edited colours and presets alike. Both
 * are formatted with FormatSkinColorList before they reach SetPreferenceSkin, so equal skins give
 * equal texts and its comparison can skip a needless write.
 */
#include "editor/theme/skin_preference.h"

#include "editor/theme/palette.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"

namespace editor {
namespace {

constexpr std::string_view kEditedSkinName = "My Skin";

}  // namespace

void SetPreferenceSkin(Preferences& preferences, std::string_view skin, std::string_view name) {
  const std::string_view storedName = skin.empty() ? std::string_view() : name;
  if (preferences.Get(preference::kSkin) == skin && preferences.Get(preference::kSkinName) == storedName) return;
  (void)preferences.Set(preference::kSkin, skin);
  (void)preferences.Set(preference::kSkinName, storedName);
}

void StoreSkinColors(Preferences& preferences, const SkinColorMap& skin) {
  std::string name = preferences.Get(preference::kSkinName);
  if (name.empty()) name = kEditedSkinName;
  SetPreferenceSkin(preferences, FormatSkinColorList(skin), name);
}

void ChooseSkinPreset(Preferences& preferences, const SkinPreset& preset) {
  // A preset's theme outside 0 to 6 leaves the user's theme as it is.
  if (preset.theme >= 0 && preset.theme < kThemeCount) (void)preferences.Set(preference::kTheme, preset.theme);
  SetPreferenceSkin(preferences, FormatSkinColorList(ParseSkinColorList(preset.colors)), preset.name);
}

bool IsSkinPresetChosen(const Preferences& preferences, const SkinPreset& preset) {
  // Only the name is compared, so editing a preset's colours does not end the match.
  return !preferences.Get(preference::kSkin).empty() && preferences.Get(preference::kSkinName) == preset.name;
}

}  // namespace editor
