/*
 * Runs a program by fork and exec, with `handle_` as its process id until Wait() has collected it.
 * After that `handle_` is 0, and further signals and waits do nothing.
 */
#include "../child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::string& logPath) {
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  // The parent leaves here, with -1 if the fork failed, which the checks for `handle_ > 0` catch.
  if ((handle_ = fork()) != 0) return;
  prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that crashes leaves nothing running
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
  dup2(log, STDOUT_FILENO);
  dup2(log, STDERR_FILENO);
  execvp(arguments[0], arguments.data());
  _exit(127);
}

ChildProcess::~ChildProcess() {
  Stop();
  // Reached with a live id only if the program outlasted the wait in Stop().
  if (handle_ > 0 && kill(handle_, SIGKILL) == 0) Wait();
}

std::optional<int> ChildProcess::Wait() {
  int status = 0;
  if (handle_ <= 0 || !Eventually([&] { return waitpid(handle_, &status, WNOHANG) != 0; })) return std::nullopt;
  // The system may give a collected id to another process, which must not be signalled.
  handle_ = 0;
  return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

void ChildProcess::Kill() {
  if (handle_ > 0) kill(handle_, SIGKILL);
  Wait();
}

void ChildProcess::Signal(int number) {
  if (handle_ > 0) kill(handle_, number);
}

std::optional<int> ChildProcess::Stop() {
  if (handle_ > 0) kill(handle_, SIGTERM);
  return Wait();
}

}  // namespace test
