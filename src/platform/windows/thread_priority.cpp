#include "platform/thread_priority.h"

#include <windows.h>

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

}  // namespace platform
