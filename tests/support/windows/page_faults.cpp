/*
 * Reads the page fault count, which is the whole process's and so includes other threads' faults,
 * and probes whether it moves at all.
 */
#include "support/page_faults.h"

#include <windows.h>
// After windows.h.
#include <psapi.h>

#include <cstddef>

namespace test {

long long ThreadPageFaults() {
  PROCESS_MEMORY_COUNTERS counters{};
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PageFaultCount : 0;
}

bool PageFaultsCounted() {
  constexpr size_t kPages = 16, kPage = 4096;
  void* memory = VirtualAlloc(nullptr, kPages * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!memory) return false;
  const long long before = ThreadPageFaults();
  // Fresh pages get their memory at the first write, so each write should fault; volatile keeps
  // the writes.
  for (size_t i = 0; i < kPages; ++i) static_cast<volatile char*>(memory)[i * kPage] = 1;
  const bool counted = ThreadPageFaults() > before;
  VirtualFree(memory, 0, MEM_RELEASE);
  return counted;
}

}  // namespace test
