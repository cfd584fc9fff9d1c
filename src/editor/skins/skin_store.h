#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "editor/skins/skin_file.h"

class Preferences;

namespace editor {

// The current skin lives in the preferences, as a skin text and a name; every window follows them. Main thread.

inline constexpr std::string_view kDefaultSkinName = "My Skin";
inline constexpr size_t kMaxListedSkins = 64;

/// Stores the skin text and its name; an empty text stores an empty name, so that removes the skin.
void SetPreferenceSkin(Preferences& preferences, std::string_view skin, std::string_view name);
/// Keeps the skin's name, or names it "My Skin" when it had none.
void StoreSkinColors(Preferences& preferences, const SkinColorMap& colors);
/// One role of the current skin, 0xRRGGBB.
void SetSkinRoleColor(Preferences& preferences, SkinRole role, uint32_t rgb);
/// The skin's name when a skin is set; empty otherwise.
std::string CurrentSkinName(const Preferences& preferences);

/// Switches the theme; a built-in skin goes with the old theme, while one from a file or the skin editor stays.
void ChooseTheme(Preferences& preferences, int theme);
/// Takes a built-in skin with its theme.
void ApplySkinPreset(Preferences& preferences, const SkinPreset& preset);
/// The current skin is one of the built-in skins, unchanged.
bool IsBuiltInSkinSet(const Preferences& preferences);
/// Whether this built-in skin is the one in use, for the tick of its menu entry.
bool IsSkinPresetChosen(const Preferences& preferences, const SkinPreset& preset);

/// The Skins folder of the user's data; empty when there is none.
std::string SkinFolder();
/// The .kvskin files directly in the folder, by their names in any letter case, at most 64 of them.
std::vector<std::string> ListSkinFiles(const std::string& folder);

/// Reads at most the first 64 KiB of the file, and makes it the current skin with its theme. A file that cannot be
/// read counts as empty, which is no skin file.
Outcome LoadSkinFile(Preferences& preferences, const std::string& path);
/// Writes the current skin and theme under the file's name, which then becomes the skin's name. The file is replaced
/// only once the new one is whole.
Outcome SaveSkinFile(Preferences& preferences, const std::string& path);
/// The path with ".kvskin" added unless it ends so, in exactly these letters.
std::string WithSkinExtension(std::string path);

}  // namespace editor
