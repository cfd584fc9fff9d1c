#pragma once

#include <bit>
#include <cstdint>
#include <span>

#include "ui/color.h"

/// The key of a pass's inputs, 64-bit FNV-1a over 32-bit words: a pass renders again only when it changes.
class PassHash {
 public:
  PassHash& Add(uint32_t word) {
    value_ = (value_ ^ word) * kPrime;
    return *this;
  }
  PassHash& Add(int word) { return Add(static_cast<uint32_t>(word)); }
  PassHash& Add(bool flag) { return Add(flag ? 1u : 0u); }
  /// By its bits, so that -0 and 0 differ and every change counts.
  PassHash& Add(float value) { return Add(std::bit_cast<uint32_t>(value)); }
  /// Red, green and blue.
  PassHash& Add(ui::Color color) { return Add(color.ToHex()); }
  /// Every `stride`th value from the first.
  PassHash& AddEvery(std::span<const float> values, size_t stride) {
    for (size_t i = 0; i < values.size(); i += stride) Add(values[i]);
    return *this;
  }

  uint64_t Value() const { return value_; }

 private:
  static constexpr uint64_t kOffset = 14695981039346656037ull;
  static constexpr uint64_t kPrime = 1099511628211ull;

  uint64_t value_ = kOffset;
};
