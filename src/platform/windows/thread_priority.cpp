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

}  // namespace platform
