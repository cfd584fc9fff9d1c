#pragma once

#include <csignal>

#ifdef _WIN32
#include <windows.h>
#endif

namespace test {

#ifdef _WIN32
/// Runs the process's crash filter as a crash would.
inline void Crash() {
  if (const auto filter = SetUnhandledExceptionFilter(nullptr); SetUnhandledExceptionFilter(filter), filter)
    filter(nullptr);
}
/// Counts the crashes that reach it, and is put back in place afterwards.
struct EarlierHandler {
  static LONG WINAPI Count(EXCEPTION_POINTERS*) { return ++calls; }
  ~EarlierHandler() { SetUnhandledExceptionFilter(before); }
  LPTOP_LEVEL_EXCEPTION_FILTER before = SetUnhandledExceptionFilter(Count);
  static inline int calls = 0;
};
#else
inline void Crash() { std::raise(SIGILL); }
struct EarlierHandler {
  ~EarlierHandler() { std::signal(SIGILL, before); }
  void (*before)(int) = std::signal(SIGILL, [](int) { calls = calls + 1; });
  static inline volatile std::sig_atomic_t calls = 0;
};
#endif

}  // namespace test
