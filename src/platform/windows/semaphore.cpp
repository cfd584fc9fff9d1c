/*
 * Wraps a system semaphore that starts at 0, so Acquire blocks until a Release has supplied a
 * count.
 */
#include "platform/semaphore.h"

#include <windows.h>

namespace platform {

struct Semaphore::Native {
  HANDLE handle = CreateSemaphoreW(nullptr, 0, MAXLONG, nullptr);
};

Semaphore::Semaphore() : native_(std::make_unique<Native>()) {}

Semaphore::~Semaphore() {
  if (native_->handle) CloseHandle(native_->handle);
}

void Semaphore::Release(int count) {
  // ReleaseSemaphore rejects counts below 1.
  if (count > 0) ReleaseSemaphore(native_->handle, count, nullptr);
}

void Semaphore::Acquire() { WaitForSingleObject(native_->handle, INFINITE); }

}  // namespace platform
