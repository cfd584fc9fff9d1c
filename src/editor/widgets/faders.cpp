/*
 * Draws a horizontal and a vertical fader and turns drags, double clicks and the wheel into
 * parameter values from 0 to 1. The base class runs the gesture and the redraws for modulation,
 * while the subclasses say how far a mouse move goes and where a modulation reading puts its
 * marks. Those marks serve twice: the tick compares them to decide on a redraw, and drawing places
 * them from the reading that the tick kept. A drag adds up in a number of its own, begun at the
 * press.
 */
#include "editor/widgets/faders.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace editor {
namespace {

constexpr int64_t kModulationFrameMs = 125;
/// What the modulation must move by for a fader to be drawn again.
constexpr float kModulationRedrawStep = 0.0015f;
constexpr ui::Color kCapOutline = ui::Argb(255, 30, 34, 42);
constexpr ui::Color kCapGrip = ui::Argb(255, 70, 76, 90);
constexpr ui::Color kModDot = ui::Argb(230, 100, 180, 255);
constexpr ui::Color kModRange = ui::Argb(90, 100, 180, 255);
constexpr double kFineLevelDrag = 0.1, kFineMiniDrag = 0.25;
constexpr float kMiniTravelPx = 150;
constexpr float kLevelDotShown = 0.005f;    ///< the least offset that the master fader's dot shows
constexpr float kMiniRangeShown = 0.0001f;  ///< the least depth that the small fader's range shows
// Stands for a mark that is not there. NaN is unequal even to itself, so testing for it takes
// std::isnan, not ==.
constexpr double kNoMark = std::numeric_limits<double>::quiet_NaN();

// Moves each channel by the given share of its way to 255 and keeps the alpha. With 0.16, a
// channel of 100 gains 155 * 0.16 = 24.8, cut to 24, and becomes 124.
ui::Color TowardsWhite(ui::Color c, float amount) {
  const auto lift = [amount](int channel) { return channel + static_cast<int>((255 - channel) * amount); };
  return ui::Rgba(lift(c.r), lift(c.g), lift(c.b), c.a);
}

}  // namespace

ui::Color FaderPanelColor(const Palette& palette) { return palette.Skin(SkinRole::Panel, ui::Argb(255, 30, 28, 34)); }
ui::Color FaderFrameColor(const Palette& palette) {
  return palette.Skin(SkinRole::Frame, ui::Argb(255, 110, 105, 120));
}

// ---- Both

Fader::Fader(EditorContext& context, const ui::Rect& bounds, int param, std::string label)
    : Widget(context, bounds, param), label_(std::move(label)) {
  SetRedrawsOnHover(true);
}

// Both readings become marks with the present value, so moving the fader alone does not count as
// modulation. The frame hook is asked only once the marks have moved; if it declines, the old
// reading stays and the next tick compares against it again.
void Fader::Tick() {
  // Live modulation redraws about eight times a second when it moves, as the knob's does, also while nothing sounds:
  // a macro turned, a route made or the engine's first report after a sound came move it then, and a route's offset
  // glides in after its depth. Drawn, it shows what it was at that tick.
  if (const ModReadout now = LiveModulation();
      ModMarksMoved(MarksOf(now), MarksOf(shownModulation_), kModulationRedrawStep) &&
      Context().Hooks().AnimTickDue(*this, kModulationFrameMs)) {
    shownModulation_ = now;
    SetDirty();
  }
}

void Fader::OnVisibilityChanged(bool visible) {
  // Shown again, it is drawn whole, with the present.
  if (visible) shownModulation_ = LiveModulation();
}

void Fader::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsRight()) return OpenParamMenu(event.pos);
  dragging_ = true;
  dragValue_ = Value();
  SetDirty();
}

void Fader::OnMouseDrag(const ui::MouseEvent& event) {
  if (!dragging_ || event.IsRight()) return;
  // The sum stays unrounded here because the vertical fader sets a snapped value; adding small
  // moves to that one could round each of them away on a coarse parameter. Ten moves of 0.01 add
  // up to 0.1 this way. The clamp drops travel past an end, so turning back takes effect at once.
  dragValue_ = std::clamp(dragValue_ + DragAmount(event), 0.0, 1.0);
  SetDragged(dragValue_);
}

void Fader::OnMouseUp(const ui::MouseEvent&) {
  dragging_ = false;
  SetDirty();
}

void Fader::OnDoubleClick(const ui::MouseEvent& event) {
  if (event.IsRight()) return OnMouseDown(event);
  if (HasParamFacts()) ResetToDefault();
}

// ---- The master fader

LevelFader::LevelFader(EditorContext& context, const ui::Rect& bounds, int param, std::string label)
    : Fader(context, bounds, param, std::move(label)) {
  SetTooltip(
      "Master Volume: the synth's final output level, the same control as the Master Vol knob in the MASTER card (and "
      "Mstr Vol on the VOICE page). Drag left / right (Shift = fine), double-click = 0 dB (default), right-click = "
      "MIDI "
      "Learn.");
}

