/*
 * Reads the calling thread's CPU clock and joins its seconds and nanoseconds.
 */
#include "support/thread_time.h"

#include <time.h>

namespace test {

std::chrono::nanoseconds ThreadTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace test
