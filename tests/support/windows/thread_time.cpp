/*
 * Gives the processor time the calling thread has used, kernel and user together.
 */
#include "support/thread_time.h"

#include <windows.h>

namespace test {

std::chrono::nanoseconds ThreadTime() {
  FILETIME created{}, ended{}, kernel{}, user{};
  GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
  const auto ticks = [](const FILETIME& time) {
    // Widened before the shift: a 32-bit value cannot be shifted by 32.
    return (static_cast<long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  using Ticks = std::chrono::duration<long long, std::ratio<1, 10'000'000>>;  // FILETIME counts 100 ns
  return Ticks(ticks(kernel) + ticks(user));
}

}  // namespace test
