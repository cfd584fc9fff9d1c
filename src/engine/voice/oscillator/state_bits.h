#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

namespace kvnode {

/// The exact bits of some state, gathered to tell whether a step left it as it was. Floats count by their bits, so
/// -0 and +0 differ and a NaN equals itself.
class StateBits {
 public:
  template <class T>
  void Add(T value) {
    if constexpr (std::is_same_v<T, float>) {
      Push(std::bit_cast<std::uint32_t>(value));
    } else if constexpr (std::is_pointer_v<T>) {
      Push(reinterpret_cast<std::uintptr_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
      Push(static_cast<std::uint64_t>(value));
    } else {
      static_assert(std::is_integral_v<T>);
      Push(static_cast<std::uint64_t>(value));
    }
  }

  /// Never true for bits that did not all fit.
  bool operator==(const StateBits& other) const {
    return count_ <= kMostWords && count_ == other.count_ && words_ == other.words_;
  }

 private:
  static constexpr int kMostWords = 48;

  void Push(std::uint64_t word) {
    // Beyond what fits, it only counts, and compares unequal to anything.
    if (count_ < kMostWords) words_[count_] = word;
    ++count_;
  }

  std::array<std::uint64_t, kMostWords> words_{};
  int count_ = 0;
};

}  // namespace kvnode
