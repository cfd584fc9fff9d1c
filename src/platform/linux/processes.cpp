#include "platform/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/files.h"

namespace platform {
namespace {

/// Through `setsid --fork` the opener is no child of the host's, which would have to wait for it.
bool StartOpener(const std::string& target) {
  const char* arguments[] = {"setsid", "--fork", "xdg-open", target.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t child;
  const bool started =
      posix_spawnp(&child, arguments[0], &actions, nullptr, const_cast<char**>(arguments), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (started) waitpid(child, nullptr, 0);
  return started;
}

}  // namespace

std::uint32_t CurrentProcessId() { return getpid(); }
std::uint32_t CurrentThreadId() { return gettid(); }

bool IsProcessRunning(std::uint32_t id) { return static_cast<pid_t>(id) > 0 && (kill(id, 0) == 0 || errno == EPERM); }

CrossProcessLock::CrossProcessLock(const std::string&, const std::string& folder, std::chrono::milliseconds patience)
    : handle_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!(held_ = flock(handle_, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CrossProcessLock::~CrossProcessLock() {
  if (held_) flock(handle_, LOCK_UN);
  if (handle_ >= 0) close(handle_);
}

bool OpenAddress(const std::string& address) { return IsOpenableAddress(address) && StartOpener(address); }

bool OpenDocument(const std::string& path) { return path.starts_with('/') && StartOpener(path); }

bool RevealFile(const std::string& path) {
  return path.starts_with('/') && StartOpener(FromPath(ToPath(path).parent_path()));
}

}  // namespace platform
