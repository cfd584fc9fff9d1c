/*
 * Builds the header's menu from the state at the moment of opening and gives its entries closures
 * that act later, on the click. Values read while building set the check marks and grey out
 * entries, while many closures read the state again when they run. The closures made here hold the
 * plugin, the owner and the overlays by reference and the callbacks by copy, so they depend on
 * those objects but not on the targets struct itself. A typical switch stores its preference,
 * updates the live copy of the value, has the pages laid out again where needed and redraws last.
 * Tuning files take a path of their own, chosen by extension.
 */
#include "editor/header/main_menu.h"

#include "base/product.h"
#include "base/text.h"
#include "editor/editor_context.h"
#include "editor/shell/about_overlay.h"
#include "editor/shell/audio_in_panel.h"
#include "editor/shell/layout_state.h"
#include "editor/shell/preferences_overlay.h"
#include "editor/skins/skin_dialogs.h"
#include "editor/skins/skin_store.h"
#include "editor/theme/palette.h"
#include "files/library/preferences.h"
#include "model/tuning.h"
#include "platform/processes.h"
#include "plugin/ostralune.h"
#include "plugin/session/tuning_import.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/message.h"
#include "ui/scene.h"

namespace {

// Values of the kRefFreq parameter as the menu compares and writes them, not frequencies in hertz.
constexpr int kRefA440 = 0, kRefA432 = 1;

Preferences& Stored(Ostralune& plugin) { return plugin.UserPreferences().Stored(); }

// The result of the write is dropped, so callers that need the new value read it back from the
// preferences instead of assuming it.
void Toggle(Preferences& preferences, const FlagPreference& flag) {
  (void)preferences.Set(flag, !preferences.Get(flag));
}

void RefreshAll(ui::Control& owner) { owner.GetScene().InvalidateAll(); }

void AddPresetEntries(ui::Menu& menu, const MainMenuTargets& t) {
  // An empty std::function converts to false, so an entry without an action is greyed by the same
  // call that adds it.
  const auto entry = [&menu](const char* text, const std::function<void()>& action) {
    menu.Add(text, action).Enabled(static_cast<bool>(action));
  };
  entry("Init Preset", t.initPreset);
  entry("Save Preset", t.savePreset);
  // Stays empty when presets cannot be loaded, so that the entry is greyed like the others.
  // Wrapping the chooser around a null loadPreset would leave the entry enabled with nothing to
  // call.
  std::function<void()> load;
  if (t.loadPreset)
    load = [&owner = t.owner, &plugin = t.plugin, loadPreset = t.loadPreset] {
      // The folder is looked up at the click, so a library folder changed after the menu was built
      // is still the one that opens.
      ui::ChooseFileToOpen(owner,
                           {.title = "Load Preset",
                            .folder = Stored(plugin).GetLibraryFolderPath(preference::kPresets),
                            .extensions = {"kvxp"}},
                           loadPreset);
    };
  entry("Load Preset", load);
  entry("Preset Browser", t.toggleBrowser);
  menu.AddSeparator();
}

void ResetTo12Tet(Ostralune& plugin, ui::Control& owner) {
  ResetTuning(plugin);
  RefreshAll(owner);
}

void AddTuningEntries(ui::Menu& menu, const MainMenuTargets& t) {
  Ostralune& plugin = t.plugin;
  menu.Add("Reset to 12-TET (Standard)", [&plugin, &owner = t.owner] { ResetTo12Tet(plugin, owner); });
  // Read once for both check marks; a value other than these two leaves both entries unchecked.
  const int reference = plugin.Params().GetInt(kRefFreq);
  for (const auto& [text, value] : {std::pair{"Reference A = 440 Hz", kRefA440}, {"Reference A = 432 Hz", kRefA432}})
    menu.Add(text,
             [&plugin, value] {
               // Comes before the edit, since the request is for the next change and the edit
               // below makes that change.
               plugin.Links().ReapplyReferenceOnNextChange();
               plugin.EditParam(kRefFreq, value, ParamSource::Ui);
             })
        .Checked(reference == value);
  menu.AddSeparator();
}

void AddKeyboardEntries(ui::Menu& menu, const MainMenuTargets& t) {
  Ostralune& plugin = t.plugin;
  EditorSettings& settings = plugin.EditorState();
  menu.Add("Computer Keyboard",
           [&plugin, &settings] {
             // The callback carries the piano's MIDI messages to the plugin. The line after it
             // stores what the piano reports once switched, not the value that was asked for.
             settings.piano.SetEnabled(!settings.piano.Enabled(),
                                       [&plugin](const MidiMessage& m) { plugin.SendMidiFromEditor(m); });
             (void)Stored(plugin).Set(preference::kQwertyOn, settings.piano.Enabled());
           })
      .Checked(settings.piano.Enabled());
  // Unlike its neighbours, this switch changes the editor's settings alone and writes no
  // preference here.
  menu.Add("Playable On-Screen Keyboard", [&settings] { settings.playableKeyboard = !settings.playableKeyboard; })
      .Checked(settings.playableKeyboard);
  menu.Add("Hide Keyboard",
           [&plugin, &settings, hide = t.setKeyboardHidden] {
             // Flipped first, so that the stored preference and the callback below both get the
             // new value.
             settings.keyboardHidden = !settings.keyboardHidden;
             (void)Stored(plugin).Set(preference::kHideKeyboard, settings.keyboardHidden);
             if (hide) hide(settings.keyboardHidden);
           })
      .Checked(settings.keyboardHidden);
  // The action sets the opposite of the value read here, not of the value at the click. The
  // preference and the live controllers therefore get the same value and cannot drift apart
  // through this entry.
  const bool inverted = plugin.GetPerformance().GetControllers().InvertsWheels();
  menu.Add("Invert Mod Wheel / Pitch Bend",
           [&plugin, inverted] {
             (void)Stored(plugin).Set(preference::kInvertWheels, !inverted);
             plugin.GetPerformance().GetControllers().SetInvertWheels(!inverted);
           })
      .Checked(inverted);
  menu.AddSeparator();
}

void AddDisplayEntries(ui::Menu& menu, const MainMenuTargets& t) {
  Ostralune& plugin = t.plugin;
  EditorSettings& settings = plugin.EditorState();
  menu.Add("Tooltips",
           [&plugin, &settings, &context = t.context] {
             // The flag has two copies, one in the editor's settings and one in the context. One
             // assignment sets both, and a change to one alone would let them disagree.
             settings.tooltipsOn = context.tooltipsOn = !settings.tooltipsOn;
             (void)Stored(plugin).Set(preference::kTooltipsOn, settings.tooltipsOn);
           })
      .Checked(settings.tooltipsOn);
  LayoutState& layout = LayoutStateFor(t.context);
  menu.Add("Show Audio In Panel",
           [&plugin, &layout, &owner = t.owner, relayout = t.relayoutPages] {
             // Takes the same three inputs as the check mark below: layout, preferences and audio
             // input mode. The mode is read again at the click, as it may have changed while the
             // menu was open.
             ToggleAudioInPanel(&layout, Stored(plugin), plugin.Params().GetInt(kAudioInMode));
             // The layout comes before the redraw, so that the pages are painted in their new
             // places.
             if (relayout) relayout();
             RefreshAll(owner);
           })
      .Checked(IsAudioInPanelShown(&layout, Stored(plugin), plugin.Params().GetInt(kAudioInMode)));
}

ui::Menu ThemeMenu(const MainMenuTargets& t) {
  Ostralune& plugin = t.plugin;
  Preferences& preferences = Stored(plugin);
  ui::Control& owner = t.owner;
  ui::Menu menu;
  const int theme = preferences.Get(preference::kTheme);
  // The number is captured by value; a reference to the loop variable would dangle by the time an
  // entry is clicked.
  for (int number = 0; number < editor::kThemeCount; ++number)
    menu.Add(std::string(editor::ThemeName(number)),
             [&preferences, number] { editor::ChooseTheme(preferences, number); })
        .Checked(theme == number);
  menu.AddSeparator();
  menu.Add("Larger labels",
           [&preferences, &owner] {
             Toggle(preferences, preference::kLargeLabels);
             // The scene keeps its own copy of this setting, so it must be told before everything
             // is redrawn.
             owner.GetScene().SetLargeLabels(preferences.Get(preference::kLargeLabels));
             RefreshAll(owner);
           })
      .Checked(preferences.Get(preference::kLargeLabels));
  menu.AddSeparator();
  // A negative number means that no colour is set. The tests use >= 0 because 0 is itself a valid
  // colour, black.
  const int background = preferences.Get(preference::kCustomBg);
  // Without a colour of the user's the chooser starts at the shown theme's panel colour.
  const ui::Color themePanel = t.context.GetPalette()[editor::Col::Panel1];
  // Both the background and the panel colour are captured by value, so the chooser starts from
  // what they were when the menu was built.
  menu.Add("Custom background color...",
           [&preferences, &owner, background, themePanel] {
             const ui::Color start = background >= 0 ? ui::Hex(static_cast<uint32_t>(background)) : themePanel;
             ui::ChooseColor(owner, "Background color", start, [&preferences](ui::Color chosen) {
               (void)preferences.Set(preference::kCustomBg, static_cast<int>(chosen.ToHex()));
             });
           })
      .Checked(background >= 0);
  // Stores the -1 that stands for no colour, and is greyed when there is none to remove.
  menu.Add("Default background", [&preferences] { (void)preferences.Set(preference::kCustomBg, -1); })
      .Enabled(background >= 0);
  menu.AddSeparator();
  editor::AppendSkinMenuEntries(menu, owner, preferences, t.skinEditorShown, t.toggleSkinEditor);
  menu.AddSeparator();
  // The preference holds the opposite of the label: it is true while the values are hidden, so the
  // check mark shows its negation.
  menu.Add("Show values under knobs",
           [&preferences, &owner, &context = t.context] {
             Toggle(preferences, preference::kHideKnobValues);
             // The context holds the live copy, read back after the toggle so that it matches the
             // store.
             context.hideKnobValues = preferences.Get(preference::kHideKnobValues);
             RefreshAll(owner);
           })
      .Checked(!preferences.Get(preference::kHideKnobValues));
  // Stored inverted as well. Hiding the panel changes the room the pages have, hence the new
  // layout before the redraw.
  menu.Add("Show routing panel",
           [&preferences, &owner, relayout = t.relayoutPages] {
             Toggle(preferences, preference::kHideRoutingRail);
             if (relayout) relayout();
             RefreshAll(owner);
           })
      .Checked(!preferences.Get(preference::kHideRoutingRail));
  return menu;
}

ui::Menu EsotericMenu(const MainMenuTargets& t) {
  Ostralune& plugin = t.plugin;
  ui::Control& owner = t.owner;
  ui::Menu menu;
  menu.Add("Show Chakra Panel",
           [&plugin, &owner, relayout = t.relayoutPages] {
             Toggle(Stored(plugin), preference::kShowChakra);
             if (relayout) relayout();
             RefreshAll(owner);
           })
      .Checked(Stored(plugin).Get(preference::kShowChakra));
  menu.Add("Import SCL / TUN\u2026", [&plugin, &owner] {
    ui::ChooseFileToOpen(owner,
                         {.title = "Import SCL / TUN",
                          .folder = Stored(plugin).GetLibraryFolderPath(preference::kTuning),
                          .extensions = {"scl", "tun"}},
                         [&plugin, &owner](const std::string& path) {
                           // The result is not used: the chooser offers just the two known
                           // extensions, and the redraw follows whether or not the file was taken.
                           ImportTuningFile(plugin, path);
                           RefreshAll(owner);
                         });
  });
  return menu;
}

}  // namespace

