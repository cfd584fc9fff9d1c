/*
 * Counts the threads of this process that run at a lower priority than the calling thread, from a
 * system snapshot.
 */
#include "support/thread_priority.h"

// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

namespace test {

int ThreadsBelowTheCaller() {
  const DWORD process = GetCurrentProcessId(), caller = GetCurrentThreadId();
  const int priority = GetThreadPriority(GetCurrentThread());
  // This snapshot takes in the threads of every process, whatever id is passed, so the loop
  // filters by owner. A failed one gives 0, as when none is below.
  const HANDLE threads = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (threads == INVALID_HANDLE_VALUE) return 0;
  int below = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(threads, &entry); more; more = Thread32Next(threads, &entry)) {
    if (entry.th32OwnerProcessID != process || entry.th32ThreadID == caller) continue;
    // A thread that ended since the snapshot may not open; it is not counted.
    if (const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID)) {
      const int other = GetThreadPriority(thread);
      if (other != THREAD_PRIORITY_ERROR_RETURN && other < priority) ++below;
      CloseHandle(thread);
    }
  }
  CloseHandle(threads);
  return below;
}

}  // namespace test
