#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <random>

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

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(platform::ToPath(path_), ignored);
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
