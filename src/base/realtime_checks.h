#pragma once

// Marks for the real-time sanitizer, which stops the program when code marked `OSTRALUNE_NONBLOCKING`, or anything it
// calls, allocates, frees, locks, waits, sleeps or touches a file. In other builds the marks are nothing.

#if defined(__has_feature)
#if __has_feature(realtime_sanitizer)
#define OSTRALUNE_REALTIME_CHECKS 1
#endif
#endif

#ifdef OSTRALUNE_REALTIME_CHECKS
#include <sanitizer/rtsan_interface.h>

#define OSTRALUNE_NONBLOCKING [[clang::nonblocking]]
/// Allows, for the rest of the scope, one of the few things that the audio thread may do that would block elsewhere;
/// `what` says which.
#define OSTRALUNE_MAY_BLOCK(what) const __rtsan::ScopedDisabler realtimeAllowance_
#else
#define OSTRALUNE_NONBLOCKING
#define OSTRALUNE_MAY_BLOCK(what)
#endif

#include <mutex>

/// A lock that the audio thread may take: it never waits, and letting go, which may wake a thread that waits for the
/// lock, is allowed.
template <class Mutex>
class AudioTryLock {
 public:
  explicit AudioTryLock(Mutex& mutex) : lock_(mutex, std::try_to_lock) {}
  ~AudioTryLock() {
    if (!lock_) return;
    OSTRALUNE_MAY_BLOCK("unlocking after a try-lock");
    lock_.unlock();
  }
  AudioTryLock(const AudioTryLock&) = delete;
  AudioTryLock& operator=(const AudioTryLock&) = delete;

  explicit operator bool() const { return lock_.owns_lock(); }

 private:
  std::unique_lock<Mutex> lock_;
};
