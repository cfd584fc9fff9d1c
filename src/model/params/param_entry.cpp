#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "model/params/number_with_unit.h"
#include "model/params/param_info.h"
#include "model/params/param_text.h"

namespace {

/// Runs a display that carries its own unit backwards. All such displays rise with the value.
class DisplaySearch {
 public:
  DisplaySearch(const ParamInfo& info, const ParamTextContext& context) : info_(info), context_(context) {}

  bool ShowsUnit(UnitKind kind) const {
    const std::optional<NumberWithUnit> shown = ParseNumberWithUnit(TextAt(1));
    return shown && shown->kind == kind;
  }

  /// A display rounds, so a stretch of positions shows the target: this takes its middle, unless only another position
  /// in it shows the very text that was typed.
  double PositionShowing(double target, std::string_view typed) const {
    if (target <= NumberAt(0)) return 0;
    if (target >= NumberAt(1)) return 1;
    const double first = FirstPosition([target](double shown) { return shown >= target; });
    const double last = FirstPosition([target](double shown) { return shown > target; });
    const double middle = (first + last) / 2;
    if (EqualsIgnoreCase(TextAt(middle), typed)) return middle;
    for (int part = 1; part < kStretchParts; ++part) {
      const double position = std::lerp(first, last, static_cast<double>(part) / kStretchParts);
      if (EqualsIgnoreCase(TextAt(position), typed)) return position;
    }
    return middle;
  }

 private:
  static constexpr int kHalvings = 60;
  static constexpr int kStretchParts = 17;

  std::string TextAt(double position) const {
    return ParamDisplayText(info_.id, info_.FromNormalized(position), context_);
  }

  double NumberAt(double position) const {
    return ParseNumberWithUnit(TextAt(position)).value_or(NumberWithUnit{}).value;
  }

  template <class Predicate>
  double FirstPosition(Predicate reached) const {
    double low = 0, high = 1;
    for (int halving = 0; halving < kHalvings; ++halving) {
      const double middle = (low + high) / 2;
      (reached(NumberAt(middle)) ? high : low) = middle;
    }
    return high;
  }

  const ParamInfo& info_;
  const ParamTextContext& context_;
};

std::optional<double> ValueNamed(const ParamInfo& info, std::string_view text, const ParamTextContext& context) {
  for (double value = info.min; value <= info.max; ++value) {
    if (EqualsIgnoreCase(Trim(ParamDisplayText(info.id, value, context)), text)) return value;
  }
  // A wave answers to its built-in name even where the library shows another.
  const auto listed = std::ranges::find(info.valueTexts, text);
  if (listed == info.valueTexts.end()) return std::nullopt;
  return static_cast<double>(listed - info.valueTexts.begin());
}

double ValueOfBareNumber(const ParamInfo& info, double number, const ParamValues& values) {
  if (info.display == ParamDisplay::Percent) return number / 100;
  return IsBipolarMacro(info.id, values) ? (number + 1) / 2 : number;
}

std::optional<double> ValueOfNumber(const ParamInfo& info, std::string_view text, const ParamTextContext& context) {
  const std::optional<NumberWithUnit> typed = ParseNumberWithUnit(text);
  if (!typed) return ParseLeadingNumber(text);
  if (typed->kind == UnitKind::None) return ValueOfBareNumber(info, typed->value, context.values);

  const DisplaySearch display(info, context);
  if (display.ShowsUnit(typed->kind)) return info.FromNormalized(display.PositionShowing(typed->value, text));

  // The unit may stand in the label instead, and be of another size: "2 kHz" for a value in Hz.
  const std::optional<NumberWithUnit> ownUnit = ParseNumberWithUnit("1" + info.label);
  if (ownUnit && ownUnit->kind == typed->kind) return typed->value / ownUnit->value;
  return ParseLeadingNumber(text);
}

}  // namespace

std::optional<double> ParamValueFromText(ParamId id, std::string_view text, const ParamTextContext& context) {
  const ParamInfo& info = GetParamInfo(id);
  const std::string_view typed = Trim(text);
  const std::optional<double> value =
      info.valueTexts.empty() ? ValueOfNumber(info, typed, context) : ValueNamed(info, typed, context);
  if (!value) return std::nullopt;
  return info.Constrain(*value);
}
