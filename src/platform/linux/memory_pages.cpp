#include "platform/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace platform {

void GiveBackPages(void* data, std::size_t bytes) {
  // Some hundreds of pages at a time: each step keeps the map's lock for a fraction of a millisecond.
  constexpr std::uintptr_t kStep = std::uintptr_t{1} << 20;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  std::uintptr_t at = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + bytes) / page * page;
  for (; at < end; at += kStep) madvise(reinterpret_cast<void*>(at), std::min(kStep, end - at), MADV_DONTNEED);
}

}  // namespace platform
