/*
 * Reads files at given offsets, replaces files as a whole and lists the drives. `InputFile` owns a
 * handle from `Open` until its destructor. `WriteFileSafely` fills a temporary file and only then
 * moves it over the target, so a failed write leaves the old content in place. Failures are turned
 * into text by `LastError`, which reads the thread's last error code and so has to run before
 * other system calls change it.
 */
#include "platform/files.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// The system calls count bytes in 32 bits, so larger blocks go in pieces: 2.5 GiB takes transfers
// of 1, 1 and 0.5 GiB.
constexpr std::size_t kLargestTransfer = 1 << 30;

Error LastError(const std::string& what) {
  wchar_t cause[256] = {};
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, cause,
                 std::size(cause), nullptr);
  return {what + ": " + std::string(Trim(FromWide(cause)))};
}

bool WriteAll(HANDLE file, ByteSpan bytes) {
  for (DWORD written = 0; !bytes.empty(); bytes = bytes.subspan(written)) {
    if (!WriteFile(file, bytes.data(), std::min(bytes.size(), kLargestTransfer), &written, nullptr)) return false;
  }
  return true;
}

/// A virus scanner or an indexer often holds a file for a moment just after it was written.
bool MoveOver(const std::wstring& source, const std::wstring& target) {
  constexpr int kAttempts = 10, kPauseMs = 15;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    // No pause follows the last attempt, so the move's error code is still there for `LastError`.
    // Ten attempts make nine pauses, 135 ms in all.
    if (attempt == kAttempts) return false;
    Sleep(kPauseMs);
  }
}

}  // namespace

std::filesystem::path ToPath(std::string_view path) { return ToWide(path); }
std::string FromPath(const std::filesystem::path& path) { return FromWide(path.native()); }

Result<InputFile> InputFile::Open(const std::string& path) {
  const HANDLE handle =
      CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Error{std::string(kMissingFile) + path};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Error{std::string(kFolderNotFile) + path};
    return LastError("Could not open " + path);
  }
  InputFile file(reinterpret_cast<std::intptr_t>(handle));
  // Names such as NUL open like files but are devices. `file` already owns the handle here, so
  // returning the error closes it.
  if (GetFileType(handle) != FILE_TYPE_DISK) return Error{std::string(kDeviceNotFile) + path};
  return file;
}

InputFile::~InputFile() {
  if (handle_ != kClosed) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// Gives 0 for a failed query as well as for an empty file.
std::uint64_t InputFile::Size() const {
  LARGE_INTEGER size;
  return GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &size) ? size.QuadPart : 0;
}

std::size_t InputFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> target) const {
  std::size_t total = 0;
  for (DWORD count = 0; total < target.size(); total += count) {
    OVERLAPPED position = {};
    // Each read carries its own position, split into two halves: an offset of 5 GiB is 1 in the
    // high half and 0x40000000 in the low one.
    position.Offset = static_cast<DWORD>(offset + total);
    position.OffsetHigh = static_cast<DWORD>((offset + total) >> 32);
    const DWORD wanted = std::min(target.size() - total, kLargestTransfer);
    // At the end of the file the read fails or brings nothing. Stopping on both keeps the loop
    // finite, and the caller sees a total smaller than the target.
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), target.data() + total, wanted, &count, &position) || !count)
      break;
  }
  return total;
}

Outcome WriteFileSafely(const std::string& path, ByteSpan bytes) {
  // The ids of process and thread keep two writers of one file out of each other's way.
  const std::wstring temporary = ToWide(TemporaryPathFor(path));
  const HANDLE file =
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError("Could not write " + path);
  const bool written = WriteAll(file, bytes) && FlushFileBuffers(file);
  // Closing comes first, so it happens even after a failed write, and because the file was opened
  // without sharing and couldn't be moved while open.
  if (CloseHandle(file) && written && MoveOver(temporary, ToWide(path))) return {};
  const Error error = LastError("Could not write " + path);
  DeleteFileW(temporary.c_str());
  return error;
}

std::vector<std::string> DriveRoots() {
  std::vector<std::string> roots;
  const DWORD drives = GetLogicalDrives();
  // Bit 0 stands for A, so a mask of 0b1100 gives "C:\" and "D:\".
  for (int letter = 0; letter < 26; ++letter)
    if (drives & (1u << letter)) roots.push_back(std::string(1, static_cast<char>('A' + letter)) + ":\\");
  return roots;
}

bool PathsFoldCase() { return true; }

}  // namespace platform
