#pragma once

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace kvnode {

/// The samples to come, to which overlapping frames or grains are added.
class OverlapAddRing {
 public:
  // Set-up thread.
  void Prepare(int longestFrame) { ring_.assign(std::bit_ceil(static_cast<unsigned>(longestFrame)), 0); }

  // Audio thread.
  void Reset() { std::ranges::fill(ring_, 0); }
  /// `ahead` 0 is the sample that `Take` gives next.
  void Add(int ahead, float x) { At(next_ + ahead) += x; }
  float Take() { return std::exchange(At(next_++), 0); }

 private:
  float& At(std::size_t position) { return ring_[position & (ring_.size() - 1)]; }

  std::vector<float> ring_;
  std::size_t next_ = 0;
};

}  // namespace kvnode
