#pragma once

#include <optional>
#include <string>
#include <string_view>

// Numbers to and from text, always with a decimal point: a host may have set a locale that writes a comma.

/// `printf` into a string. Use it in place of `snprintf` wherever a format holds a floating-point number.
[[gnu::format(gnu_printf, 1, 2)]] std::string Format(const char* format, ...);

/// Takes a number (after any white space, with an optional sign) off the front of the text. Leaves the text as it was
/// when it holds none. Infinities and NaN are not numbers here.
std::optional<double> TakeDouble(std::string_view& text);
/// The same for a whole decimal number; one outside the range of `int` saturates.
std::optional<int> TakeInt(std::string_view& text);

/// The number that the text starts with, whatever follows it.
inline std::optional<double> LeadingDouble(std::string_view text) { return TakeDouble(text); }
inline std::optional<int> LeadingInt(std::string_view text) { return TakeInt(text); }

/// The number, when the text holds nothing else but white space.
std::optional<double> ParseDouble(std::string_view text);
std::optional<int> ParseInt(std::string_view text);
