/*
 * Steps a pitch parameter by octaves from two stacked arrows and shows the octave it is in. The
 * parameter is the only store of the value: a click reads it in semitones, adds or takes 12,
 * limits the result and writes it back in normalized form, and drawing reads it again. One height
 * test serves both clicks and hover, so the half that lights up is the half a click would use.
 */
#include "editor/keys/octave_box.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/widgets/stepper.h"
#include "ui/gestures.h"

namespace {

constexpr float kLabelRow = 13, kHitMargin = 2;
using editor::SkinRole;

}  // namespace

OctaveBox::OctaveBox(editor::EditorContext& context, const ui::Rect& bounds, int pitchParam)
    : Widget(context, bounds, pitchParam) {
  SetTooltip(
      "Octave: click the upper arrow to raise this oscillator's Pitch by one octave (+12 semitones), the lower arrow "
      "to "
      "lower it. Range -4..+4 octaves (Pitch -48..+48 st). The Pitch knob sets single semitones.");
}

ui::Rect OctaveBox::ArrowArea() const { return editor::ValueBoxRect(Bounds()); }

// Only the height is tested, so the caller's x does not matter. The centre line itself counts as
// the lower arrow.
int OctaveBox::ArrowAt(float y) const {
  const ui::Rect area = ArrowArea();
  if (y < area.top - kHitMargin || y > area.bottom + kHitMargin) return 0;
  return y < area.CentreY() ? 1 : -1;
}

// Cuts a fraction off towards zero, so 7.9 semitones read as 7 and -0.5 as 0.
int OctaveBox::Pitch() const { return static_cast<int>(std::trunc(Context().Params().ToPlain(Param(), Value()))); }

void OctaveBox::Shift(int octaves) {
  if (!HasParamFacts()) return;
  const editor::ParamFacts::Range range = ParamRange();
  // The limit can shorten a step: with a range of -48 to 48, a pitch of 40 raised by one octave
  // gives 48, not 52.
  const double pitch = std::clamp<double>(Pitch() + kSemitonesPerOctave * octaves, range.min, range.max);
  // At the end of the range nothing changes, and no user edit is sent.
  if (static_cast<int>(pitch) == Pitch()) return;
  SetValueFromUser(Context().Params().ToNormalized(Param(), pitch));
}

void OctaveBox::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsRight()) return OpenParamMenu(event.pos);
  if (const int arrow = ArrowAt(event.pos.y); arrow != 0) Shift(arrow);
}

void OctaveBox::OnMouseOver(const ui::MouseEvent& event) {
  if (const int arrow = ArrowAt(event.pos.y); arrow != hoverArrow_) {
    hoverArrow_ = arrow;
    SetDirty();
  }
}

void OctaveBox::OnMouseOut() {
  if (std::exchange(hoverArrow_, 0) != 0) SetDirty();
}

void OctaveBox::Draw(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  const ui::Rect area = ArrowArea();
  // The label drops into the space above the box by what its row leaves free, from 0 to 4 px: 15
  // px of space puts it 2 px down.
  const float labelTop = b.top + std::clamp(area.top - b.top - kLabelRow, 0.f, 4.f);
  canvas.Text("Oct", {b.left, labelTop, b.right, labelTop + kLabelRow},
              {10, Skin(SkinRole::Text, ui::Argb(255, 195, 188, 210))});
  canvas.FillRoundRect(area, 4, Skin(SkinRole::Button, ui::Argb(255, 30, 28, 34)));
  if (hoverArrow_ != 0) {
    const ui::Rect half = hoverArrow_ > 0 ? ui::Rect(area.left, area.top, area.right, area.CentreY())
                                          : ui::Rect(area.left, area.CentreY(), area.right, area.bottom);
    canvas.FillRoundRect(half.Inset(1), 3, Skin(SkinRole::Button, ui::Argb(255, 55, 50, 62)));
  }
  canvas.StrokeRoundRect(area, 4, Skin(SkinRole::Frame, ui::Argb(255, 60, 58, 70)), 1);
  // Without parameter facts this range only decides how the arrows look, since a shift then
  // returns early.
  const editor::ParamFacts::Range range = HasParamFacts() ? ParamRange() : editor::ParamFacts::Range{-48, 48};
  DrawArrow(canvas, +1, Pitch() < range.max);
  DrawArrow(canvas, -1, Pitch() > range.min);
  // Integer division rounds towards zero: 7 and -7 semitones both show 0, and -14 shows -1.
  const int octave = Pitch() / kSemitonesPerOctave;
  const std::string text = octave >= 1 ? "+" + std::to_string(octave) : std::to_string(octave);
  canvas.Text(text, {b.left, area.CentreY() - 7, b.right, area.CentreY() + 7},
              {11, Skin(SkinRole::Text, ui::Argb(255, 240, 235, 248))});
}

// The apex lies 6 px inside the area and the base 10 px inside, 9 px wide.
void OctaveBox::DrawArrow(ui::Canvas& canvas, int arrow, bool enabled) const {
  const ui::Rect area = ArrowArea();
  const float x = area.CentreX();
  const float apex = arrow > 0 ? area.top + 6 : area.bottom - 6, base = arrow > 0 ? area.top + 10 : area.bottom - 10;
  // The disabled colour is chosen first, so an arrow at its limit does not light up under the
  // mouse.
  const ui::Color color = !enabled               ? ui::Argb(180, 95, 90, 110)
                          : hoverArrow_ == arrow ? Skin(SkinRole::Text, ui::Argb(255, 240, 235, 248))
                                                 : ui::Argb(255, 140, 200, 190);
  canvas.FillTriangle({x, apex}, {x - 4.5f, base}, {x + 4.5f, base}, color);
}
