#include "support/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace test {

int ThreadsBelowTheCaller() {
  const pid_t caller = gettid();
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(caller));
  int below = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const pid_t thread = static_cast<pid_t>(std::atoi(task.path().filename().c_str()));
    // A thread that has ended meanwhile reads as -1 with an error, which counts as no lower.
    if (thread != caller && getpriority(PRIO_PROCESS, static_cast<id_t>(thread)) > nice) ++below;
  }
  return below;
}

}  // namespace test
