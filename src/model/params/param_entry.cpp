#include <algorithm>
#include <cmath>
#include <string>

#include "base/text.h"
#include "model/params/number_with_unit.h"
#include "model/params/param_info.h"
#include "model/params/param_text.h"

// Typed text is refused, and the parameter left as it was, whenever it means nothing for that parameter: a name that
// none of its values shows, a unit that is neither the parameter's label nor one that its display shows ("2 kHz" for
// a time, "40 %" for a plain number without a label), or a number followed by anything else ("12 volts", "5e").
// Nothing falls back to the number that such a text starts with, nor to a choice's first value: either would report a
// change that nobody asked for as a success. A number followed by the label is the number alone, as hosts show the
// label beside the value as its unit ("500 ms" on a knob that shows "500" with the label "ms"). A whole number takes
// any plain number, as a knob without a display of its own does: "40" gives a range's top, "5.2" the nearest step.

namespace {

/// A switch, a whole number or a choice with no more values than this is read by the texts it shows.
constexpr double kMostShownValues = 4096;

std::string TrimLower(std::string_view text) { return ToLower(Trim(text)); }

/// Runs a display that carries its own unit backwards. All such displays rise with the value, and so their text at
/// position 0 is the lowest.
class DisplaySearch {
 public:
  DisplaySearch(const ParamInfo& info, const ParamTextContext& context, UnitKind kind)
      : info_(info), context_(context), kind_(kind) {}

  /// Nothing where the display does not show the typed unit.
  std::optional<double> PositionShowing(double target, std::string_view typed) const {
    const std::optional<double> lowest = NumberAt(0), highest = NumberAt(1);
    if (!lowest || !highest) return std::nullopt;
    if (target <= *lowest) return 0;
    if (target >= *highest) return 1;
    const std::optional<double> first = FirstPosition([target](double shown) { return shown >= target; });
    const std::optional<double> last = FirstPosition([target](double shown) { return shown > target; });
    if (!first || !last) return std::nullopt;
    return PositionInStretch(*first, *last, typed);
  }

 private:
  static constexpr int kHalvings = 60;
  static constexpr int kStretchParts = 17;

  /// A display rounds, so a stretch of positions shows the target: this takes its middle, unless only another
  /// position in it shows the very text that was typed.
  double PositionInStretch(double first, double last, std::string_view typed) const {
    const double middle = (first + last) / 2;
    if (TextAt(middle) == typed) return middle;
    for (int part = 1; part < kStretchParts; ++part) {
      const double position = std::lerp(first, last, static_cast<double>(part) / kStretchParts);
      if (TextAt(position) == typed) return position;
    }
    return middle;
  }

  std::string TextAt(double position) const {
    return TrimLower(ParamDisplayText(info_.id, info_.FromNormalized(position), context_));
  }

  std::optional<double> NumberAt(double position) const {
    const std::optional<NumberWithUnit> shown = ParseNumberWithUnit(TextAt(position));
    if (!shown || shown->kind != kind_) return std::nullopt;
    return shown->value;
  }

  /// The first position whose shown number is `reached`.
  template <class Predicate>
  std::optional<double> FirstPosition(Predicate reached) const {
    double low = 0, high = 1;
    for (int halving = 0; halving < kHalvings; ++halving) {
      const double middle = (low + high) / 2;
      const std::optional<double> shown = NumberAt(middle);
      if (!shown) return std::nullopt;
      (reached(*shown) ? high : low) = middle;
    }
    return high;
  }

  const ParamInfo& info_;
  const ParamTextContext& context_;
  UnitKind kind_;
};

/// The number that `typed` (trimmed, lower case) holds in front of the parameter's label, or nothing where it does not
/// end with the label or what comes before it is no plain number.
std::optional<std::string> NumberBeforeLabel(const ParamInfo& info, std::string_view typed) {
  const std::string label = TrimLower(info.label);
  if (label.empty() || !typed.ends_with(label)) return std::nullopt;
  std::string number(Trim(typed.substr(0, typed.size() - label.size())));
  const std::optional<NumberWithUnit> read = ParseNumberWithUnit(number);
  if (!read || read->kind != UnitKind::None) return std::nullopt;
  return number;
}

bool IsReadByShownTexts(const ParamInfo& info) {
  return info.kind != ParamKind::Double && info.max - info.min <= kMostShownValues;
}

std::optional<double> ValueShowing(const ParamInfo& info, std::string_view typed, const ParamTextContext& context) {
  for (double value = std::round(info.min); value <= std::round(info.max); ++value) {
    if (TrimLower(ParamDisplayText(info.id, value, context)) == typed) return value;
  }
  return std::nullopt;
}

/// A whole number that no value shows is still read as one, to be rounded and clamped; a switch or a choice is not,
/// since its first value would stand for any number.
std::optional<double> WholeNumberTyped(const ParamInfo& info, std::string_view typed) {
  if (info.kind != ParamKind::Int) return std::nullopt;
  const std::optional<NumberWithUnit> number = ParseNumberWithUnit(typed);
  if (!number || number->kind != UnitKind::None) return std::nullopt;
  return number->value;
}

/// A value whose text is exactly the one typed, whatever the display shows: a wave answers to its built-in name even
/// where the library names its slot otherwise.
std::optional<double> ValueListed(const ParamInfo& info, std::string_view text) {
  const auto listed = std::ranges::find(info.valueTexts, text);
  if (listed == info.valueTexts.end()) return std::nullopt;
  return static_cast<double>(listed - info.valueTexts.begin());
}

double ValueOfBareNumber(const ParamInfo& info, double number, const ParamValues& values) {
  // A percentage's display reads "61.8 %" for 0.618, and a bare number is taken the same way.
  if (info.display == ParamDisplay::Percent) return number / 100;
  // A bipolar macro shows its 0 to 1 as -1 to +1: a host that hands back the text it was shown gets the same value.
  return IsBipolarMacro(info.id, values) ? (number + 1) / 2 : number;
}

std::optional<double> ValueOfNumber(const ParamInfo& info, std::string_view text, std::string_view typed,
                                    const ParamTextContext& context) {
  const std::optional<NumberWithUnit> number = ParseNumberWithUnit(typed);
  if (!number) return std::nullopt;
  if (number->kind == UnitKind::None) {
    if (const std::optional<double> listed = ValueListed(info, text)) return listed;
    return ValueOfBareNumber(info, number->value, context.values);
  }
  const std::optional<double> position =
      DisplaySearch(info, context, number->kind).PositionShowing(number->value, typed);
  if (!position) return std::nullopt;
  return info.FromNormalized(*position);
}

}  // namespace

std::optional<double> ParamValueFromText(ParamId id, std::string_view text, const ParamTextContext& context) {
  const ParamInfo& info = GetParamInfo(id);
  const std::string typed = TrimLower(text);
  if (typed.empty()) return std::nullopt;
  const auto read = [&](std::string_view asTyped, std::string_view tidy) {
    if (!IsReadByShownTexts(info)) return ValueOfNumber(info, asTyped, tidy, context);
    const std::optional<double> shown = ValueShowing(info, tidy, context);
    return shown ? shown : WholeNumberTyped(info, tidy);
  };
  std::optional<double> value = read(text, typed);
  if (!value) value = ValueListed(info, text);
  if (const std::optional<std::string> beforeLabel = NumberBeforeLabel(info, typed); !value && beforeLabel)
    value = read(*beforeLabel, *beforeLabel);
  if (!value) return std::nullopt;
  return info.Constrain(*value);
}
