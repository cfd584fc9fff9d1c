#include "platform/thread_priority.h"

#include <pthread.h>
#include <sched.h>

namespace platform {
namespace {

/// What JACK gives its clients by default: above every ordinary thread, below the sound server.
constexpr int kAudioPriority = 5;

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

}  // namespace platform
