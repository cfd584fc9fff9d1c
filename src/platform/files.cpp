#include "platform/files.h"

#include <set>

#include "base/text.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

/// `entered` holds the real paths of the folders on the way here, so that a link cannot lead in a circle.
void CollectFiles(const fs::path& folder, const std::string& prefix, std::string_view extension,
                  std::set<fs::path>& entered, std::vector<ListedFile>& files) {
  std::error_code listing, ignored;
  const fs::path real = fs::canonical(folder, listing);
  if (listing || !entered.insert(real).second) return;
  for (fs::directory_iterator entry(folder, listing); !listing && entry != fs::directory_iterator();
       entry.increment(listing)) {
    const std::string name = prefix + FromPath(entry->path().filename());
    if (entry->is_directory(ignored)) {
      CollectFiles(entry->path(), name + "/", extension, entered, files);
    } else if (EndsWithIgnoreCase(name, extension) && entry->is_regular_file(ignored)) {
      files.push_back({FromPath(entry->path()), name, entry->file_size(ignored),
                       entry->last_write_time(ignored).time_since_epoch().count()});
    }
  }
  entered.erase(real);
}

}  // namespace

Result<Bytes> ReadFile(const std::string& path, std::uint64_t limit) {
  const Result<InputFile> file = InputFile::Open(path);
  if (!file) return file.GetError();
  const std::uint64_t size = file->Size();
  if (size > limit) return Error{"The file is too large: " + path};
  Bytes bytes(size);
  if (file->ReadAt(0, bytes) != size) return Error{"Could not read " + path};
  return bytes;
}

bool IsMissing(const std::string& path) {
  std::error_code error;
  return fs::status(ToPath(path), error).type() == fs::file_type::not_found;
}

bool RemoveFile(const std::string& path) {
  std::error_code error;
  return fs::remove(ToPath(path), error);
}

std::vector<ListedFile> ListFiles(const std::string& folder, std::string_view extension) {
  std::vector<ListedFile> files;
  std::set<fs::path> entered;
  CollectFiles(ToPath(folder), "", extension, entered, files);
  std::ranges::sort(files, LessIgnoreCase, &ListedFile::relativePath);
  return files;
}

}  // namespace platform
