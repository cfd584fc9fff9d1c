#pragma once

#include <cstdint>

/// The 32-bit FNV-1a hash of a run of 32-bit words, each taken as its four bytes from the lowest. For noticing that
/// something changed, not for storing.
class Fnv1a {
 public:
  Fnv1a& Add(uint32_t word) {
    for (int byte = 0; byte < 4; ++byte) hash_ = (hash_ ^ (word >> (8 * byte) & 0xFF)) * kPrime;
    return *this;
  }
  uint32_t Value() const { return hash_; }

 private:
  static constexpr uint32_t kPrime = 16777619u;
  uint32_t hash_ = 2166136261u;
};
