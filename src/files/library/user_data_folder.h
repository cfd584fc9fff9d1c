#pragma once

#include <string>
#include <string_view>

/// The folder of the user's presets, samples and preferences: `KVX_LIBRARY_DIR`, else the one an installer has named,
/// else Ostralune in the user's documents. Empty when there is none. It need not exist.
std::string GetUserDataFolder();

/// A path below that folder; empty when there is no such folder.
std::string UserDataPath(std::string_view relative);

/// Exports/`kind` in the user data folder, made when it is missing.
std::string ExportsFolder(std::string_view kind);

/// With the system's own separator; empty when the folder is.
std::string JoinPath(std::string_view folder, std::string_view relative);

/// Makes the folder and those above it; false when it does not exist afterwards.
bool EnsureFolder(const std::string& folder);

/// A name from a user or a file as one that every system takes for a single file, so that it cannot leave its folder.
std::string SafeFileName(std::string_view name);

/// For a label: the path, or "..." and its end.
std::string ShortenPathForDisplay(std::string_view path);
