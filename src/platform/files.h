#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/bytes.h"
#include "base/result.h"

// Paths are UTF-8 texts on every system. None of this is for the audio thread.
namespace platform {

/// For `std::filesystem`, which would take a plain string to be in the system's code page.
std::filesystem::path ToPath(std::string_view path);
std::string FromPath(const std::filesystem::path& path);

/// What `InputFile::Open` says, followed by the path, of a path that is not there, is a folder, or is a device or
/// pipe that could be read without end.
inline constexpr std::string_view kMissingFile = "The file is missing: ";
inline constexpr std::string_view kFolderNotFile = "This is a folder, not a file: ";
inline constexpr std::string_view kDeviceNotFile = "This is a device or a pipe, not a file: ";

/// A regular file that is open for reading. Others may still replace or delete it.
class InputFile {
 public:
  static Result<InputFile> Open(const std::string& path);
  InputFile(InputFile&& other) noexcept : handle_(std::exchange(other.handle_, kClosed)) {}
  InputFile& operator=(InputFile&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~InputFile();

  // Any number of threads at once.
  std::uint64_t Size() const;
  /// The number of bytes read: fewer than asked for at the end of the file or after an error.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> target) const;

 private:
  static constexpr std::intptr_t kClosed = -1;

  explicit InputFile(std::intptr_t handle) : handle_(handle) {}

  std::intptr_t handle_;
};

inline constexpr std::uint64_t kDefaultReadLimit = std::uint64_t{1} << 31;

/// The whole file. One that is larger than `limit` bytes is an error.
Result<Bytes> ReadFile(const std::string& path, std::uint64_t limit = kDefaultReadLimit);

/// Writes to a ".tmp" file beside the target, flushes it to the disk, renames it and flushes the folder. Whatever goes
/// wrong, and whenever the process dies or the power fails, the target is either the old file or the new one.
Outcome WriteFileSafely(const std::string& path, ByteSpan bytes);

/// The temporary file that `WriteFileSafely` writes first: "<path>.<process id>.<thread id>.tmp".
std::string TemporaryPathFor(const std::string& path);
/// The process that wrote a temporary file of that naming, or the thread for the "<path>.<thread id>.tmp" of earlier
/// versions; nothing for any other name.
std::optional<std::uint32_t> TemporaryFileOwner(std::string_view fileName);
/// Removes the temporary files at any depth below a folder whose writing process has ended, as a save that was killed
/// leaves them. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& folder);

/// True when nothing has this path, as against something that cannot be reached or read.
bool IsMissing(const std::string& path);
bool RemoveFile(const std::string& path);

struct ListedFile {
  std::string path;
  std::string relativePath;  ///< Below the listed folder, with '/' between its names.
  std::uint64_t size;
  std::int64_t modified;  ///< On the file system's own clock: only good for noticing a change.
};

/// The files at any depth below a folder whose names end in `extension`, in any letter case, sorted by relative path.
/// What cannot be read is passed over.
std::vector<ListedFile> ListFiles(const std::string& folder, std::string_view extension);
/// The same with neither size nor time (both 0), in no order: it asks the file system for nothing but the folders'
/// names, several times quicker over thousands of files.
std::vector<ListedFile> ListFileNames(const std::string& folder, std::string_view extension);

/// The roots that hold every file: the drives that exist on Windows, "/" elsewhere.
std::vector<std::string> DriveRoots();
/// Whether the file system takes two names that differ only in letter case, or in the kind of slash, for one file.
bool PathsFoldCase();

}  // namespace platform
