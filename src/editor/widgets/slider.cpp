/*
 * Draws and edits one parameter as a linear slider. A press settles in dragMode_ what the
 * following moves change until the release: an end of the sub-range, the value placed inside it,
 * or the value moved relative to where it stood. Range ends are edited through gestures_, which
 * the release closes, while the slider's own parameter goes through SetValueFromUser. Tick stores
 * a reading of the live modulation and marks the slider to be drawn; drawing uses that stored
 * reading, so the picture and the next comparison start from the same figures.
 */
#include "editor/widgets/slider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace editor {
namespace {

constexpr int64_t kModulationFrameMs = 125;
// An offset of this size or less is not drawn. MarksOf applies the same limit as the draw methods,
// so that Tick asks for no redraw over an offset that would not show.
constexpr float kModulationShown = 0.005f;
/// What the modulation must move by for the slider to be drawn again.
constexpr float kModulationRedrawStep = 0.0015f;
constexpr ui::Color kGreyVeil = ui::Argb(190, 8, 10, 16);
constexpr ui::Color kRangeShade = ui::Rgba(8, 10, 16, 170);
constexpr ui::Color kBracket = ui::Rgb(255, 190, 90);
constexpr ui::Color kVerticalFill = ui::Rgba(40, 95, 130, 255);
constexpr ui::Color kVerticalThumb = ui::Rgba(150, 220, 255, 255);
constexpr ui::Color kCapOutline = ui::Rgba(30, 34, 42, 255);
constexpr ui::Color kCapGrip = ui::Rgba(70, 76, 90, 255);
constexpr float kHandleReach = 4, kValueReach = 5;

/// The sizes of the horizontal look, normal and compact.
struct HorizontalSizes {
  // `thumb` is the thumb's width and `track` its height, while `thickness` belongs to the bar. All
  // but `label` are scaled down when the slider is too low for them.
  float label, thumb, track, thickness, grip, gripHeight;
};
constexpr HorizontalSizes kNormal{10, 11, 21, 6, 2, 12}, kCompact{8, 7, 13, 4, 1.5f, 8};

}  // namespace

Slider::Slider(EditorContext& context, const ui::Rect& bounds, int param, std::string label, Direction direction)
    : Widget(context, bounds, param), label_(std::move(label)), direction_(direction) {
  // Only the plain horizontal look shows the value in place of its label under the pointer.
  SetRedrawsOnHover(direction == Direction::Horizontal);
}

void Slider::SetCompact() {
  compact_ = true;
  SetDirty();
}

void Slider::SetGradientStyle(ui::Color start, ui::Color end) {
  gradient_ = true;
  gradientStart_ = start;
  gradientEnd_ = end;
  // This look draws the same with and without the pointer over it.
  SetRedrawsOnHover(false);
  SetDirty();
}

void Slider::SetRangeParams(int startParam, int endParam) {
  rangeStart_ = startParam;
  rangeEnd_ = endParam;
  SetDirty();
}

void Slider::SetInactive(bool inactive) {
  // OnMouseDrag ignores moves while the slider is inactive, so the edit of a held part is closed
  // here and does not stay open until the release.
  if (inactive && dragMode_ != Handle::None) gestures_.EndAll();
  Widget::SetInactive(inactive);
}

bool Slider::IsRangeMode() const {
  return rangeStart_ != ui::kNoParam && rangeEnd_ != ui::kNoParam && direction_ == Direction::Vertical;
}

double Slider::ParamValueOr(int param, double fallback) const {
  if (param == ui::kNoParam || !Context().Params().Exists(param)) return fallback;
  return GetScene().Params().Value(param);
}

// The ends are not put in order: `lo` may lie above `hi`, and callers have to cope with that.
// Outside range mode the full range makes DisplayPosition return the value as it is.
Slider::Range Slider::SubRange() const {
  if (!IsRangeMode()) return {0, 1};
  return {ParamValueOr(rangeStart_, 0), ParamValueOr(rangeEnd_, 1)};
}

double Slider::DisplayPosition(double value) const {
  const Range r = SubRange();
  if (r.lo == 0 && r.hi == 1) return value;
  return std::clamp(r.lo + (r.hi - r.lo) * std::clamp(value, 0.0, 1.0), 0.0, 1.0);
}

float Slider::ModOffset() const { return std::clamp(shownModulation_.offset, -1.0f, 1.0f); }

