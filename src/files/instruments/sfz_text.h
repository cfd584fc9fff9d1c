#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "base/result.h"

/// A header, which has no value, or an opcode.
struct SfzToken {
  bool isHeader = false;
  std::string name;  ///< In lower case.
  std::string value;
};

/// The headers and opcodes of an SFZ text, with comments removed, `#define`s replaced and `#include`s read from
/// `folder`. Includes that loop, and texts that would grow beyond all reason, are errors.
Result<std::deque<SfzToken>> TokenizeSfz(std::string_view text, const std::string& folder);
