/*
 * Converts between UTF-8 and Windows wide strings, copying unit by unit because `wchar_t` holds
 * one UTF-16 unit here.
 */
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

namespace platform {

inline std::wstring ToWide(std::string_view text) {
  const std::u16string units = ToUtf16(text);
  return {units.begin(), units.end()};
}

inline std::string FromWide(std::wstring_view text) { return ToUtf8(std::u16string(text.begin(), text.end())); }

}  // namespace platform
