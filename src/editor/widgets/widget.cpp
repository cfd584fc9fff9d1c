/*
 * Gives the editor's controls what they share: text and range of a bound parameter, its live
 * modulation, its context menu, and helpers for redrawing and wheel handling. Each method first
 * checks that the control has a value and a parameter, and otherwise returns an empty result or
 * does nothing, so callers need no check of their own.
 */
#include "editor/widgets/widget.h"

#include <algorithm>
#include <cmath>

namespace editor {

// The index is tested before `Param(index)` is asked, so a control without values stops at the
// first test.
bool Widget::HasParamFacts(int index) const {
  return index < ValueCount() && Param(index) != ui::kNoParam && context_.Params().Exists(Param(index));
}

ParamFacts::Range Widget::ParamRange(int index) const {
  return HasParamFacts(index) ? context_.Params().GetRange(Param(index)) : ParamFacts::Range{};
}

std::string Widget::ParamDisplayWithUnit(int index) const {
  if (!HasParamFacts(index)) return {};
  const ParamFacts& params = context_.Params();
  const int param = Param(index);
  std::string text = params.DisplayText(param, params.ToPlain(param, Value(index)));
  if (const std::string unit = params.Unit(param); !unit.empty()) text += " " + unit;
  return text;
}

int Widget::ModDest() const {
  return ValueCount() > 0 && Param() != ui::kNoParam ? context_.Live().ModDestFor(Param()) : 0;
}

ModReadout Widget::LiveModulation() const {
  const int destination = ModDest();
  return destination != 0 ? context_.Live().Modulation(destination) : ModReadout{};
}

bool ModMarksMoved(const ModMarks& now, const ModMarks& shown, double step) {
  for (std::size_t i = 0; i < now.size(); ++i) {
    // Two absent marks count as equal; without this test NaN would fail the comparison below and
    // report movement each time.
    if (std::isnan(now[i]) || std::isnan(shown[i])) {
      if (std::isnan(now[i]) != std::isnan(shown[i])) return true;
    } else if (!(std::abs(now[i] - shown[i]) < step)) {
      return true;
    }
  }
  return false;
}

void Widget::OpenParamMenu(ui::Point pos) {
  if (ValueCount() > 0 && Param() != ui::kNoParam) context_.Hooks().OpenContextMenu(*this, Param(), pos);
}

bool InsideScrollingContainer(const ui::Control& control) {
  // The nearest scroller decides alone; one further out is not asked.
  for (const ui::Control* parent = control.Parent(); parent; parent = parent->Parent())
    if (const auto* scroller = dynamic_cast<const WheelScroller*>(parent)) return scroller->CanScroll();
  return false;
}

// A radius of 10 insets by 4; a negative radius counts as 0.
ui::Rect OpaqueInside(const ui::Rect& rect, float radius, ui::Color colour) {
  if (colour.a < 255) return {};
  // A rounded corner of radius r leaves the square 0.3 r in from both its edges, the smoothed edge a unit more.
  return rect.Inset(0.3f * std::max(radius, 0.0f) + 1);
}

}  // namespace editor
