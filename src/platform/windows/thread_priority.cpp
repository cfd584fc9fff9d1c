#include "platform/thread_priority.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <thread>

// Needs the types of windows.h.
#include <avrt.h>

namespace platform {

RealTimePriority::RealTimePriority() : previousPriority_(GetThreadPriority(GetCurrentThread())) {
  DWORD taskIndex = 0;
  task_ = AvSetMmThreadCharacteristicsW(L"Pro Audio", &taskIndex);
  if (!task_) SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
}

RealTimePriority::~RealTimePriority() {
  if (task_) {
    AvRevertMmThreadCharacteristics(task_);
  } else {
    SetThreadPriority(GetCurrentThread(), previousPriority_);
  }
}

// The audio thread runs above normal priority, so a streaming thread stays normal: a thread below it waits for every
// busy ordinary thread of the machine.
void LowerThreadPriority(BackgroundWork work) {
  if (work == BackgroundWork::Loading) SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

// The mask covers the cores of the process's processor group, which is all of them below 65.
unsigned UsableCores() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