// The result tells whether the extension was recognised, not whether the tuning was installed: a
// rejected .scl file still gives true. "Scale.SCL" yields "scl". A path without a dot yields an
// empty extension, and "/a.b/scale" yields "b/scale"; both give false and leave the tuning alone.
bool ImportTuningFile(Ostralune& plugin, const std::string& path) {
  const std::string extension =
      ToLower(path.substr(path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.') + 1));
  // Each importer shows its own notice. A rejected scale brings back the standard key set; a rejected TUN file
  // changes nothing and says why.
  bool installed = false;
  if (extension == "scl") {
    installed = LoadScalaFile(plugin, path).installed;
  } else if (extension == "tun") {
    installed = ImportTunFile(plugin, path).installed;
  } else {
    return false;
  }
  // A tuning of its own replaces the A = 432 Hz reference; a file that was not taken leaves the reference alone.
  if (installed) ResetReferenceFrequency(plugin);
  return true;
}

// The entries appear in the order of these calls. The submenus are built here too, so their check
// marks are as old as the main menu's.
ui::Menu BuildMainMenu(const MainMenuTargets& t) {
  ui::Menu menu;
  AddPresetEntries(menu, t);
  AddTuningEntries(menu, t);
  AddKeyboardEntries(menu, t);
  AddDisplayEntries(menu, t);
  menu.AddSubmenu("Theme", ThemeMenu(t));
  menu.AddSeparator();
  menu.AddSubmenu("Esoteric", EsotericMenu(t));
  menu.AddSeparator();
  // Bound to local references so that the closures capture the overlays themselves and not the
  // targets struct, which may be gone by the click.
  PreferencesOverlay& preferences = t.preferences;
  AboutOverlay& about = t.about;
  menu.Add("Preferences\u2026", [&preferences] { preferences.Toggle(); });
  menu.Add("Send Bug Report\u2026", t.sendBugReport).Enabled(static_cast<bool>(t.sendBugReport));
  menu.Add("About Ostralune\u2026", [&about] { about.Toggle(); });
  menu.Add("Send Feedback\u2026", t.sendFeedback).Enabled(static_cast<bool>(t.sendFeedback));
  return menu;
}
