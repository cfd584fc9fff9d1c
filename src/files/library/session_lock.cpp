/*
 * Marks a running process with a file that carries its process id in its name and takes that file
 * away at an orderly end. The scan treats a file whose process no longer runs as the trace of a
 * crash. The crash notice is a text of its own, read once and then deleted.
 */
#include "files/library/session_lock.h"

#include "base/number_text.h"
#include "base/product.h"
#include "files/library/user_data_folder.h"
#include "platform/files.h"
#include "platform/processes.h"

namespace {

constexpr std::string_view kPrefix = "kv_", kSuffix = ".lock";
constexpr std::size_t kLargestNotice = 1 << 16;

std::string SessionsFolder() { return UserDataPath("Sessions"); }

std::optional<int> OwnerOfLock(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  // "kv_412.lock" has 11 characters; less 3 in front and 5 behind, "412" is left. The prefix and
  // suffix cannot overlap, so the length does not go below zero.
  return ParseInt(name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size()));
}

}  // namespace

SessionLock::SessionLock() {
  // Once a process, before this one saves anything.
  if (const std::string folder = GetUserDataFolder(); !folder.empty()) platform::RemoveStaleTemporaryFiles(folder);
  if (!EnsureFolder(SessionsFolder())) return;
  const std::string name = std::string(kPrefix) + std::to_string(platform::CurrentProcessId()) + std::string(kSuffix);
  const std::string path = JoinPath(SessionsFolder(), name);
  if (platform::WriteFileSafely(path, AsBytes(std::string(product::kVersion) + "\n"))) path_ = path;
}

SessionLock::~SessionLock() { platform::RemoveFile(path_); }

bool ScanStaleSessionLocks() {
  bool found = false;
  for (const platform::ListedFile& file : platform::ListFiles(SessionsFolder(), kSuffix)) {
    const std::optional<int> owner = OwnerOfLock(file.relativePath);
    // `|=` does not short-circuit, so the stale files after the first are removed as well.
    if (owner && !platform::IsProcessRunning(*owner)) found |= platform::RemoveFile(file.path);
  }
  return found;
}

std::string CrashReportPath() { return UserDataPath("crash_last.txt"); }

std::string CrashInfoFromNotice(ByteSpan notice) {
  return std::string(AsText(notice.first(std::min(notice.size(), kLargestNotice))));
}

// A notice is one line. A file larger than any notice was written by something else, and goes unreported.
std::string ReadLastCrashInfo() {
  const Result<Bytes> notice = platform::ReadFile(CrashReportPath(), kLargestNotice);
  // Also done after a failed read, so that an oversized file does not stay for the next start.
  platform::RemoveFile(CrashReportPath());
  return notice ? CrashInfoFromNotice(*notice) : "";
}
