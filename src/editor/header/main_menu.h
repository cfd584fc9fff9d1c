#pragma once

#include <functional>
#include <string>

#include "ui/dialogs/menu.h"

class AboutOverlay;
class Ostralune;
class Preferences;
class PreferencesOverlay;

namespace editor {
class EditorContext;
}
namespace ui {
class Control;
}

/// What the main menu's entries act on. Everything outlives the menu.
struct MainMenuTargets {
  Ostralune& plugin;
  editor::EditorContext& context;
  /// The dialogs that entries open belong to it.
  ui::Control& owner;
  AboutOverlay& about;
  PreferencesOverlay& preferences;
  /// Shows or hides the keyboard strip, and sizes the editor to match.
  std::function<void(bool hidden)> setKeyboardHidden;
  /// The pages lay themselves out again, as after a change of what they show.
  std::function<void()> relayoutPages;
  /// Null where there is nothing to do it with; the entry is then greyed.
  std::function<void()> initPreset, savePreset, toggleBrowser;
  std::function<void(const std::string& path)> loadPreset;
  std::function<void()> sendBugReport, sendFeedback;
  bool skinEditorShown = false;
  std::function<void()> toggleSkinEditor;
};

/// The menu of presets, tuning, keyboard, theme and preferences, built anew at each opening so that it shows the
/// current state. Each entry carries its action.
ui::Menu BuildMainMenu(const MainMenuTargets& targets);

/// The menu's tuning entries, for a file that the user chose or dropped: a Scala scale or a TUN table. False for
/// another kind.
bool ImportTuningFile(Ostralune& plugin, const std::string& path);
