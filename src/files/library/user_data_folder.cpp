/*
 * Finds the user's folder and builds paths and file names below it. The folder is looked up anew
 * on each call, and an empty one passes through `JoinPath` as an empty path. Names that come from
 * outside go through `SafeFileName` before they are joined, as `ExportsFolder` does.
 */
#include "files/library/user_data_folder.h"

#include <algorithm>

#include "base/product.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/user_folders.h"

namespace {

/// Windows takes these for devices, whatever their extension.
bool IsDeviceName(std::string_view name) {
  // The part before the first full stop decides, without spaces around it: "com1.txt" gives
  // "COM1".
  const std::string stem = ToUpper(Trim(name.substr(0, name.find('.'))));
  const bool port =
      stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' && stem[3] <= '9';
  return port || stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL";
}

}  // namespace

std::string GetUserDataFolder() {
  std::string folder = platform::EnvironmentValue("KVX_LIBRARY_DIR").value_or("");
  if (folder.empty()) folder = platform::InstalledLibraryRoot();
  return folder.empty() ? JoinPath(platform::DocumentsFolder(), product::kName) : folder;
}

std::string UserDataPath(std::string_view relative) { return JoinPath(GetUserDataFolder(), relative); }

std::string ExportsFolder(std::string_view kind) {
  const std::string folder = JoinPath(UserDataPath("Exports"), SafeFileName(kind));
  EnsureFolder(folder);
  return folder;
}

std::string JoinPath(std::string_view folder, std::string_view relative) {
  // Without the test, an empty folder would yield a path relative to the working directory.
  return folder.empty() ? "" : platform::FromPath(platform::ToPath(folder) / platform::ToPath(relative));
}

bool EnsureFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(platform::ToPath(folder), error);
  // Asked separately because `create_directories` returns false for a folder that already exists.
  // The error code keeps both calls from throwing on a file system error.
  return std::filesystem::is_directory(platform::ToPath(folder), error);
}

std::string SafeFileName(std::string_view name) {
  constexpr std::size_t kLongestName = 120;
  // Trimmed again because the cut can leave a space at the end.
  std::string safe(Trim(TruncateUtf8(Trim(name), kLongestName)));
  std::ranges::replace_if(
      safe,
      [](unsigned char c) { return c < ' ' || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos; },
      '_');
  // Together with the next line this turns ".." into "_." and then into "__".
  if (safe.starts_with('.')) safe.front() = '_';
  if (safe.ends_with('.')) safe.back() = '_';
  return safe.empty() || IsDeviceName(safe) ? "_" + safe : safe;
}

std::string ShortenPathForDisplay(std::string_view path) {
  constexpr std::size_t kLongestShown = 60, kTail = 57;
  if (path.size() <= kLongestShown) return std::string(path);
  // Of a path of 100 bytes, 43 go, and the 57 left make 60 with the dots. The loop then drops
  // UTF-8 continuation bytes, so that the text does not begin inside a character.
  path.remove_prefix(path.size() - kTail);
  while (!path.empty() && (path.front() & 0xC0) == 0x80) path.remove_prefix(1);
  return "..." + std::string(path);
}
