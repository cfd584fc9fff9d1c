#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test {

/// Another program, which is killed if it still runs at the end of the scope.
class ChildProcess {
 public:
  /// On Linux what it prints goes to the file `logPath`.
  ChildProcess(const std::vector<std::string>& command, const std::string& logPath);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  /// Its exit code; nothing when it does not end in time, or is killed.
  std::optional<int> Wait();
  /// Linux only: asks it to end, and waits.
  std::optional<int> Stop();
  /// Linux only: ends it at once, as a crash would, and waits until it is gone.
  void Kill();
  /// Linux only: sends it that signal.
  void Signal(int number);

 private:
  std::intptr_t handle_ = 0;
};

/// Polls, with patience enough for a busy machine.
bool Eventually(const std::function<bool()>& condition);

}  // namespace test
