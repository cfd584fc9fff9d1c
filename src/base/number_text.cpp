/*
 * Converts between numbers and text whatever decimal mark the locale sets. `Format` copies plain
 * runs, prints one conversion at a time with `snprintf` and puts a point where the locale wrote
 * its own mark. Parsing rests on `from_chars`, which ignores the locale: the `Take` functions cut
 * a number off the front, and the `Parse` functions also refuse any rest but white space.
 */
#include "base/number_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "base/text.h"

namespace {

/// One conversion of a format, from its '%' to its letter, with every '*' replaced by its argument.
std::string TakeConversion(std::string_view& format, va_list& arguments) {
  // Searches from behind the '%', so "%%" ends at its second sign. Without a letter the whole rest
  // is taken.
  const size_t length = std::min(format.find_first_of("diouxXfFeEgGcsp%", 1), format.size() - 1) + 1;
  std::string conversion;
  // "%*d" with the argument 5 becomes "%5d", which leaves one value to print.
  for (const char c : format.substr(0, length))
    conversion += c == '*' ? std::to_string(va_arg(arguments, int)) : std::string(1, c);
  format.remove_prefix(length);
  return conversion;
}

template <class T>
std::string Print(const std::string& conversion, T value) {
  // The first call only measures; the second writes its terminator over the string's own, hence
  // the size plus one.
  std::string text(std::max(0, std::snprintf(nullptr, 0, conversion.c_str(), value)), '\0');
  std::snprintf(text.data(), text.size() + 1, conversion.c_str(), value);
  return text;
}

std::string WithDecimalPoint(std::string number) {
  const std::string_view mark = std::localeconv()->decimal_point;
  if (const size_t at = number.find(mark); at != number.npos && !mark.empty()) number.replace(at, mark.size(), ".");
  return number;
}

std::string PrintArgument(const std::string& conversion, va_list& arguments) {
  const char letter = conversion.back();
  if (letter == '%') return "%";
  if (letter == 's' || letter == 'p') return Print(conversion, va_arg(arguments, const char*));
  if (std::string_view("fFeEgG").find(letter) != std::string_view::npos)
    return WithDecimalPoint(Print(conversion, va_arg(arguments, double)));
  // Tested before the single 'l', which "ll" also contains: on Windows `long` has 32 bits and
  // `long long` 64.
  if (conversion.find("ll") != conversion.npos || conversion.find_first_of("zjt") != conversion.npos)
    return Print(conversion, va_arg(arguments, long long));
  if (conversion.find('l') != conversion.npos) return Print(conversion, va_arg(arguments, long));
  return Print(conversion, va_arg(arguments, int));
}

/// The text from where a number would start, in the form that `from_chars` takes.
std::string_view NumberStart(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
  // `from_chars` takes a minus but no plus. "+-5" keeps its plus and is thus refused, not read as
  // -5.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  return text;
}

}  // namespace

std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text;
  for (std::string_view rest = format; !rest.empty();) {
    const std::string_view plain = rest.substr(0, rest.find('%'));
    text += plain;
    rest.remove_prefix(plain.size());
    if (!rest.empty()) text += PrintArgument(TakeConversion(rest, arguments), arguments);
  }
  va_end(arguments);
  return text;
}

std::optional<double> TakeDouble(std::string_view& text) {
  const std::string_view start = NumberStart(text);
  double value = 0;
  const auto [end, error] = std::from_chars(start.data(), start.data() + start.size(), value);
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  // `end` points into the same buffer, so the count includes skipped white space and a plus.
  text.remove_prefix(end - text.data());
  return value;
}

std::optional<int> TakeInt(std::string_view& text) {
  const std::string_view start = NumberStart(text);
  int value = 0;
  const auto [end, error] = std::from_chars(start.data(), start.data() + start.size(), value);
  if (error == std::errc::invalid_argument) return std::nullopt;
  // On overflow `from_chars` still passes all the digits: "99999999999 x" gives `INT_MAX` and
  // leaves " x".
  if (error == std::errc::result_out_of_range) value = start.starts_with('-') ? INT_MIN : INT_MAX;
  text.remove_prefix(end - text.data());
  return value;
}

std::optional<double> ParseDouble(std::string_view text) {
  // Shortens only the local view: "12 " gives 12, "12px" nothing.
  const std::optional<double> value = TakeDouble(text);
  return Trim(text).empty() ? value : std::nullopt;
}

std::optional<int> ParseInt(std::string_view text) {
  const std::optional<int> value = TakeInt(text);
  return Trim(text).empty() ? value : std::nullopt;
}
