/*
 * Wraps an unnamed POSIX semaphore that starts at zero, so Acquire blocks until Release has
 * posted.
 */
#include "platform/semaphore.h"

#include <semaphore.h>

#include <cerrno>

namespace platform {

struct Semaphore::Native {
  sem_t semaphore;
};

Semaphore::Semaphore() : native_(std::make_unique<Native>()) { sem_init(&native_->semaphore, 0, 0); }

Semaphore::~Semaphore() { sem_destroy(&native_->semaphore); }

// Each post lets one waiting Acquire through.
void Semaphore::Release(int count) {
  for (int i = 0; i < count; ++i) sem_post(&native_->semaphore);
}

void Semaphore::Acquire() {
  while (sem_wait(&native_->semaphore) != 0 && errno == EINTR) continue;
}

}  // namespace platform
