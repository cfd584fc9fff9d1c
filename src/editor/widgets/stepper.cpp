/*
 * Shows a parameter as a whole number and changes it by steps from arrows, vertical drags and the
 * wheel. IntegerView translates between the widget's parameter and plain integers, and the free
 * functions hold the geometry and the counting of drag steps. A press either starts the repeat of
 * an arrow, which Tick carries on, or begins a drag on the rest of the field, never both.
 */
#include "editor/widgets/stepper.h"

#include <algorithm>
#include <cmath>

#include "editor/widgets/dropdown.h"

namespace editor {
namespace {

constexpr float kBandHeight = 22, kArrowColumn = 16;
constexpr float kDragStepPx = 6, kFineDragStepPx = 12;

}  // namespace

int IntegerView::Current() const {
  // Without facts about the parameter the value and its limits all read 0, so Draw shows both
  // arrows disabled.
  if (!widget_.HasParamFacts()) return 0;
  return static_cast<int>(widget_.Context().Params().ToPlain(widget_.Param(), widget_.Value()));
}

int IntegerView::Min() const {
  return widget_.HasParamFacts() ? static_cast<int>(std::lround(widget_.ParamRange().min)) : 0;
}
int IntegerView::Max() const {
  return widget_.HasParamFacts() ? static_cast<int>(std::lround(widget_.ParamRange().max)) : 0;
}
int IntegerView::Default() const {
  return widget_.HasParamFacts() ? static_cast<int>(std::lround(widget_.ParamRange().defaultValue)) : 0;
}

ui::Rect StepperBand(const ui::Rect& bounds) {
  ui::Rect band = bounds;
  if (band.Height() > kBandHeight)
    band = {band.left, band.CentreY() - kBandHeight / 2, band.right, band.CentreY() + kBandHeight / 2};
  return band.Inset(1);
}

// Returns 1 for the upper arrow, -1 for the lower and 0 for the rest, so the result serves
// directly as a step. The arrows' zone reaches 2 px further left than the column drawn.
int StepperZone(const ui::Rect& bounds, ui::Point pos) {
  const ui::Rect band = StepperBand(bounds);
  if (pos.x < band.right - kArrowColumn - 2) return 0;
  return pos.y < band.CentreY() ? 1 : -1;
}

ui::Rect ValueBoxRect(const ui::Rect& bounds) {
  // Keeps 13 px free above and 12 below. A height of 60 gives a box from 13 to 48; at 100 the box
  // stops at 42 px and sits centred in the free space, from 29.5 to 71.5.
  const float a = std::max(10.0f, bounds.Height() - 13 - 12);
  const float middle = bounds.top + 13 + a / 2, half = std::min(a, 42.0f) / 2;
  return {bounds.left + 1, middle - half, bounds.right - 1, middle + half};
}

// Takes whole steps out of `accumulator` and leaves the rest for the next move: 14 at a threshold
// of 6 gives 2 steps and leaves 2, and -14 gives -2 and leaves -2. The threshold must be above 0,
// or the loops may not end.
int DragSteps(float& accumulator, float threshold) {
  int steps = 0;
  while (accumulator >= threshold) {
    accumulator -= threshold;
    ++steps;
  }
  while (accumulator <= -threshold) {
    accumulator += threshold;
    --steps;
  }
  return steps;
}

NumStepper::NumStepper(EditorContext& context, const ui::Rect& bounds, int param, std::string label)
    : Widget(context, bounds, param), label_(std::move(label)) {
  SetRedrawsOnHover(true);
}

void NumStepper::SetIntValue(int value) {
  if (!HasParamFacts()) return;
  const IntegerView view(*this);
  value = std::clamp(value, view.Min(), view.Max());
  // At a limit the clamped value equals the present one, and no edit is made.
  if (value == view.Current()) return;
  SetValueFromUser(Context().Params().ToNormalized(Param(), value));
}

int NumStepper::ZoneAt(ui::Point pos) const { return StepperZone(Bounds(), pos); }

void NumStepper::Draw(ui::Canvas& canvas) const {
  const ui::Rect box = StepperBand(Bounds());
  DrawFieldBox(canvas, Pal(), box, IsHovered(), 4);
  const ui::Rect column(box.right - kArrowColumn, box.top, box.right, box.bottom);
  const IntegerView view(*this);
  const int value = view.Current();
  const auto arrow = [&](bool up, bool enabled, bool pressed) {
    const float half = std::min(4.5f, 0.3f * column.Width()), t = 0.375f * half;
    const float cx = column.CentreX(), halfHeight = column.Height() / 2;
    const float cy = up ? column.top + 0.55f * halfHeight : column.bottom - 0.55f * halfHeight;
    const ui::Color color = !enabled ? Pal(Col::Text5).WithAlpha(90) : Pal(pressed ? Col::Text3 : Col::Highlight2);
    const float base = up ? cy + t : cy - t, apex = up ? cy - t : cy + t;
    canvas.FillTriangle({cx - half, base}, {cx + half, base}, {cx, apex}, color);
  };
  arrow(true, value<view.Max(), repeatStep_> 0);
  arrow(false, view.Min() < value, repeatStep_ < 0);
  canvas.Line({column.left, box.top + 3}, {column.left, box.bottom - 3}, Pal(Col::Text5).WithAlpha(70), ui::Pen(1));
  const ui::Rect text(box.left + 8, box.top, box.right - 22, box.bottom);
  if (!label_.empty()) canvas.Text(label_, text, {.size = 9, .color = Pal(Col::Text5), .align = ui::Align::Left});
  canvas.Text(std::to_string(value), text, {.size = 11, .color = Pal(Col::Text4), .align = ui::Align::Right});
  if (IsInactive()) canvas.FillRoundRect(box, 4, ui::Argb(190, 8, 10, 16));
}

void NumStepper::Tick() {
  // Holding an arrow steps once at once, again after 400 ms, then every 60 ms.
  // The held arrow is drawn pressed from the press on: only a step that moves the value draws it again.
  if (repeatStep_ == 0) return;
  const int64_t now = GetScene().NowMs();
  if (now >= nextRepeatMs_) {
    const int before = IntegerView(*this).Current();
    StepBy(repeatStep_);
    // Counted from now and not from the missed time, so a late tick does not set off a burst of
    // steps.
    nextRepeatMs_ = now + kRepeatMs;
    if (IntegerView(*this).Current() != before) SetDirty();
  }
}

void NumStepper::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsRight()) return;
  if (const int zone = ZoneAt(event.pos); zone != 0) {
    repeatStep_ = zone;
    StepBy(zone);
    nextRepeatMs_ = GetScene().NowMs() + kFirstRepeatMs;
    SetDirty();
  } else {
    dragging_ = true;
    dragAccum_ = 0;
  }
}

