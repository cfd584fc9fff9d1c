/*
 * Counts page faults of the calling thread and probes, by causing some, whether the counter moves.
 */
#include "support/page_faults.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstddef>

namespace test {

long long ThreadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

bool PageFaultsCounted() {
  constexpr size_t kPages = 16, kPage = 4096;
  void* memory = mmap(nullptr, kPages * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  const long long before = ThreadPageFaults();
  // Anonymous pages get memory at first touch; volatile keeps the compiler from dropping writes
  // that nothing reads.
  for (size_t i = 0; i < kPages; ++i) static_cast<volatile char*>(memory)[i * kPage] = 1;
  const bool counted = ThreadPageFaults() > before;
  munmap(memory, kPages * kPage);
  return counted;
}

}  // namespace test