// Fills only the first mark, the dot, and ignores the depth, so a change of depth alone does not
// make the tick redraw this fader. A value of 0.7 with an offset of 0.5 puts the dot at 1.0, not
// 1.2.
ModMarks LevelFader::MarksOf(const ModReadout& readout) const {
  const float offset = std::clamp(readout.offset, -1.0f, 1.0f);
  if (ModDest() == 0 || std::abs(offset) <= kLevelDotShown) return {kNoMark, kNoMark, kNoMark};
  return {std::clamp(Value() + offset, 0.0, 1.0), kNoMark, kNoMark};
}

double LevelFader::DragAmount(const ui::MouseEvent& event) const {
  const Track track = GetTrack();
  // Sideways travel as a share of the track: 20 px on a 200 px track is 0.1, or 0.01 with Shift.
  // The track is 112 px shorter than the bounds, so the floor of 1 keeps a narrow fader from
  // dividing by zero or moving backwards.
  return event.delta.x / std::max(1.0f, track.x1 - track.x0) * (event.mods.shift ? kFineLevelDrag : 1);
}

LevelFader::Track LevelFader::GetTrack() const {
  const ui::Rect& b = Bounds();
  return {b.left + 54, b.right - 58, b.CentreY()};
}

void LevelFader::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds().Inset(0.5f);
  const Track track = GetTrack();
  const float x0 = track.x0, x1 = track.x1, m = track.middle, tw = x1 - x0;
  const bool lit = IsHovered() || IsDragging();
  canvas.FillRoundRect(r, 3, FaderPanelColor(Pal()));
  canvas.StrokeRoundRect(r, 3, lit ? Skin(SkinRole::Frame, ui::Argb(255, 160, 155, 175)) : FaderFrameColor(Pal()),
                         ui::Pen(1.1f));
  canvas.Text(label_, {r.left + 7, r.top, r.left + 48, r.bottom},
              {.size = 9.5f, .color = Pal(Col::Text4), .align = ui::Align::Left});
  canvas.Text(ParamDisplayWithUnit(), {r.right - 52, r.top, r.right - 7, r.bottom},
              {.size = 10, .color = Pal(Col::Text3), .align = ui::Align::Right});
  canvas.FillRoundRect({x0 - 2, m - 2, x1 + 2, m + 2}, 2, Pal(Col::FaderTrack));
  canvas.StrokeRoundRect({x0 - 2, m - 2, x1 + 2, m + 2}, 2, Skin(SkinRole::Frame, ui::Argb(150, 112, 112, 112)),
                         ui::Pen(0.8f));
  const double v = Value();
  const float hx = x0 + tw * static_cast<float>(v);
  if (hx > x0 + 0.5f) canvas.FillRoundRect({x0 - 1, m - 1, hx, m + 1}, 1, Pal(Col::Accent0));
  if (HasParamFacts()) {
    const float dx = x0 + tw * static_cast<float>(GetScene().Params().DefaultValue(Param()));
    const ui::Color tick = Skin(SkinRole::Frame, ui::Argb(170, 170, 166, 186));
    canvas.Line({dx, m - 6}, {dx, m - 3}, tick, ui::Pen(1));
    canvas.Line({dx, m + 3}, {dx, m + 6}, tick, ui::Pen(1));
  }
  // The offset is the one kept by the tick, but the value is the present one. The cap is drawn
  // later, so a small offset can leave the dot beneath it.
  if (const double dot = MarksOf(ShownModulation())[0]; !std::isnan(dot))
    canvas.FillCircle({x0 + tw * static_cast<float>(dot), m}, 2.6f, kModDot);
  const float hh = std::min(14.0f, r.Height() - 6) / 2;
  const ui::Rect cap(hx - 4, m - hh, hx + 4, m + hh);
  canvas.FillRoundRect(cap, 2, Pal(Col::FaderCap));
  canvas.StrokeRoundRect(cap, 2, kCapOutline, ui::Pen(1));
  canvas.Line({hx, m - hh + 3}, {hx, m + hh - 3}, kCapGrip, ui::Pen(1));
}

bool LevelFader::OnWheel(const ui::WheelEvent& event) {
  if (onWheel) {
    onWheel(event.delta);
    return true;
  }
  if (!HasParamFacts() || event.delta == 0) return false;
  SetValueFromUser(std::clamp(Value() + 0.01 * event.delta, 0.0, 1.0));
  return true;
}

// ---- The small vertical fader

MiniVFader::MiniVFader(EditorContext& context, const ui::Rect& bounds, int param, std::string label, bool bipolar)
    : Fader(context, bounds, param, std::move(label)), bipolar_(bipolar) {}

// Screen y grows downwards, so the minus makes an upward move raise the value: 15 px up is 0.1, or
// 0.025 with Shift.
double MiniVFader::DragAmount(const ui::MouseEvent& event) const {
  return -event.delta.y / kMiniTravelPx * (event.mods.shift ? kFineMiniDrag : 1);
}

