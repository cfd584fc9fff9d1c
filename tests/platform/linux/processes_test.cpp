#include "platform/processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

// A process that was killed but whose parent has not yet collected it has ended: its session counts as ended, so that
// a start soon after a kill still asks about the crash.
TEST(Processes, AProcessThatWasKilledHasEndedBeforeItsParentCollectsIt) {
  EXPECT_TRUE(IsProcessRunning(CurrentProcessId()));
  const pid_t child = fork();
  if (child == 0) {
    pause();
    _exit(0);
  }
  ASSERT_GT(child, 0);
  EXPECT_TRUE(IsProcessRunning(child));
  ASSERT_EQ(kill(child, SIGKILL), 0);
  // Waits until it has ended, without collecting it.
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, child, &info, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(IsProcessRunning(child));
  EXPECT_EQ(waitpid(child, nullptr, 0), child);
}

}  // namespace
}  // namespace platform
