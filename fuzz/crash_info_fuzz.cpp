#include "files/library/bug_report.h"
#include "files/library/session_lock.h"
#include "fuzz_input.h"

// The notice that a crash left, which the next start reads and puts into a bug report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool embedded = false;
  (void)BugReportText({.lastCrash = CrashInfoFromNotice(fuzz::Bytes(data, size))}, embedded);
  return 0;
}
