/*
 * Reads and replaces files over POSIX calls. Reading opens a handle, checks on that same handle
 * that it is a regular file, and then reads at given offsets; writing goes through a temporary
 * file that takes the target's name only once its contents are flushed. Failures are described
 * from `errno`, so the message has to be made before another call can change it.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace platform {
namespace {

Error LastError(const std::string& what) { return {what + ": " + std::generic_category().message(errno)}; }

bool WriteAll(int file, ByteSpan bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(file, bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) return false;
    // A write may take only a part: after 4096 of 10000 bytes, 5904 remain for the next round.
    if (written > 0) bytes = bytes.subspan(written);
  }
  return true;
}

/// A rename is only lasting once the folder that holds the name is on the disk.
void SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "a.wav" gives ".", "/a.wav" gives "/" and "/b/a.wav" gives "/b".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  fsync(handle);
  close(handle);
}

}  // namespace

std::filesystem::path ToPath(std::string_view path) { return path; }
std::string FromPath(const std::filesystem::path& path) { return path.string(); }

Result<InputFile> InputFile::Open(const std::string& path) {
  // Without O_NONBLOCK, opening a pipe would wait for a writer.
  InputFile file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status;
  // `file` already owns the handle, so each early return from here on closes it.
  if (file.handle_ == kClosed && errno == ENOENT) return Error{std::string(kMissingFile) + path};
  if (file.handle_ == kClosed || fstat(file.handle_, &status) != 0) return LastError("Could not open " + path);
  if (S_ISDIR(status.st_mode)) return Error{std::string(kFolderNotFile) + path};
  if (!S_ISREG(status.st_mode)) return Error{std::string(kDeviceNotFile) + path};
  return file;
}

InputFile::~InputFile() {
  if (handle_ != kClosed) close(handle_);
}

std::uint64_t InputFile::Size() const {
  struct stat status;
  return fstat(handle_, &status) == 0 ? status.st_size : 0;
}

std::size_t InputFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> target) const {
  std::size_t total = 0;
  while (total < target.size()) {
    // `pread` leaves the handle's own offset alone, which is what lets several threads share it.
    const ssize_t count = pread(handle_, target.data() + total, target.size() - total, offset + total);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    total += count;
  }
  return total;
}

Outcome WriteFileSafely(const std::string& path, ByteSpan bytes) {
  // The ids of process and thread keep two writers of one file out of each other's way.
  const std::string temporary = TemporaryPathFor(path);
  const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (file < 0) return LastError("Could not write " + path);
  // Flushed before the rename; otherwise a power failure could leave the new name on a file
  // without its contents.
  const bool written = WriteAll(file, bytes) && fsync(file) == 0;
  // `close` stands first so that it runs even after a failed write.
  if (close(file) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0) {
    SyncFolderOf(path);
    return {};
  }
  // Taken before `unlink`, which may set `errno` anew.
  const Error error = LastError("Could not write " + path);
  unlink(temporary.c_str());
  return error;
}

std::vector<std::string> DriveRoots() { return {"/"}; }

bool PathsFoldCase() { return false; }

}  // namespace platform
