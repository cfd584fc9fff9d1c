#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

#include "model/params/param_ids.h"

/// Parameters that one thread marks and another attends to later. Any thread; nothing waits.
class ParamSet {
 public:
  void Add(ParamId id) { words_[id / 64].fetch_or(std::uint64_t{1} << id % 64, std::memory_order_release); }

  /// Empties the set, visiting its members in index order.
  template <class Visitor>
  void Drain(Visitor visit) {
    for (std::size_t word = 0; word < words_.size(); ++word) {
      if (words_[word].load(std::memory_order_relaxed) == 0) continue;
      for (std::uint64_t bits = words_[word].exchange(0, std::memory_order_acquire); bits != 0; bits &= bits - 1)
        visit(static_cast<ParamId>(word * 64 + std::countr_zero(bits)));
    }
  }

 private:
  std::array<std::atomic<std::uint64_t>, (kNumParams + 63) / 64> words_{};
};
