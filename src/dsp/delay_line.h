#pragma once

#include <algorithm>
#include <bit>

#include "dsp/large_buffer.h"
#include "dsp/scalar.h"

namespace kvnode {

/// A ring of past samples. Delays count back from the latest write, which is delay 0; no delay reads outside the ring.
class DelayLine {
 public:
  // Set-up thread.
  void Prepare(int maxDelay) {
    constexpr unsigned kInterpolationRoom = 4;
    ring_.Resize(std::bit_ceil(static_cast<unsigned>(std::max(maxDelay, 0)) + kInterpolationRoom));
    mask_ = static_cast<unsigned>(ring_.size() - 1);
    written_ = 0;
  }

  // Audio thread.
  /// Costs no more than what was written since the last reset.
  void Reset() {
    std::fill_n(ring_.data(), std::min(written_, ring_.size()), 0.0f);
    written_ = 0;
  }
  void Write(float x) { ring_[written_++ & mask_] = x; }
  void Write(const float* samples, int count) {
    // Of a run longer than the ring, only its end stays.
    if (const auto size = static_cast<int>(ring_.size()); count > size) {
      written_ += static_cast<std::size_t>(count - size);
      samples += count - size;
      count = size;
    }
    while (count > 0) {
      const std::size_t start = written_ & mask_, run = std::min<std::size_t>(count, ring_.size() - start);
      std::copy_n(samples, run, ring_.data() + start);
      written_ += run;
      samples += run;
      count -= static_cast<int>(run);
    }
  }
  float Read(int delay) const { return ring_[(written_ - 1 - delay) & mask_]; }
  float ReadLinear(float delay) const {
    const int whole = static_cast<int>(delay);
    return Lerp(Read(whole), Read(whole + 1), delay - static_cast<float>(whole));
  }
  /// For delays of 1 or more.
  float ReadCubic(float delay) const {
    const int whole = static_cast<int>(delay);
    return CubicRead(Read(whole - 1), Read(whole), Read(whole + 1), Read(whole + 2), delay - static_cast<float>(whole));
  }
  /// Writes `x` and returns the input of `delay` samples ago.
  float Process(float x, int delay) {
    Write(x);
    return Read(delay);
  }

 private:
  LargeBuffer ring_;
  std::size_t written_ = 0;
  unsigned mask_ = 0;
};

}  // namespace kvnode
