#pragma once

#include <string_view>

#include "editor/theme/skin_roles.h"

class Preferences;

namespace editor {

// The skin lives in the preferences, shared by every instance; the editors pick a change up by themselves.

/// Stores a skin text and its name; an empty text gets an empty name. Nothing is written when both are as stored.
void SetPreferenceSkin(Preferences& preferences, std::string_view skin, std::string_view name);
/// Keeps edited colours under the current skin's name, or "My Skin".
void StoreSkinColors(Preferences& preferences, const SkinColorMap& skin);
/// A built-in skin: its theme, and its colours in role order under its name.
void ChooseSkinPreset(Preferences& preferences, const SkinPreset& preset);
/// Whether the built-in skin is the one in use, for the tick of its menu entry.
bool IsSkinPresetChosen(const Preferences& preferences, const SkinPreset& preset);

}  // namespace editor
