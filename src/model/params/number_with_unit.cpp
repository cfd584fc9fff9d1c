#include "model/params/number_with_unit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "base/text.h"

namespace {

constexpr struct {
  std::string_view text;
  UnitKind kind;
  double scale;
} kUnits[] = {{"", UnitKind::None, 1},        {"ms", UnitKind::Seconds, 0.001}, {"s", UnitKind::Seconds, 1},
              {"sec", UnitKind::Seconds, 1},  {"sn", UnitKind::Seconds, 1},     {"hz", UnitKind::Hertz, 1},
              {"khz", UnitKind::Hertz, 1000}, {"db", UnitKind::Decibels, 1},    {"%", UnitKind::Percent, 1}};

/// Digits, points and commas that a number may run to before its exponent; what follows is read as its unit.
constexpr size_t kMostNumberChars = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsMantissaChar(char c) { return IsDigit(c) || c == '.' || c == ','; }

/// The length of an exponent ("e5", "e-3") at the start of `text`, or 0 where there is none.
size_t ExponentLength(std::string_view text) {
  if (!text.starts_with('e')) return 0;
  size_t digitsFrom = 1;
  if (text.size() > 1 && (text[1] == '+' || text[1] == '-')) digitsFrom = 2;
  size_t end = digitsFrom;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end > digitsFrom ? end : 0;
}

/// A leading number in lower case: a sign, digits with a point or a comma as the decimal point (a comma is one only
/// where there is no point, so "1,000.5" stops at its comma) and an exponent. Takes what it read off `text`.
std::optional<double> TakeLeadingNumber(std::string_view& text) {
  std::string number;
  size_t at = 0;
  if (text.starts_with('+')) {
    at = 1;
  } else if (text.starts_with('-')) {
    number = "-";
    at = 1;
  }
  const size_t mantissaFrom = at;
  while (at < text.size() && at - mantissaFrom < kMostNumberChars && IsMantissaChar(text[at])) ++at;
  std::string mantissa(text.substr(mantissaFrom, at - mantissaFrom));
  if (mantissa.find('.') == std::string::npos) {
    std::ranges::replace(mantissa, ',', '.');
  } else if (const size_t comma = mantissa.find(','); comma != std::string::npos) {
    mantissa.resize(comma);
    at = mantissaFrom + comma;
  }
  number += mantissa;
  if (!mantissa.empty()) {
    const size_t exponent = ExponentLength(text.substr(at));
    number += text.substr(at, exponent);
    at += exponent;
  }
  // A run of points and commas without a digit is no number, nor is a second point ("1.2.3") part of one.
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  text.remove_prefix(at);
  return value;
}

// "inf" takes a control to the end of its range. NaN, which no control can take, is no number here, nor is a number
// too large for a double.
std::optional<double> TakeNumber(std::string_view& text) {
  for (const std::string_view infinity : {"-inf", "+inf", "inf"}) {
    if (!text.starts_with(infinity)) continue;
    text.remove_prefix(infinity.size());
    return infinity.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  return TakeLeadingNumber(text);
}

}  // namespace

std::optional<NumberWithUnit> ParseNumberWithUnit(std::string_view text) {
  const std::string tidy = ToLower(Trim(text));
  std::string_view rest = tidy;
  const std::optional<double> number = TakeNumber(rest);
  if (!number) return std::nullopt;
  for (const auto& unit : kUnits) {
    if (unit.text == Trim(rest)) return NumberWithUnit{*number * unit.scale, unit.kind};
  }
  return std::nullopt;
}
