/*
 * Names temporary files and finds their owners, reads whole files and lists folders. The naming
 * and its parsing must change together, since the clean-up decides by the parsed owner whether a
 * file may be deleted. Both listings share one recursive walk, which reports no errors and passes
 * over what it can't read.
 */
#include "platform/files.h"

#include <algorithm>
#include <set>

#include "base/number_text.h"
#include "base/text.h"
#include "platform/processes.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporarySuffix = ".tmp";

/// The number after the last dot of `name`, which loses it.
std::optional<std::uint32_t> TakeLastNumber(std::string_view& name) {
  // On failure the name is left untouched. "a.wav.812" gives 812 and leaves "a.wav"; "a.wav" gives
  // nothing.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view digits = name.substr(dot + 1);
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  const std::optional<int> number = ParseInt(digits);
  if (!number || *number <= 0) return std::nullopt;
  name = name.substr(0, dot);
  return static_cast<std::uint32_t>(*number);
}

/// `entered` holds the real paths of the folders on the way here, so that a link cannot lead in a circle.
void CollectFiles(const fs::path& folder, const std::string& prefix, std::string_view extension, bool stamped,
                  std::set<fs::path>& entered, std::vector<ListedFile>& files) {
  std::error_code listing, ignored;
  const fs::path real = fs::canonical(folder, listing);
  // A folder already entered further up ends the branch here, before the erase below, so the outer
  // call keeps its entry.
  if (listing || !entered.insert(real).second) return;
  for (fs::directory_iterator entry(folder, listing); !listing && entry != fs::directory_iterator();
       entry.increment(listing)) {
    const std::string name = prefix + FromPath(entry->path().filename());
    if (entry->is_directory(ignored)) {
      CollectFiles(entry->path(), name + "/", extension, stamped, entered, files);
    } else if (EndsWithIgnoreCase(name, extension) && entry->is_regular_file(ignored)) {
      // Each stamp may cost a call to the file system.
      files.push_back({FromPath(entry->path()), name, stamped ? entry->file_size(ignored) : 0,
                       stamped ? entry->last_write_time(ignored).time_since_epoch().count() : 0});
    }
  }
  // Only the current branch counts: two links side by side to one folder are both followed.
  entered.erase(real);
}

}  // namespace

std::string TemporaryPathFor(const std::string& path) {
  return path + "." + std::to_string(CurrentProcessId()) + "." + std::to_string(CurrentThreadId()) +
         std::string(kTemporarySuffix);
}

std::optional<std::uint32_t> TemporaryFileOwner(std::string_view fileName) {
  // Works from the end: "a.wav.812.97.tmp" gives up 97, then 812, and the owner is 812. With
  // "a.wav.97.tmp" the second try fails on "wav" and 97 is the answer.
  if (!fileName.ends_with(kTemporarySuffix)) return std::nullopt;
  fileName.remove_suffix(kTemporarySuffix.size());
  const std::optional<std::uint32_t> last = TakeLastNumber(fileName);
  // Earlier versions named the file after the writing thread alone.
  const std::optional<std::uint32_t> process = last ? TakeLastNumber(fileName) : std::nullopt;
  // The target's own name comes before the numbers.
  if (!last || fileName.empty() || fileName.ends_with('/')) return std::nullopt;
  return process ? process : last;
}

int RemoveStaleTemporaryFiles(const std::string& folder) {
  int removed = 0;
  // The list is complete before the first removal, so no folder changes while it is being walked.
  for (const ListedFile& file : ListFiles(folder, kTemporarySuffix)) {
    const std::optional<std::uint32_t> owner = TemporaryFileOwner(file.relativePath);
    if (owner && !IsProcessRunning(*owner)) removed += RemoveFile(file.path);
  }
  return removed;
}

Result<Bytes> ReadFile(const std::string& path, std::uint64_t limit) {
  const Result<InputFile> file = InputFile::Open(path);
  if (!file) return file.GetError();
  const std::uint64_t size = file->Size();
  if (size > limit) return Error{"The file is too large: " + path};
  Bytes bytes(size);
  // A file that shrank since its size was taken is an error rather than a short result.
  if (file->ReadAt(0, bytes) != size) return Error{"Could not read " + path};
  return bytes;
}

bool IsMissing(const std::string& path) {
  std::error_code error;
  // Links are followed, so one that points nowhere counts as missing too; a refused access gives
  // another type.
  return fs::status(ToPath(path), error).type() == fs::file_type::not_found;
}

bool RemoveFile(const std::string& path) {
  std::error_code error;
  // False both when the removal fails and when there was nothing to remove. An empty folder is
  // removed as well.
  return fs::remove(ToPath(path), error);
}

std::vector<ListedFile> ListFiles(const std::string& folder, std::string_view extension) {
  std::vector<ListedFile> files;
  std::set<fs::path> entered;
  CollectFiles(ToPath(folder), "", extension, true, entered, files);
  std::ranges::sort(files, LessIgnoreCase, &ListedFile::relativePath);
  return files;
}

std::vector<ListedFile> ListFileNames(const std::string& folder, std::string_view extension) {
  std::vector<ListedFile> files;
  std::set<fs::path> entered;
  CollectFiles(ToPath(folder), "", extension, false, entered, files);
  return files;
}

}  // namespace platform
