#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/color.h"

namespace ui {

class Control;

struct FileChoice {
  std::string title = {};
  std::string folder = {};                   // where to start
  std::string name = {};                     // suggested when saving
  std::vector<std::string> extensions = {};  // without dots; none shows every file
};

using PathCallback = std::function<void(const std::string& path)>;

// The system's choosers. Each returns at once, and the scene waits behind a veil. `done` runs on the scene's thread; it
// does not run when the user cancels or when `owner` has left its scene. Paths are UTF-8.

void ChooseFileToOpen(Control& owner, const FileChoice& choice, PathCallback done);
/// The path ends in one of the extensions, and the user has agreed to replace any file of that name. `cancelled`, when
/// given, runs instead of `done` when the user gives up on the dialog or on replacing a file.
void ChooseFileToSave(Control& owner, const FileChoice& choice, PathCallback done,
                      std::function<void()> cancelled = {});
void ChooseFolder(Control& owner, const FileChoice& choice, PathCallback done);
void ChooseColor(Control& owner, const std::string& title, Color initial, std::function<void(Color)> done);

}  // namespace ui
