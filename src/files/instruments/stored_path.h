#pragma once

#include <string>
#include <string_view>

/// The file that a path from another machine means, relative to `folder` unless it is absolute. Either slash
/// separates, and a name may be in the wrong letter case. A path that leads nowhere comes back as it was joined.
std::string ResolveStoredPath(const std::string& folder, std::string_view stored);

std::string FolderOf(const std::string& path);
/// What follows the last slash or backslash.
std::string_view FileNameOf(std::string_view path);
