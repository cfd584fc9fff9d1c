#include "platform/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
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

/// A process that has ended stays, until its parent collects it, a zombie that still takes signals.
bool IsZombie(pid_t id) {
  const int file = open(("/proc/" + std::to_string(id) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  char buffer[512];
  const ssize_t count = read(file, buffer, sizeof buffer - 1);
  close(file);
  if (count <= 0) return false;
  // "<id> (<name>) <state> ...": the name may hold spaces and parentheses of its own.
  const std::string_view stat(buffer, static_cast<std::size_t>(count));
  const std::size_t nameEnd = stat.rfind(')');
  return nameEnd != stat.npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] == 'Z';
}

}  // namespace

std::uint32_t CurrentProcessId() { return getpid(); }
std::uint32_t CurrentThreadId() { return gettid(); }

bool IsProcessRunning(std::uint32_t id) {
  const auto process = static_cast<pid_t>(id);
  return process > 0 && (kill(process, 0) == 0 || errno == EPERM) && !IsZombie(process);
}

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

// The opener has no way to select a file, so the file manager opens at its folder.
bool RevealFile(const std::string& path) {
  return path.starts_with('/') && StartOpener(FromPath(ToPath(path).parent_path()));
}

}  // namespace platform
