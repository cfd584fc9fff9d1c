#pragma once

#include <optional>
#include <string>

#include "editor/widgets/widget.h"
#include "ui/gestures.h"

namespace editor {

/// The linear slider, in three looks: a vertical bar that may also show and edit a sub-range given by two further
/// parameters, a horizontal track with a thumb and a text line above it, and a horizontal gradient bar. All show the
/// live modulation of their parameter.
class Slider : public Widget {
 public:
  enum class Direction { Vertical, Horizontal };
  /// Which part a press in the sub-range look takes hold of.
  enum class Handle { None, Start, End, Value };

  Slider(EditorContext& context, const ui::Rect& bounds, int param, std::string label, Direction direction);

  void SetCompact();
  /// The fill of the horizontal look's value and thumb, in place of the theme's accent.
  void SetFillColour(ui::Color colour) { fill_ = colour; }
  void SetGradientStyle(ui::Color start, ui::Color end);
  /// The parameters of the sub-range's start and end; a vertical slider with both shows and edits it.
  void SetRangeParams(int startParam, int endParam);
  bool IsRangeMode() const;
  bool IsCompact() const { return compact_; }
  bool IsGradient() const { return gradient_; }

  // The geometry of the vertical look.
  struct Span {
    float top, bottom;
  };
  Span VerticalTrackSpan() const;
  double TrackYToValue(float y) const;
  /// Which handle a press at `y` takes: a handle with Alt, or within 4 px of one but not within 5 px of the value.
  Handle RangeHitTest(float y, bool alt) const;

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }
  void SetInactive(bool inactive) override;
  void OnAttached() override { shownModulation_ = LiveModulation(); }
  void OnVisibilityChanged(bool visible) override;

 private:
  struct Range {
    double lo, hi;
  };
  Range SubRange() const;
  double ParamValueOr(int param, double fallback) const;
  double DisplayPosition(double value) const;
  float ModOffset() const;
  /// Where the modulation's bar ends, as drawn with `readout`.
  ModMarks MarksOf(const ModReadout& readout) const;
  void SetValueInRange(float y);
  void SetParamFromUser(int param, double value);
  void DragTrack(const ui::MouseEvent& event);
  void DrawHorizontal(ui::Canvas& canvas) const;
  void DrawVertical(ui::Canvas& canvas) const;
  void DrawGradient(ui::Canvas& canvas) const;
  void DrawRangeBracket(ui::Canvas& canvas, float x0, float x1, float y, bool ticksUp, ui::Color color) const;

  std::string label_;
  bool dragging_ = false;
  bool compact_ = false;
  bool gradient_ = false;
  std::optional<ui::Color> fill_;
  ui::Color gradientStart_ = ui::Rgba(255, 175, 90, 255);
  ui::Color gradientEnd_ = ui::Rgba(120, 200, 255, 255);
  ui::Color modColor_ = ui::Rgba(100, 180, 255, 255);
  Direction direction_;
  int rangeStart_ = ui::kNoParam, rangeEnd_ = ui::kNoParam;
  Handle dragMode_ = Handle::None;
  double lastRangeKey_ = -1;
  ModReadout shownModulation_;  ///< as taken at the tick that last marked the slider to be drawn for it
  float lastHoverY_ = 0;
  double dragValue_ = 0;
  ui::GestureSet gestures_;
};

}  // namespace editor
