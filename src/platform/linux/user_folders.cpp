/*
 * Finds the user's folders from the environment and from the desktop's list of folders. UserFolder
 * starts from the usual name under the home folder and replaces it when the list, kept in
 * SettingsFolder, names another; without a home folder the result is empty.
 */
#include "platform/user_folders.h"

#include <cstdlib>

#include "base/text.h"
#include "platform/files.h"

namespace platform {
namespace {

/// The folder of a line such as `XDG_DESKTOP_DIR="$HOME/Desktop"` in the user's list of folders.
std::string UserFolder(std::string_view key, const std::string& usualName) {
  constexpr std::string_view kHome = "$HOME";
  const std::string home = EnvironmentValue("HOME").value_or("");
  if (home.empty()) return {};
  std::string folder = home + "/" + usualName;
  const Result<Bytes> list = ReadFile(SettingsFolder() + "/user-dirs.dirs");
  if (!list) return folder;
  for (const std::string_view line : SplitLines(AsText(*list))) {
    const std::vector<std::string_view> pieces = Split(Trim(line), '"');
    // A fitting line splits at its quotes into the key with its equals sign, the path and an empty
    // rest. Comment lines fail on the key. The loop runs on, so the last fitting line wins.
    if (pieces.size() != 3 || pieces[0] != std::string(key) + "=") continue;
    // With home /home/me, "$HOME/Desk" becomes /home/me/Desk.
    if (pieces[1].starts_with(kHome)) folder = home + std::string(pieces[1].substr(kHome.size()));
    if (pieces[1].starts_with('/')) folder = pieces[1];
  }
  return folder;
}

}  // namespace

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string HomeFolder() { return EnvironmentValue("HOME").value_or(""); }
std::string DocumentsFolder() { return UserFolder("XDG_DOCUMENTS_DIR", "Documents"); }
std::string DesktopFolder() { return UserFolder("XDG_DESKTOP_DIR", "Desktop"); }
std::string InstalledLibraryRoot() { return {}; }

std::string SettingsFolder() {
  const std::string configured = EnvironmentValue("XDG_CONFIG_HOME").value_or("");
  if (!configured.empty()) return configured;
  const std::string home = EnvironmentValue("HOME").value_or("");
  return home.empty() ? home : home + "/.config";
}

}  // namespace platform
