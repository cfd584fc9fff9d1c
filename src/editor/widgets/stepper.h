#pragma once

#include <cstdint>
#include <string>

#include "editor/widgets/widget.h"

namespace editor {

/// An integer parameter seen as whole numbers, for steppers and boxes that count.
class IntegerView {
 public:
  IntegerView(const Widget& widget) : widget_(widget) {}
  /// The plain value truncated; 0 without a parameter.
  int Current() const;
  int Min() const;
  int Max() const;
  int Default() const;

 private:
  const Widget& widget_;
};

/// An integer field with up and down arrows: a label on the left, the value on the right. Arrows step and repeat
/// while held; a vertical drag, the wheel and a double click change it too.
class NumStepper : public Widget {
 public:
  /// Milliseconds before the first repeat, and between repeats.
  static constexpr int64_t kFirstRepeatMs = 400, kRepeatMs = 60;

  NumStepper(EditorContext& context, const ui::Rect& bounds, int param, std::string label);

  /// Limits the value to the range and sends it when it changed.
  void SetIntValue(int value);
  void StepBy(int delta) { SetIntValue(IntegerView(*this).Current() + delta); }
  /// 0 on the value, +1 on the up arrow, -1 on the down arrow.
  int ZoneAt(ui::Point pos) const;
  int RepeatStep() const { return repeatStep_; }

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;

 private:
  std::string label_;
  float dragAccum_ = 0;
  bool dragging_ = false;
  int repeatStep_ = 0;
  int64_t nextRepeatMs_ = 0;
};

/// The stepper's field box: a band of 22 px centred in `bounds` when it is taller, inset by 1.
ui::Rect StepperBand(const ui::Rect& bounds);
/// Where a press lands: 0 on the value, +1 on the up arrow, -1 on the down arrow.
int StepperZone(const ui::Rect& bounds, ui::Point pos);
/// The value box of a counting control with a caption above and 12 px below.
ui::Rect ValueBoxRect(const ui::Rect& bounds);
/// Steps a drag accumulator: whole steps of `threshold` px; what is left stays in `accumulator`. Up is positive.
int DragSteps(float& accumulator, float threshold);

}  // namespace editor
