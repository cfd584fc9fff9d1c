#pragma once

#include <functional>

#include "ui/control.h"
#include "ui/dialogs/menu.h"

class Preferences;

namespace editor {

/// Asks for a skin file in the Skins folder and makes it the current skin; says so when it is none.
void LoadSkinDialog(ui::Control& owner, Preferences& preferences);
/// Asks where to save the current skin, proposing its name, and says so when it could not be saved.
void SaveSkinDialog(ui::Control& owner, Preferences& preferences);

/// The skin entries of the theme menu: the skin editor, loading, saving and removing the skin, and the built-in
/// skins with the files of the Skins folder as they are when the menu is built.
void AppendSkinMenuEntries(ui::Menu& menu, ui::Control& owner, Preferences& preferences, bool skinEditorShown,
                           std::function<void()> toggleSkinEditor);

}  // namespace editor