ModMarks Slider::MarksOf(const ModReadout& readout) const {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  // Every look draws the offset as far as the travel goes, once the offset itself shows: near an end of a long track,
  // one beyond that end still draws a bar of a few pixels. The gradient bar needs a destination.
  const float offset = std::clamp(readout.offset, -1.0f, 1.0f);
  if (!(std::abs(offset) > kModulationShown) || (gradient_ && ModDest() == 0)) return {kNone, kNone, kNone};
  // At a value of 0.95, offsets of 0.1 and 0.2 both end at 1, so a change between them moves no
  // mark and causes no redraw.
  return {std::clamp(Value() + offset, 0.0, 1.0), kNone, kNone};
}

Slider::Span Slider::VerticalTrackSpan() const {
  const ui::Rect& b = Bounds();
  const float hw = std::min(std::max(b.Width() - 6, 6.0f), 10.0f) / 2;
  // `hw` lies between 3 and 5, so the margin comes to 5 at any width and the track is inset by 7
  // px at each end. That leaves room for the thumb, whose radius DrawVertical takes from the same
  // expression.
  const float margin = std::min(hw + 2, 5.0f);
  return {b.top + margin + 2, b.bottom - margin - 2};
}

double Slider::TrackYToValue(float y) const {
  const Span span = VerticalTrackSpan();
  // The top of the track is 1: with a span from 10 to 110, a `y` of 35 gives 0.75. Positions
  // beyond the ends are held at 0 or 1, and the minimum length of 1 px keeps a very low slider
  // from dividing by zero or less.
  return std::clamp(1 - (y - span.top) / std::max(span.bottom - span.top, 1.0f), 0.0f, 1.0f);
}

Slider::Handle Slider::RangeHitTest(float y, bool alt) const {
  const Span span = VerticalTrackSpan();
  const float length = span.bottom - span.top;
  const Range r = SubRange();
  const auto yOf = [&](double q) { return span.top + static_cast<float>(1 - q) * length; };
  const float dLo = std::abs(y - yOf(r.lo)), dHi = std::abs(y - yOf(r.hi));
  const float dValue = std::abs(y - yOf(DisplayPosition(Value())));
  // The value wins where both are close: a handle 3 px away is not taken while the thumb is 4 px
  // away, and only Alt reaches it there. Alt ignores distance altogether, and at equal distance
  // the start is taken.
  if (alt || (std::min(dLo, dHi) <= kHandleReach && dValue > kValueReach))
    return dLo <= dHi ? Handle::Start : Handle::End;
  return Handle::None;
}

// The reverse of DisplayPosition: in a sub-range of 0.2 to 0.6, a press at 0.5 of the track sets
// 0.75. Swapped ends work too, as numerator and divisor then both change sign.
void Slider::SetValueInRange(float y) {
  const Range r = SubRange();
  // A sub-range with its ends together has no inner positions, and the division below would blow
  // up.
  if (std::abs(r.hi - r.lo) < 1e-4) return;
  SetParamFromUser(Param(), std::clamp((TrackYToValue(y) - r.lo) / (r.hi - r.lo), 0.0, 1.0));
}

void Slider::SetParamFromUser(int param, double value) {
  if (param == ui::kNoParam || !IsAttached()) return;
  if (param == Param()) return SetValueFromUser(value);
  // Edits of the range parameters stay open in gestures_ until EndAll, so whoever calls this for
  // one must see to that call.
  gestures_.Edit(GetScene(), param, value);
  SetDirty();
}

// ---- Drawing

void Slider::Draw(ui::Canvas& canvas) const {
  // The direction is tested first, so a gradient style has no effect on how a vertical slider
  // looks.
  if (direction_ == Direction::Vertical)
    DrawVertical(canvas);
  else if (gradient_)
    DrawGradient(canvas);
  else
    DrawHorizontal(canvas);
}

