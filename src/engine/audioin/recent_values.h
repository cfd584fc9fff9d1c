#pragma once

#include <algorithm>
#include <array>
#include <numeric>

namespace kvnode {

/// The values of the last nine analysis frames.
class RecentValues {
 public:
  static constexpr int kCapacity = 9;

  void Clear() { count_ = 0; }
  void Add(float value) {
    std::shift_right(values_.begin(), values_.end(), 1);
    values_[0] = value;
    count_ = std::min(count_ + 1, kCapacity);
  }
  bool Full() const { return count_ == kCapacity; }

  // Of a list that is not empty.
  float Mean() const { return std::accumulate(values_.begin(), values_.begin() + count_, 0.0f) / count_; }
  float MedianOfNewest(int length) const {
    const int used = std::min(length, count_);
    auto sorted = values_;
    std::nth_element(sorted.begin(), sorted.begin() + used / 2, sorted.begin() + used);
    return sorted[used / 2];
  }

 private:
  std::array<float, kCapacity> values_{};
  int count_ = 0;
};

}  // namespace kvnode
