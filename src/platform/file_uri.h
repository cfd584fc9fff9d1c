#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The "file://" address of an absolute path.
std::string FileUri(std::string_view path);
/// The paths in a "text/uri-list". Comments, other kinds of address and malformed lines are left out.
std::vector<std::string> PathsFromUriList(std::string_view list);

}  // namespace platform