void Slider::DrawHorizontal(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  const HorizontalSizes& z = compact_ ? kCompact : kNormal;
  const ui::Color fill = fill_.value_or(Pal(Col::Accent0));
  // Shrinks everything but the text line to the height left below it. At the normal size a height
  // of 33 leaves 21 and gives a scale of 1, and a height of 22.5 gives one half.
  const float s = std::min(std::max(b.Height() - z.label - 2, 8.0f) / z.track, 1.0f);
  // The travel is inset by half a thumb and 2 px, so the thumb stays within the bounds at both 0
  // and 1. DragTrack repeats this arithmetic and has to agree with it.
  const float hw = z.thumb * s / 2, x0 = b.left + hw + 2, x1 = b.right - hw - 2;
  const float cy = b.top + z.label + 2 + z.track * s / 2;
  const float top = cy - z.thickness * s / 2, bottom = cy + z.thickness * s / 2;
  const double v = Value();
  const float vx = x0 + (x1 - x0) * static_cast<float>(v);

  const ui::Rect line(b.left + 4, b.top, b.right - 4, b.top + z.label);
  // `dragging_` keeps the value on show when a drag takes the pointer off the slider.
  if (IsHovered() || dragging_) {
    if (const std::string text = ParamDisplayWithUnit(); !text.empty())
      canvas.Text(text, line, {.size = z.label, .color = Pal(Col::Text3)});
  } else if (!label_.empty()) {
    canvas.Text(label_, line, {.size = z.label, .color = Pal(Col::Text4), .align = ui::Align::Left});
  }

  canvas.FillRoundRect({x0, top, x1, bottom}, 2 * s, Pal(Col::FaderTrack));
  if (v > 0.001) canvas.FillRoundRect({x0, top, vx, bottom}, 2 * s, fill);
  if (const float m = ModOffset(); std::abs(m) > kModulationShown) {
    const float p = x0 + (x1 - x0) * static_cast<float>(std::clamp(v + m, 0.0, 1.0));
    const float a = std::min(p, vx), e = std::max(p, vx);
    // At an end of the travel the clamped offset may leave no length, and then neither bar nor dot
    // is drawn.
    if (e - a > 1) {
      canvas.FillRect({a - 1, top - 1, e + 1, bottom + 1}, modColor_.WithAlpha(110));
      canvas.FillRect({a, top, e, bottom}, modColor_.WithAlpha(220));
      canvas.FillCircle({p, (top + bottom) / 2}, 2.4f, modColor_);
    }
  }
  const ui::Rect thumb(vx - hw, cy - z.track * s / 2, vx + hw, cy + z.track * s / 2);
  canvas.FillRoundRect(thumb, 1.5f * s, Pal(Col::FaderTrack));
  canvas.StrokeRoundRect(thumb, 1.5f * s, fill, ui::Pen(1));
  const float gw = std::max(z.grip * s, 1.0f), gh = z.gripHeight * s;
  canvas.FillRoundRect({vx - gw / 2, cy - gh / 2, vx + gw / 2, cy + gh / 2}, s, fill);
}

void Slider::DrawVertical(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  const float cx = b.CentreX();
  const float hw = std::min(std::max(b.Width() - 6, 6.0f), 10.0f) / 2, x0 = cx - hw, x1 = cx + hw;
  const Span span = VerticalTrackSpan();
  const float length = span.bottom - span.top, margin = std::min(hw + 2, 5.0f);
  const auto yOf = [&](double q) { return span.top + static_cast<float>(1 - q) * length; };
  const ui::Rect track(x0, span.top, x1, span.bottom);

  canvas.FillRoundRect(track, hw, Skin(SkinRole::Display, ui::Rgba(36, 36, 36, 255)));
  canvas.StrokeRoundRect(track, hw, Skin(SkinRole::Frame, ui::Rgba(112, 112, 112, 150)), ui::Pen(1));
  const double v = Value();
  const float vy = yOf(DisplayPosition(v));
  if (v > 0.001 && (span.bottom - 2) - vy > 1)
    canvas.FillRoundRect({x0 + 2, vy, x1 - 2, span.bottom - 2}, std::max(hw - 2, 1.0f), kVerticalFill);
  if (const float m = ModOffset(); std::abs(m) > kModulationShown) {
    // The offset is added before the mapping, so the sub-range scales it as well: with 0.2 to 0.6,
    // a value of 0.5 and an offset of 0.25, the bar runs from 0.4 to 0.5.
    const float p = yOf(DisplayPosition(std::clamp(v + m, 0.0, 1.0)));
    const float a = std::min(p, vy), e = std::max(p, vy);
    if (e - a > 1) {
      canvas.FillRect({x0 + 1, a - 1, x1 - 1, e + 1}, modColor_.WithAlpha(110));
      canvas.FillRect({x0 + 2, a, x1 - 2, e}, modColor_.WithAlpha(220));
      canvas.FillCircle({cx, p}, 2.4f, modColor_);
    }
  }
  if (IsRangeMode()) {
    const Range r = SubRange();
    const float yLo = yOf(r.lo), yHi = yOf(r.hi);
    const bool full = r.lo == 0 && r.hi == 1;
    if (!full) {
      // Shades the track outside the sub-range; taking the smaller and larger `y` keeps this right
      // when the ends are swapped.
      if (std::min(yLo, yHi) > span.top + 0.5f) canvas.FillRect({x0, span.top, x1, std::min(yLo, yHi)}, kRangeShade);
      if (std::max(yLo, yHi) < span.bottom - 0.5f)
        canvas.FillRect({x0, std::max(yLo, yHi), x1, span.bottom}, kRangeShade);
    }
    const ui::Color bracket = kBracket.WithAlpha(full ? 110 : 255);
    // The ticks of the two brackets point towards each other, whichever end is the upper one.
    DrawRangeBracket(canvas, x0, x1, yLo, r.hi >= r.lo, bracket);
    DrawRangeBracket(canvas, x0, x1, yHi, r.hi < r.lo, bracket);
  }
  canvas.FillCircle({cx, vy}, margin, kVerticalThumb);
  if (IsInactive()) canvas.FillRoundRect(b, 3, kGreyVeil);
}

