/*
 * Puts skin files and presets before the user: choosers for loading and saving a skin, and the
 * skin entries of a menu. The choosers and the menu answer through callbacks that hold `owner` and
 * `preferences` by reference, so both must still be there when the user chooses. Loading and
 * saving go through the skin store with those preferences, and a file that cannot be loaded or
 * saved ends in a message box.
 */
#include "editor/skins/skin_dialogs.h"

#include "editor/skins/skin_store.h"
#include "files/library/preferences.h"
#include "platform/files.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

constexpr const char* kExtension = "kvskin";

/// The skin's folder, made when it is missing.
std::string PreparedSkinFolder() {
  const std::string folder = SkinFolder();
  // An empty folder name is passed on as it is, and no folder is made for it.
  if (!folder.empty()) EnsureFolder(folder);
  return folder;
}

void Save(ui::Control& owner, Preferences& preferences, const std::string& path) {
  if (!SaveSkinFile(preferences, path)) ShowMessage(owner, "Save Skin", "The skin could not be saved.");
}

}  // namespace

void LoadSkinDialog(ui::Control& owner, Preferences& preferences) {
  ui::ChooseFileToOpen(owner, {.title = "Load Skin", .folder = PreparedSkinFolder(), .extensions = {kExtension}},
                       [&owner, &preferences](const std::string& path) {
                         // An empty path means that nothing was chosen, which passes without a
                         // message.
                         if (!path.empty() && !LoadSkinFile(preferences, path))
                           ShowMessage(owner, "Load Skin", "This is not an Ostralune skin file.");
                       });
}

void SaveSkinDialog(ui::Control& owner, Preferences& preferences) {
  std::string name = CurrentSkinName(preferences);
  if (name.empty()) name = kDefaultSkinName;
  const ui::FileChoice choice{
      .title = "Save Skin", .folder = PreparedSkinFolder(), .name = name, .extensions = {kExtension}};
  // The chooser takes any letter case for the extension, but only ".kvskin" itself is listed as a skin: add that
  // first, and ask about replacing a file only under the name that is written.
  ui::ChooseFileToSave(owner, choice, [&owner, &preferences](const std::string& chosen) {
    const std::string path = WithSkinExtension(chosen);
    // An unchanged path was already settled in the chooser, and a missing file has nothing to
    // replace. The question is left for a changed path at which a file exists.
    if (path == chosen || platform::IsMissing(path)) return Save(owner, preferences, path);
    ShowMessage(owner, "Save Skin", path + " already exists.\nDo you want to replace it?", ui::Buttons::YesNo,
                [&owner, &preferences, path](ui::Answer answer) {
                  if (answer == ui::Answer::Yes) Save(owner, preferences, path);
                });
  });
}

void AppendSkinMenuEntries(ui::Menu& menu, ui::Control& owner, Preferences& preferences, bool skinEditorShown,
                           std::function<void()> toggleSkinEditor) {
  menu.Add("Skin Editor...", std::move(toggleSkinEditor)).Checked(skinEditorShown);
  menu.Add("Load Skin...", [&owner, &preferences] { LoadSkinDialog(owner, preferences); });
  menu.Add("Save Skin...", [&owner, &preferences] { SaveSkinDialog(owner, preferences); });
  const std::string current = CurrentSkinName(preferences);
  // Without a stored skin no preset or file below is checked and the removal is disabled, whatever
  // the current name is.
  const bool skinSet = !preferences.Get(preference::kSkin).empty();
  menu.Add(skinSet ? "Remove Skin (" + current + ")" : "Remove Skin",
           [&preferences] { SetPreferenceSkin(preferences, {}, {}); })
      .Enabled(skinSet);

  ui::Menu skins;
  // Each entry holds its preset by reference, so the presets must outlive the menu.
  for (const SkinPreset& preset : SkinPresets())
    skins.Add(std::string(preset.name), [&preferences, &preset] { ApplySkinPreset(preferences, preset); })
        .Checked(skinSet && current == preset.name);
  const std::vector<std::string> files = ListSkinFiles(SkinFolder());
  if (!files.empty()) skins.AddSeparator();
  // The path is copied into the entry, since `files` ends with this function while the menu lives
  // on.
  for (const std::string& path : files)
    skins
        .Add(FileStem(path),
             [&owner, &preferences, path] {
               if (!LoadSkinFile(preferences, path))
                 ShowMessage(owner, "Load Skin", "This is not an Ostralune skin file.");
             })
        .Checked(skinSet && current == FileStem(path));
  menu.AddSubmenu("Skins", std::move(skins));
}

}  // namespace editor
