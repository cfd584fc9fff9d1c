#pragma once

#include <optional>
#include <string>

// Each folder is empty when the system does not say where it is; none need exist.
namespace platform {

std::optional<std::string> EnvironmentValue(const std::string& name);

/// The user's own folder, which holds the others.
std::string HomeFolder();
std::string DocumentsFolder();
std::string DesktopFolder();
/// Where programs keep the settings that belong to this computer.
std::string SettingsFolder();
/// Where an installer has placed the user's library: the registry value LibraryRoot. Always empty on Linux.
std::string InstalledLibraryRoot();

}  // namespace platform
