/*
 * Collects pointers in a mutex-guarded list that is itself never destroyed, even at exit.
 */
#include "app/kept_for_good.h"

#include <mutex>
#include <vector>

namespace app {

void KeepForGood(const void* object) {
  if (!object) return;
  static std::mutex lock;
  static auto* kept = new std::vector<const void*>;
  const std::lock_guard hold(lock);
  kept->push_back(object);
}

}  // namespace app
