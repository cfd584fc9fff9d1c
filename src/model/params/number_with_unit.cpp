#include "model/params/number_with_unit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/number_text.h"
#include "base/text.h"

namespace {

constexpr struct {
  std::string_view text;
  UnitKind kind;
  double scale;
} kUnits[] = {{"", UnitKind::None, 1},        {"ms", UnitKind::Seconds, 0.001}, {"s", UnitKind::Seconds, 1},
              {"sec", UnitKind::Seconds, 1},  {"sn", UnitKind::Seconds, 1},     {"hz", UnitKind::Hertz, 1},
              {"khz", UnitKind::Hertz, 1000}, {"db", UnitKind::Decibels, 1},    {"%", UnitKind::Percent, 1}};

/// Trimmed, in lower case, and with a comma as the decimal point where there is no other.
std::string Tidied(std::string_view text) {
  std::string tidy = ToLower(Trim(text));
  if (tidy.find('.') == std::string::npos) std::ranges::replace(tidy, ',', '.');
  return tidy;
}

std::optional<double> TakeNumber(std::string_view& text) {
  for (const std::string_view infinity : {"inf", "+inf", "-inf"}) {
    if (!text.starts_with(infinity)) continue;
    text.remove_prefix(infinity.size());
    return infinity.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  return TakeDouble(text);
}

}  // namespace

std::optional<NumberWithUnit> ParseNumberWithUnit(std::string_view text) {
  const std::string tidy = Tidied(text);
  std::string_view rest = tidy;
  const std::optional<double> number = TakeNumber(rest);
  if (!number) return std::nullopt;
  for (const auto& unit : kUnits) {
    if (unit.text == Trim(rest)) return NumberWithUnit{*number * unit.scale, unit.kind};
  }
  return std::nullopt;
}

std::optional<double> ParseLeadingNumber(std::string_view text) { return LeadingDouble(Tidied(text)); }
