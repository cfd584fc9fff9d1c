#include "dsp/large_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kvnode {

void LargeBuffer::Free::operator()(float* items) const { std::free(items); }

void LargeBuffer::Resize(std::size_t count) {
  if (count == count_) return Clear();
  count_ = 0;
  items_.reset(count ? static_cast<float*>(std::calloc(count, sizeof(float))) : nullptr);
  if (count && !items_) throw std::bad_alloc();
  count_ = count;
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
