/*
 * Keeps a run of floats that `calloc` hands out already zeroed, and returns it through `std::free`
 * as that pairing requires.
 */
#include "dsp/large_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kvnode {

void LargeBuffer::Free::operator()(float* items) const { std::free(items); }

void LargeBuffer::Resize(std::size_t count) {
  if (count == count_) return Clear();
  // Goes to 0 before the old memory does, so a failed allocation leaves an empty buffer, not a
  // size without memory.
  count_ = 0;
  items_.reset(count ? static_cast<float*>(std::calloc(count, sizeof(float))) : nullptr);
  if (count && !items_) throw std::bad_alloc();
  count_ = count;
}

void LargeBuffer::Touch(std::size_t from, std::size_t count) {
  // The systems' memory pages are 4 KiB or larger, so a write every 4 KiB reaches each page of the run.
  constexpr std::size_t kPageFloats = 4096 / sizeof(float);
  from = std::min(from, count_);
  count = std::min(count, count_ - from);
  if (count == 0) return;
  volatile float* items = data();
  for (std::size_t index = from; index < from + count; index += kPageFloats) items[index] = items[index];
  // The steps start at `from`, not at a page boundary, so the run's last page can lie beyond the
  // final step.
  items[from + count - 1] = items[from + count - 1];
}

void LargeBuffer::Clear() {
  constexpr std::size_t kRun = 1024;
  static constexpr float kZeros[kRun] = {};
  for (std::size_t start = 0; start < count_; start += kRun) {
    const std::size_t bytes = std::min(kRun, count_ - start) * sizeof(float);
    if (std::memcmp(data() + start, kZeros, bytes) != 0) std::memset(data() + start, 0, bytes);
  }
}

}  // namespace kvnode