void NumStepper::OnMouseDrag(const ui::MouseEvent& event) {
  if (!dragging_) return;
  // Moving up lowers `y` and has to raise the value.
  dragAccum_ -= event.delta.y;
  if (const int steps = DragSteps(dragAccum_, event.mods.shift ? kFineDragStepPx : kDragStepPx); steps != 0)
    StepBy(steps);
}

void NumStepper::OnMouseUp(const ui::MouseEvent&) {
  dragging_ = false;
  if (repeatStep_ != 0) {
    repeatStep_ = 0;
    SetDirty();
  }
}

// Leaving the stepper ends an arrow's repeat but not a drag of the value, which may go on outside
// the bounds.
void NumStepper::OnMouseOut() {
  if (repeatStep_ == 0) return;
  repeatStep_ = 0;
  SetDirty();
}

bool NumStepper::OnWheel(const ui::WheelEvent& event) {
  if (!HasParamFacts()) return false;
  // Only the sign of the delta counts, so a large one still makes a single step.
  if (event.delta != 0) StepBy(event.delta > 0 ? 1 : -1);
  return true;
}

void NumStepper::OnDoubleClick(const ui::MouseEvent& event) {
  if (event.IsRight() || !HasParamFacts()) return;
  if (const int zone = ZoneAt(event.pos); zone != 0) {
    // The second click of a double click on an arrow steps once more, and holds like the first.
    OnMouseDown(event);
  } else {
    SetIntValue(IntegerView(*this).Default());
  }
}

}  // namespace editor
