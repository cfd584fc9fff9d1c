/*
 * Finds the user's folders, environment variables and the installed library, all returned as
 * UTF-8. Folders come from the shell first and from USERPROFILE plus the usual name if that fails;
 * an empty string means that neither worked.
 */
#include "platform/user_folders.h"

#include <shlobj.h>
#include <windows.h>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

constexpr DWORD kLongestText = 32768;

std::string KnownFolder(REFKNOWNFOLDERID id, const std::string& usualName) {
  wchar_t* path = nullptr;
  const std::string folder = SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) ? FromWide(path) : "";
  // The system wants this freed even after a failure; null does no harm.
  CoTaskMemFree(path);
  if (!folder.empty()) return folder;
  const std::optional<std::string> profile = EnvironmentValue("USERPROFILE");
  return profile ? *profile + "\\" + usualName : "";
}

}  // namespace

std::optional<std::string> EnvironmentValue(const std::string& name) {
  std::wstring value(kLongestText, L'\0');
  const std::wstring wideName = ToWide(name);
  // An empty variable also gives length 0, so only the error code tells it from a missing one, and
  // a stale code must be cleared first.
  SetLastError(ERROR_SUCCESS);
  value.resize(GetEnvironmentVariableW(wideName.c_str(), value.data(), kLongestText));
  return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional(FromWide(value));
}

std::string HomeFolder() {
  const std::string profile = KnownFolder(FOLDERID_Profile, "");
  // The fallback in `KnownFolder` adds a backslash before its empty name, which goes again here.
  return profile.ends_with('\\') ? profile.substr(0, profile.size() - 1) : profile;
}
std::string DocumentsFolder() { return KnownFolder(FOLDERID_Documents, "Documents"); }
std::string DesktopFolder() { return KnownFolder(FOLDERID_Desktop, "Desktop"); }
std::string SettingsFolder() { return KnownFolder(FOLDERID_LocalAppData, "AppData\\Local"); }

std::string InstalledLibraryRoot() {
  std::wstring value(kLongestText, L'\0');
  for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    // Set anew for each root, as the call overwrites it. The user's own value wins over the
    // machine's.
    DWORD bytes = kLongestText * sizeof(wchar_t);
    if (RegGetValueW(root, L"Software\\Ostralune", L"LibraryRoot", RRF_RT_REG_SZ, nullptr, value.data(), &bytes) ==
        ERROR_SUCCESS)
      return FromWide(value.c_str());
  }
  return {};
}

}  // namespace platform
