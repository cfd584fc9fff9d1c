#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "platform/files.h"

#ifdef _WIN32
#include "platform/windows/wide_text.h"
#endif

namespace test {

namespace fs = std::filesystem;

TempFolder::TempFolder()
    : path_(platform::FromPath(fs::temp_directory_path()) + "/ostralune-tëst-" +
            std::to_string(std::random_device()())) {
  fs::create_directories(platform::ToPath(path_));
}

// Entry by entry from a list taken first, the deepest first: on Windows a file that a handle still holds stays listed
// until that handle closes, and a removal that went on until the folder were empty would wait for it for ever.
TempFolder::~TempFolder() {
  std::error_code ignored;
  const fs::path root = platform::ToPath(path_);
  std::vector<fs::path> entries;
  for (fs::recursive_directory_iterator entry(root, ignored), end; !ignored && entry != end; entry.increment(ignored))
    entries.push_back(entry->path());
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) fs::remove(*entry, ignored);
  fs::remove(root, ignored);
}

std::string TempFolder::Write(std::string_view name, std::string_view contents) const {
  const fs::path path = platform::ToPath(*this / name);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
  return *this / name;
}

void SetEnvironment(const std::string& name, const std::string& value) {
#ifdef _WIN32
  _wputenv(platform::ToWide(name + "=" + value).c_str());
#else
  value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
#endif
}

}  // namespace test
