#include "platform/thread_priority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace {

int NiceOf(pid_t thread) { return getpriority(PRIO_PROCESS, static_cast<id_t>(thread)); }

// Only the thread that loads gives way: were the process lowered, the audio thread would go down with it.
TEST(ThreadPriority, ABackgroundThreadGivesWayAndTheOthersKeepTheirs) {
  const int before = NiceOf(gettid());
  if (before > 0) GTEST_SKIP() << "the process was started below ordinary threads, at niceness " << before;
  for (const auto work : {platform::BackgroundWork::Streaming, platform::BackgroundWork::Loading}) {
    int lowered = 0, again = 0;
    std::thread([&] {
      platform::LowerThreadPriority(work);
      lowered = NiceOf(gettid());
      platform::LowerThreadPriority(work);
      again = NiceOf(gettid());
    }).join();
    EXPECT_GT(lowered, before);
    EXPECT_EQ(again, lowered);  // no lower each time it is asked
  }
  EXPECT_EQ(NiceOf(gettid()), before);
  EXPECT_EQ(NiceOf(getpid()), before);
}

}  // namespace