void Slider::DrawRangeBracket(ui::Canvas& canvas, float x0, float x1, float y, bool ticksUp, ui::Color color) const {
  canvas.Line({x0 - 3, y}, {x1 + 3, y}, color, ui::Pen(2));
  const float tip = ticksUp ? y - 3 : y + 3;
  canvas.Line({x0 - 3, y}, {x0 - 3, tip}, color, ui::Pen(1.5f));
  canvas.Line({x1 + 3, y}, {x1 + 3, tip}, color, ui::Pen(1.5f));
}

void Slider::DrawGradient(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  const float x0 = b.left + 5, x1 = b.right - 5;
  // At a width of 10 px or less nothing is left between the insets.
  if (x0 >= x1) return;
  const float cy = b.CentreY(), t = std::clamp(0.3f * b.Height(), 3.0f, 6.0f), th = std::min(16.0f, b.Height() - 2);
  const ui::Rect bar(x0, cy - t / 2, x1, cy + t / 2);
  canvas.FillRoundRect(bar, t / 2,
                       ui::Paint::Horizontal(bar, gradientStart_.WithAlpha(210), gradientEnd_.WithAlpha(210)));
  const double v = Value();
  // Has to match the condition in MarksOf, or Tick would ask for redraws that change nothing here.
  if (ModDest() != 0)
    if (const float m = ModOffset(); std::abs(m) > kModulationShown)
      canvas.FillCircle({x0 + (x1 - x0) * static_cast<float>(std::clamp(v + m, 0.0, 1.0)), cy}, 3.2f,
                        modColor_.WithAlpha(230));
  const float tx = x0 + (x1 - x0) * static_cast<float>(v);
  const ui::Rect thumb(tx - 4, cy - th / 2, tx + 4, cy + th / 2);
  canvas.FillRoundRect(thumb, 2, Pal(Col::FaderCap));
  canvas.StrokeRoundRect(thumb, 2, kCapOutline, ui::Pen(1));
  canvas.Line({tx, cy - th / 2 + 3}, {tx, cy + th / 2 - 3}, kCapGrip, ui::Pen(1));
  if (IsInactive()) canvas.FillRoundRect(b, 3, kGreyVeil);
}

// ---- Input

void Slider::Tick() {
  if (IsRangeMode()) {
    const Range r = SubRange();
    // One number stands for both ends. The weights differ so that ends moving towards each other
    // by the same amount still change it: 0.2 to 0.6 gives 9.2, and 0.3 to 0.5 gives 8.6.
    if (const double key = 13 * r.hi + 7 * r.lo; std::abs(key - lastRangeKey_) > 1e-6) {
      lastRangeKey_ = key;
      SetDirty();
    }
  }
  // Live modulation redraws about eight times a second when it moves, as the knob's does, also while nothing sounds:
  // a macro turned, a route made or the engine's first report after a sound came move it then, and a route's offset
  // glides in after its depth. Drawn, it shows what it was at that tick.
  if (const ModReadout now = LiveModulation();
      ModMarksMoved(MarksOf(now), MarksOf(shownModulation_), kModulationRedrawStep) &&
      Context().Hooks().AnimTickDue(*this, kModulationFrameMs)) {
    // Stored only when a redraw is due. Until then the difference remains, so a later tick finds
    // it again and no movement is lost.
    shownModulation_ = now;
    SetDirty();
  }
}

void Slider::OnVisibilityChanged(bool visible) {
  // Shown again, it is drawn whole, with the present.
  if (visible) shownModulation_ = LiveModulation();
}

