/*
 * Writes a one-line crash notice from a signal handler, with its state in globals because a
 * handler is passed no object of ours. The first holder stores the path and swaps in the handler,
 * keeping the earlier ones; a crash fills in the line, writes it and hands the signal back to
 * them. The mutex guards holders against each other, while the handler takes no lock.
 */
#include "platform/crash_notice.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <mutex>

namespace platform {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

char gPath[PATH_MAX];
struct sigaction gPrevious[std::size(kCrashSignals)];
std::mutex gMutex;
int gHolders = 0;

void RestorePreviousHandlers() {
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &gPrevious[i], nullptr);
}

// No formatting function may be called from a signal handler.
void WriteHex(char* digits, int count, std::uintptr_t value) {
  // Fills from the last digit to the first: signal 11 in 8 digits gives "0000000B".
  for (int i = count; i-- > 0; value >>= 4) digits[i] = "0123456789ABCDEF"[value & 0xF];
}

void CrashNoticeFilter(int signal, siginfo_t* info, void*) {
  char line[] = "Exception 0x00000000 at 0000000000000000 (Ostralune standalone)\r\n";
  WriteHex(line + sizeof "Exception 0x" - 1, 8, signal);
  WriteHex(line + sizeof "Exception 0x00000000 at " - 1, 16, reinterpret_cast<std::uintptr_t>(info->si_addr));
  if (const int file = open(gPath, O_WRONLY | O_CREAT | O_TRUNC, 0666); file >= 0) {
    [[maybe_unused]] const ssize_t written = write(file, line, sizeof line - 1);
    close(file);
  }
  RestorePreviousHandlers();
  // The signal is blocked while its own handler runs, so this one arrives after the return, at the
  // handler just restored.
  raise(signal);
}

}  // namespace

CrashNotice::CrashNotice(const std::string& path) {
  const std::lock_guard lock(gMutex);
  if (gHolders++ > 0) return;
  // The path must be in place before the handlers are. `copy` returns the length, which is where
  // the ending zero goes; an overlong path leaves an empty text, which `open` refuses.
  gPath[path.size() < sizeof gPath ? path.copy(gPath, path.size()) : 0] = '\0';
  struct sigaction action = {};
  action.sa_sigaction = CrashNoticeFilter;
  action.sa_flags = SA_SIGINFO;
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &action, &gPrevious[i]);
}

CrashNotice::~CrashNotice() {
  const std::lock_guard lock(gMutex);
  if (--gHolders > 0) return;
  // A handler that came after ours stays in place.
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    struct sigaction current = {};
    sigaction(kCrashSignals[i], nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == CrashNoticeFilter)
      sigaction(kCrashSignals[i], &gPrevious[i], nullptr);
  }
}

}  // namespace platform
