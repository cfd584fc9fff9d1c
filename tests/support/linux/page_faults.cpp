#include "support/page_faults.h"

#include <sys/resource.h>

namespace test {

long long ThreadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

}  // namespace test
