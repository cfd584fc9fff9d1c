#pragma once

#include <optional>
#include <string>

#include "base/fixed_vector.h"
#include "files/instruments/sfz_text.h"

/// An opcode with its spelling evened out. `pattern` is its name without underscores, with "cc" for "oncc" and with
/// 'N' for each number: "eq2_gain_oncc7" is "eqNgainccN", with the numbers 2 and 7.
struct SfzOpcode {
  explicit SfzOpcode(const SfzToken& token);

  /// 0 for a value that is no number. Bounded, so that arithmetic on it stays finite and fits an int.
  float Number() const;
  int Whole() const;
  /// A MIDI note from its number or its name, with "c4" as 60; nothing for any other value.
  std::optional<int> Key() const;
  int FirstIndex() const { return numbers.empty() ? 0 : numbers[0]; }
  int LastIndex() const { return numbers.empty() ? 0 : numbers.back(); }

  std::string pattern;
  FixedVector<int, 4> numbers;
  std::string value;
};
