#include "files/instruments/stored_path.h"

#include <algorithm>

#include "base/text.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

/// The entry of `folder` that `name` names in any case, or else `folder / name`; `found` says which.
fs::path EntryInAnyCase(const fs::path& folder, const fs::path& name, bool& found) {
  std::error_code error;
  found = true;
  if (fs::exists(folder / name, error)) return folder / name;
  for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
       entry.increment(error)) {
    if (EqualsIgnoreCase(platform::FromPath(entry->path().filename()), platform::FromPath(name))) return entry->path();
  }
  found = false;
  return folder / name;
}

}  // namespace

std::string ResolveStoredPath(const std::string& folder, std::string_view stored) {
  std::string forward(stored);
  std::ranges::replace(forward, '\\', '/');
  const fs::path joined = platform::ToPath(folder) / platform::ToPath(forward);
  if (!platform::IsMissing(platform::FromPath(joined))) return platform::FromPath(joined);
  fs::path found = joined.has_root_path() ? joined.root_path() : ".";
  // Past a folder that is missing nothing can be found, so the rest is taken as it stands: a name of thousands of
  // folders would otherwise ask the file system twice for each of them.
  // The rest is joined as text, since a path joined to another is built anew each time, which would cost each of those
  // names the length of the whole.
  bool present = true;
  std::string taken;
  constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);
  for (const fs::path& name : joined.relative_path()) {
    if (present) {
      found = EntryInAnyCase(found, name, present);
      if (!present) taken = platform::FromPath(found);
    } else {
      if (!taken.empty() && taken.back() != '/' && taken.back() != kSeparator) taken += kSeparator;
      taken += platform::FromPath(name);
    }
  }
  return present ? platform::FromPath(found) : taken;
}

std::string FolderOf(const std::string& path) { return platform::FromPath(platform::ToPath(path).parent_path()); }

std::string_view FileNameOf(std::string_view path) { return path.substr(path.find_last_of("/\\") + 1); }