void Slider::DragTrack(const ui::MouseEvent& event) {
  // Relative to the value at the press: the whole track is the whole range, a tenth of it with Shift.
  const float gearing = event.mods.shift ? 0.1f : 1.0f;
  if (direction_ == Direction::Vertical) {
    const Span span = VerticalTrackSpan();
    // Screen `y` grows downwards, so moving up raises the value: on a track of 100 px, 20 px up
    // adds 0.2, or 0.02 with Shift.
    dragValue_ -= event.delta.y / std::max(span.bottom - span.top, 1.0f) * gearing;
  } else {
    const HorizontalSizes& z = compact_ ? kCompact : kNormal;
    const float s = std::min(std::max(Bounds().Height() - z.label - 2, 8.0f) / z.track, 1.0f);
    const float hw = z.thumb * s / 2;
    // The divisor is the thumb's travel in DrawHorizontal, so without Shift the thumb keeps pace
    // with the pointer.
    dragValue_ += event.delta.x / std::max(Bounds().Width() - 2 * (hw + 2), 1.0f) * gearing;
  }
  // Clamping the running value at each move means that a drag which overshot an end responds as
  // soon as it turns back.
  dragValue_ = std::clamp(dragValue_, 0.0, 1.0);
  SetValueFromUser(dragValue_);
}

void Slider::OnMouseDown(const ui::MouseEvent& event) {
  if (IsInactive()) return;
  if (event.IsRight()) return OpenParamMenu(event.pos);
  dragging_ = true;
  // DragTrack adds up its moves from here, so a press alone leaves the value unchanged.
  dragValue_ = Value();
  if (IsRangeMode()) {
    const Range r = SubRange();
    const Handle hit = RangeHitTest(event.pos.y, event.mods.alt);
    if (hit != Handle::None) {
      dragMode_ = hit;
    } else if (!(r.lo == 0 && r.hi == 1)) {
      dragMode_ = Handle::Value;
      // In a narrowed sub-range the value jumps to the press. With the full range dragMode_ stays
      // None and the drag is relative, as on a slider without a range.
      SetValueInRange(event.pos.y);
    }
  }
  SetDirty();
}

void Slider::OnMouseDrag(const ui::MouseEvent& event) {
  if (IsInactive() || event.IsRight() || !dragging_) return;
  switch (dragMode_) {
    // Neither end is stopped by the other, so a drag can carry the start past the end.
    case Handle::Start: SetParamFromUser(rangeStart_, TrackYToValue(event.pos.y)); break;
    case Handle::End: SetParamFromUser(rangeEnd_, TrackYToValue(event.pos.y)); break;
    case Handle::Value: SetValueInRange(event.pos.y); break;
    case Handle::None: DragTrack(event); break;
  }
  SetDirty();
}

void Slider::OnMouseUp(const ui::MouseEvent&) {
  if (dragMode_ != Handle::None) gestures_.EndAll();
  dragMode_ = Handle::None;
  dragging_ = false;
  SetDirty();
}

void Slider::OnDoubleClick(const ui::MouseEvent& event) {
  if (IsInactive()) return;
  if (event.IsRight()) return OnMouseDown(event);
  if (IsRangeMode()) {
    const Handle hit = RangeHitTest(lastHoverY_, false);
    if (hit == Handle::Start) SetParamFromUser(rangeStart_, 0);
    if (hit == Handle::End) SetParamFromUser(rangeEnd_, 1);
    if (hit != Handle::None) {
      // No drag holds these edits and dragMode_ is not set here, so the release would not close
      // them.
      gestures_.EndAll();
      return SetDirty();
    }
  }
  if (ValueCount() > 0 && Param() != ui::kNoParam) ResetToDefault();
  SetDirty();
}

// Where the pointer is only tells a double click which handle it resets; what lights under it is marked on entering and
// leaving.
void Slider::OnMouseOver(const ui::MouseEvent& event) { lastHoverY_ = event.pos.y; }

bool Slider::OnWheel(const ui::WheelEvent& event) {
  if (ValueCount() == 0 || Param() == ui::kNoParam || event.delta == 0) return false;
  // One hundredth of the range a notch, a tenth of that with Shift.
  const double step = (event.mods.shift ? 0.001 : 0.01) * event.delta;
  // Starts from the present value, so two notches at 0.5 give 0.52, and turning on at an end stays
  // there.
  SetValueFromUser(std::clamp(Value() + step, 0.0, 1.0));
  return true;
}

}  // namespace editor
