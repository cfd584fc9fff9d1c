#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace kvnode {

/// The least of the latest values of a stream, in constant time on average.
class SlidingMinimum {
 public:
  // Set-up thread.
  void Prepare(int mostAge) {
    candidates_.resize(std::bit_ceil(static_cast<unsigned>(mostAge + 2)));
    Reset();
  }

  // Audio thread.
  void Reset() { first_ = end_ = now_ = 0; }

  /// Adds a value and returns the least of it and the `age` values before it.
  float Push(float value, int age) {
    while (first_ != end_ && now_ - At(first_).time > static_cast<std::uint32_t>(age)) ++first_;
    while (first_ != end_ && At(end_ - 1).value >= value) --end_;
    At(end_++) = {value, now_++};
    return At(first_).value;
  }

 private:
  struct Candidate {
    float value;
    std::uint32_t time;
  };

  Candidate& At(std::uint32_t index) { return candidates_[index & (candidates_.size() - 1)]; }

  std::vector<Candidate> candidates_;  ///< A queue in which both value and time rise.
  std::uint32_t first_ = 0, end_ = 0, now_ = 0;
};

}  // namespace kvnode
