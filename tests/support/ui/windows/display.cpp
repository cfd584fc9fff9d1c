/*
 * Answers questions about the display and the process through Win32. A usage figure that the
 * system fails to give keeps its initial value.
 */
#include "support/ui/display.h"

#include <windows.h>
// After windows.h.
#include <psapi.h>

namespace test {

// Needs a current OpenGL context: without one the result is null.
void* GlFunction(const char* name) { return reinterpret_cast<void*>(wglGetProcAddress(name)); }

// The desktop is always there.
void HoldDisplay() {}

std::pair<int, int> WorkAreaSize() {
  RECT work = {};
  // The primary monitor without the taskbar.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return {static_cast<int>(work.right - work.left), static_cast<int>(work.bottom - work.top)};
}

ProcessUsage MeasureProcessUsage() {
  ProcessUsage usage;
  PROCESS_MEMORY_COUNTERS counters{};
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    usage.residentBytes = static_cast<long long>(counters.WorkingSetSize);
  DWORD handles = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &handles)) usage.handles = static_cast<int>(handles);
  return usage;
}

long long PageFaults() {
  PROCESS_MEMORY_COUNTERS counters{};
  // Counts the whole process since its start, so callers compare two readings; a failed reading
  // gives 0.
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PageFaultCount : 0;
}

}  // namespace test
