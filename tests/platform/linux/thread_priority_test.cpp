#include "platform/thread_priority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

/// The nicest a thread can be made: below a thread there, nothing can be put.
constexpr int kNicest = 19;

int NiceOf(pid_t thread) { return getpriority(PRIO_PROCESS, static_cast<id_t>(thread)); }

/// Starts the calling process, which must be a process of one thread, at `start`, lowers a thread for each work and
/// ends the process with 0 when each went below the process and the process's own thread kept its place.
[[noreturn]] void LowerInAProcessStartedAt(int start) {
  setpriority(PRIO_PROCESS, static_cast<id_t>(getpid()), start);
  bool held = NiceOf(gettid()) == start;
  int streaming = 0, loading = 0;
  for (const auto work : {platform::BackgroundWork::Streaming, platform::BackgroundWork::Loading}) {
    int lowered = 0, again = 0;
    std::thread([&] {
      platform::LowerThreadPriority(work);
      lowered = NiceOf(gettid());
      platform::LowerThreadPriority(work);
      again = NiceOf(gettid());
    }).join();
    (work == platform::BackgroundWork::Streaming ? streaming : loading) = lowered;
    held = held && lowered > start && again == lowered;  // and no lower each time it is asked
  }
  held = held && streaming <= loading && NiceOf(gettid()) == start && NiceOf(getpid()) == start;
  std::fprintf(stderr, "started at %d: streaming at %d, loading at %d, the process at %d\n", start, streaming, loading,
               NiceOf(getpid()));
  std::exit(held ? 0 : 1);
}

// Only the thread that loads gives way, counted from where the process started: were the process lowered, the audio
// thread would go down with it; were the niceness a fixed one, a program started nicer would load at its window's.
TEST(ThreadPriority, ABackgroundThreadGivesWayBelowTheProcessAndTheOthersKeepTheirs) {
  const int before = NiceOf(gettid());
  for (const int start : {before, 5, 10, 15, kNicest - 1}) {
    // No process can be made less nice without the right to, and none can go below the nicest.
    if (start < before || start >= kNicest) continue;
    EXPECT_EXIT(LowerInAProcessStartedAt(start), testing::ExitedWithCode(0), "") << "started at " << start;
  }
}

}  // namespace
