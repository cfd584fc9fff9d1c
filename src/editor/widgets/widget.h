#pragma once

#include <array>
#include <string>
#include <utility>

#include "editor/editor_context.h"
#include "ui/canvas.h"
#include "ui/control.h"

namespace editor {

/// A control of the editor's own: it draws in the window's palette and reaches the instrument through the context.
class Widget : public ui::Control {
 public:
  Widget(EditorContext& context, const ui::Rect& bounds, int param = ui::kNoParam)
      : Control(bounds, param), context_(context) {}

  EditorContext& Context() const { return context_; }
  const Palette& Pal() const { return context_.GetPalette(); }
  ui::Color Pal(Col col) const { return context_.GetPalette()[col]; }
  ui::Color Skin(SkinRole role, ui::Color fallback) const { return context_.GetPalette().Skin(role, fallback); }
  /// A colour that the drawing names outside the palette, as the theme and the custom background show it.
  ui::Color Themed(ui::Color literal) const { return context_.GetPalette().Themed(literal); }

  /// The parameter's facts, for a bound parameter that exists.
  bool HasParamFacts(int index = 0) const;
  ParamFacts::Range ParamRange(int index = 0) const;
  /// The parameter's text of its current value, with the unit after a space; empty without a parameter.
  std::string ParamDisplayWithUnit(int index = 0) const;
  /// The modulation destination of the first parameter; 0 when it has none.
  int ModDest() const;
  /// What the engine does to that destination now; all 0 without one.
  ModReadout LiveModulation() const;

 protected:
  /// The shared right-click menu of the first parameter; nothing without one.
  void OpenParamMenu(ui::Point pos);

 private:
  EditorContext& context_;
};

/// Where a fill of `colour` over `rect` with corners of `radius` hides all beneath it, for `OpaqueArea`: inside the
/// corners and the smoothed edge; empty for a colour that is not opaque.
ui::Rect OpaqueInside(const ui::Rect& rect, float radius, ui::Color colour);

/// Which part of a control the pointer is over: a row, a cell, a tab; -1 for none.
class HoverPart {
 public:
  int Get() const { return index_; }
  bool Is(int index) const { return index_ == index; }
  /// True when it changed, so that the control is drawn again.
  bool Set(int index) { return std::exchange(index_, index) != index; }

 private:
  int index_ = -1;
};

/// A container that scrolls its content with the wheel. Controls inside it that also take the wheel leave it to the
/// container while it has something to scroll.
class WheelScroller {
 public:
  virtual ~WheelScroller() = default;
  virtual bool CanScroll() const = 0;
};

/// Where a control draws the marks of its parameter's modulation along its travel, 0..1 (the ends and the dot of a
/// knob's ring, a slider's bar end, a fader's dot and range), NaN for a mark that it does not draw. A control draws
/// the readout that it took when it last marked itself to be drawn for it, so that a repaint of a neighbour between two
/// such ticks draws it as the window shows it; it compares the marks of the two, not the readouts, so that modulation
/// beyond an end of the travel, or too small to show, draws nothing anew.
using ModMarks = std::array<double, 3>;
/// Whether a mark has moved by `step` or more, or come or gone.
bool ModMarksMoved(const ModMarks& now, const ModMarks& shown, double step);

/// Whether a scrolling container around `control` wants the wheel.
bool InsideScrollingContainer(const ui::Control& control);

/// A control that only draws, under all others of its place: frames, panels, labels.
class Decoration : public Widget {
 public:
  Decoration(EditorContext& context, const ui::Rect& bounds) : Widget(context, bounds) { SetIgnoresMouse(true); }
};

}  // namespace editor
