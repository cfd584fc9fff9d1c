#include "platform/thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace platform {
namespace {

/// What JACK gives its clients by default: above every ordinary thread, below the sound server.
constexpr int kAudioPriority = 5;
/// Niceness above the process's own, which Linux keeps for each thread: the share of a busy core falls about tenfold at
/// 10 steps.
constexpr int kStreamingNiceSteps = 5, kLoadingNiceSteps = 10;
/// The nicest a thread can be made.
constexpr int kNicest = 19;

void SetScheduling(int policy, int priority) {
  sched_param parameters{};
  parameters.sched_priority = priority;
  pthread_setschedparam(pthread_self(), policy, &parameters);
}

}  // namespace

RealTimePriority::RealTimePriority() {
  sched_param parameters{};
  pthread_getschedparam(pthread_self(), &previousPolicy_, &parameters);
  previousPriority_ = parameters.sched_priority;
  // Refused to users without real-time rights; the thread then runs as it did.
  if (previousPriority_ < kAudioPriority) SetScheduling(SCHED_FIFO, kAudioPriority);
}

RealTimePriority::~RealTimePriority() { SetScheduling(previousPolicy_, previousPriority_); }

void LowerThreadPriority(BackgroundWork work) {
  // Counted from the niceness of the process's first thread, which is the process's own: a program started nicer
  // keeps its background threads below its other threads.
  errno = 0;
  const int process = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  if (errno != 0) return;
  const int steps = work == BackgroundWork::Streaming ? kStreamingNiceSteps : kLoadingNiceSteps;
  const int nice = std::min(kNicest, process + steps);
  const auto thread = static_cast<id_t>(gettid());
  // A thread that is already nicer stays as it is.
  if (getpriority(PRIO_PROCESS, thread) < nice) setpriority(PRIO_PROCESS, thread, nice);
}

unsigned UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
