#include "support/page_faults.h"

#include <windows.h>
// After windows.h.
#include <psapi.h>

namespace test {

long long ThreadPageFaults() {
  PROCESS_MEMORY_COUNTERS counters{};
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PageFaultCount : 0;
}

}  // namespace test
