#include "support/ui/display.h"

#include <windows.h>
// After windows.h.
#include <psapi.h>

namespace test {

// The desktop is always there.
void HoldDisplay() {}

ProcessUsage MeasureProcessUsage() {
  ProcessUsage usage;
  PROCESS_MEMORY_COUNTERS counters{};
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    usage.residentBytes = static_cast<long long>(counters.WorkingSetSize);
  DWORD handles = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &handles)) usage.handles = static_cast<int>(handles);
  return usage;
}

}  // namespace test