ui::Rect MiniVFader::TrackRect() const {
  const ui::Rect& b = Bounds();
  const float cx = b.CentreX();
  return {cx - 3, b.top + 17, cx + 3, b.bottom - 15};
}

float MiniVFader::ValueToY(double value) const {
  const ui::Rect track = TrackRect();
  return track.bottom - track.Height() * static_cast<float>(value);
}

// Goes to the plain value and back, relying on the conversion to plain values to land on a step.
// Without parameter facts there is nothing to convert with, and the value comes back as it was.
double MiniVFader::Snapped(double normalized) const {
  if (!HasParamFacts()) return normalized;
  const ParamFacts& params = Context().Params();
  return params.ToNormalized(Param(), params.ToPlain(Param(), normalized));
}

ModMarks MiniVFader::MarksOf(const ModReadout& readout) const {
  const double depth = std::clamp(readout.depth, 0.0f, 1.0f), v = Value();
  // Either all three marks are set or none, which is why Draw tests only the first. The upper end
  // comes first because the range's rectangle needs the smaller y as its top. A value of 0.9 with
  // depth 0.3 and offset -0.2 gives 1.0, 0.6 and 0.7.
  if (ModDest() == 0 || !(depth > kMiniRangeShown)) return {kNoMark, kNoMark, kNoMark};
  return {std::clamp(v + depth, 0.0, 1.0), std::clamp(v - depth, 0.0, 1.0),
          std::clamp(v + std::clamp(readout.offset, -1.0f, 1.0f), 0.0, 1.0)};
}

void MiniVFader::Draw(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  const ui::Rect track = TrackRect();
  canvas.Text(label_, {b.left - 6, b.top, b.right + 6, b.top + 13}, {.size = 10, .color = Pal(Col::Text4)});
  canvas.Text(ParamDisplayWithUnit(), {b.left - 8, b.bottom - 12, b.right + 8, b.bottom},
              {.size = 8, .color = Pal(Col::Text3)});
  canvas.FillRoundRect(track.Inset(-1), 3, TowardsWhite(Pal(Col::FaderTrack), 0.16f));
  const bool lit = IsHovered() || IsDragging();
  canvas.StrokeRoundRect(track.Inset(-1.5f), 3,
                         lit ? Skin(SkinRole::Frame, ui::Argb(255, 248, 250, 255)) : ui::Argb(215, 236, 240, 250),
                         ui::Pen(1.3f));
  const double v = Value();
  const float yv = ValueToY(v), base = bipolar_ ? ValueToY(0.5) : track.bottom;
  // The bar may run either way from its base, so its ends are sorted. When bipolar, on a track
  // from y = 20 to 120, a value of 0.25 fills from 70 to 95.
  if (std::abs(yv - base) > 0.5f)
    canvas.FillRoundRect({track.left + 1, std::min(base, yv), track.right - 1, std::max(base, yv)}, 1.5f,
                         TowardsWhite(Pal(Col::Accent0), 0.18f));
  if (HasParamFacts()) {
    const float yd = ValueToY(GetScene().Params().DefaultValue(Param()));
    const ui::Color tick = Skin(SkinRole::Frame, ui::Argb(170, 170, 166, 186));
    canvas.Line({track.left - 5, yd}, {track.left - 2, yd}, tick, ui::Pen(1));
    canvas.Line({track.right + 2, yd}, {track.right + 5, yd}, tick, ui::Pen(1));
  }
  if (const ModMarks marks = MarksOf(ShownModulation()); !std::isnan(marks[0])) {
    canvas.FillRect({track.right + 3, ValueToY(marks[0]), track.right + 5, ValueToY(marks[1])}, kModRange);
    canvas.FillCircle({b.CentreX(), ValueToY(marks[2])}, 2.6f, kModDot);
  }
  const float halfWidth = std::min(20.0f, b.Width() - 2) / 2;
  const ui::Rect cap(b.CentreX() - halfWidth, yv - 4.5f, b.CentreX() + halfWidth, yv + 4.5f);
  canvas.FillRoundRect(cap, 2, Pal(Col::FaderCap));
  canvas.StrokeRoundRect(cap, 2, kCapOutline, ui::Pen(1));
  canvas.Line({cap.left + 3, yv}, {cap.right - 3, yv}, kCapGrip, ui::Pen(1));
}

bool MiniVFader::OnWheel(const ui::WheelEvent& event) {
  if (!HasParamFacts() || event.delta == 0) return false;
  const ParamFacts& params = Context().Params();
  const ParamFacts::Range range = ParamRange();
  // Steps in plain units: the parameter's own step, or a hundredth of the range where it has none,
  // such as 0.48 for -24 to 24. Only the wheel's direction counts here, not how far it turned,
  // unlike on the horizontal fader.
  const double step = range.step > 0 ? range.step : (range.max - range.min) / 100;
  const double plain =
      std::clamp(params.ToPlain(Param(), Value()) + (event.delta > 0 ? step : -step), range.min, range.max);
  SetValueFromUser(Snapped(params.ToNormalized(Param(), plain)));
  return true;
}

}  // namespace editor
