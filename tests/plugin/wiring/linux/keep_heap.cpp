// These tests make thousands of instances, one after the other. Keeping the memory of one for the next saves most of
// their time, which would go into page faults.

#include <malloc.h>

namespace {

constexpr int kKeptBytes = 1 << 30;

[[maybe_unused]] const bool kHeapIsKept = mallopt(M_MMAP_MAX, 0) && mallopt(M_TRIM_THRESHOLD, kKeptBytes);

}  // namespace
