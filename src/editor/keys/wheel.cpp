/*
 * Turns a drag into MIDI pitch bend or modulation messages and draws the wheel to match. One value
 * links it all, the marker's position from 0 at the top to 1 at the bottom: a drag sets it and
 * sends the message, and a tick without a drag reads it back from the synthesizer's controllers.
 * The dragging flag decides which side leads, so every way out of a drag has to clear it. A right
 * click on the pitch wheel opens a menu for the bend range.
 */
#include "editor/keys/wheel.h"

#include <algorithm>
#include <cmath>

#include "model/params/param_info.h"
#include "plugin/ostralune.h"
#include "ui/canvas.h"
#include "ui/dialogs/menu.h"

namespace {

constexpr int kBendCentre = 8192, kBendMax = 16383;
constexpr int kModWheelController = 1;
// In units of position: one controller step is about 0.008 and still shows, while bend changes of
// up to about 49 steps of 16384 are not worth a redraw.
constexpr float kFollowTolerance = 0.003f;
constexpr float kTrackMargin = 12;  // of the height, that a drag does not cover
constexpr int kBendRanges[] = {1, 2, 3, 5, 7, 12, 24, 48};

constexpr ui::Color kPitchColor = ui::Argb(255, 90, 200, 230), kModColor = ui::Argb(255, 196, 120, 255);
constexpr ui::Color kLabelColor = ui::Argb(235, 150, 160, 180);
constexpr ui::Color kBodyColor = ui::Argb(255, 10, 10, 14), kBodyOutline = ui::Argb(66, 148, 178, 255);
constexpr ui::Color kWellEdge = ui::Argb(255, 26, 26, 33), kWellCentre = ui::Argb(255, 74, 77, 92);
constexpr ui::Color kTickColor = ui::Argb(255, 150, 145, 165);

struct WheelStyle {
  float labelRow, labelSize, marginX, marginY, radius, markerInset;
};
constexpr WheelStyle kLargeStyle = {15, 12, 2, 3, 7, 10}, kSmallStyle = {10, 8, 1, 1.5f, 5, 5};
constexpr float kLargeStyleHeight = 120;
constexpr float kWellRadius = 5;

}  // namespace

// The resting position is worked out from the kind, so the kind must stay declared ahead of the
// position in the class.
Wheel::Wheel(editor::EditorContext& context, const ui::Rect& bounds, Kind kind, std::string label, Ostralune& plugin)
    : Widget(context, bounds), plugin_(plugin), kind_(kind), label_(std::move(label)), position_(RestingPosition()) {}

MidiMessage Wheel::MessageAt(Kind kind, float position) {
  if (kind == Kind::Pitch) {
    // Position 0 gives 8192 + 8192 = 16384, one more than 14 bits hold, hence the clamp to 16383;
    // 0.5 gives 8192 and 1 gives 0. The low seven bits go first, then the high seven, so the
    // centre is sent as 0 and 64.
    const int value = std::clamp(kBendCentre + static_cast<int>(std::trunc(8192 * (1 - 2 * position))), 0, kBendMax);
    return MidiMessage::Make(MidiStatus::PitchBend, 0, value & 0x7F, value >> 7);
  }
  return MidiMessage::Make(MidiStatus::Controller, 0, kModWheelController,
                           static_cast<int>(std::trunc(127 * (1 - position))));
}

float Wheel::PlayedPosition() const {
  // The inverse of MessageAt: a bend of 1 maps to position 0, a bend of 0 to 0.5 and a bend of -1
  // to 1.
  const Controllers& played = plugin_.GetPerformance().GetControllers();
  return kind_ == Kind::Pitch ? 0.5f - 0.5f * played.ShownBend() : 1 - played.ShownModWheel();
}

void Wheel::SendPosition(float position) {
  // A drag can run past either end, so the clamp comes before the position is stored and sent.
  position_ = std::clamp(position, 0.f, 1.f);
  plugin_.SendMidiFromEditor(MessageAt(kind_, position_));
  SetDirty();
}

void Wheel::Release() {
  // The flag is cleared as it is read, so a second call sends nothing, and a pitch wheel that
  // nobody drags sends no needless centre message.
  const bool wasDragging = std::exchange(dragging_, false);
  if (wasDragging && kind_ == Kind::Pitch) SendPosition(0.5f);
}

void Wheel::Tick() {
  // While the mouse holds the wheel, the controllers must not pull the marker away from it.
  if (dragging_) return;
  const float played = PlayedPosition();
  if (std::abs(played - position_) <= kFollowTolerance) return;
  position_ = played;
  SetDirty();
}

void Wheel::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsRight()) {
    if (kind_ == Kind::Pitch) OpenRangeMenu(event.pos);
    return;
  }
  if (!event.IsLeft()) return;
  dragging_ = true;
  // The drag is measured from where it began, so pressing the wheel does not make the marker jump.
  dragStartY_ = event.pos.y;
  dragStartPosition_ = position_;
  SetDirty();
}

void Wheel::OnMouseDrag(const ui::MouseEvent& event) {
  if (!dragging_) return;
  // A wheel 60 px high takes 48 px for its whole travel, so 24 px down from the centre is a full
  // bend down. Movement past an end has to be undone before the marker turns back. The lower limit
  // of 1 keeps a very low wheel from dividing by zero.
  SendPosition(dragStartPosition_ + (event.pos.y - dragStartY_) / std::max(Bounds().Height() - kTrackMargin, 1.f));
}

void Wheel::OnMouseUp(const ui::MouseEvent&) {
  if (!dragging_) return;
  dragging_ = false;
  if (kind_ == Kind::Pitch) SendPosition(0.5f);
  SetDirty();
}

void Wheel::OnDoubleClick(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return OnMouseDown(event);
  // With the flag cleared, the mouse release that follows finds no drag and sends nothing more.
  dragging_ = false;
  SendPosition(kind_ == Kind::Pitch ? 0.5f : 0);
}

void Wheel::OpenRangeMenu(ui::Point at) {
  const ParamValues& params = plugin_.Params();
  ui::Menu menu;
  menu.AddTitle("Pitch Bend Range");
  // An entry is ticked only when the ranges up and down both equal it, so with unequal ranges none
  // is.
  for (const int semitones : kBendRanges) {
    const std::string text =
        "Bend range +/- " + std::to_string(semitones) + (semitones == 1 ? " semitone" : " semitones");
    menu.Add(text, [this, semitones] { SetBendRange(semitones); })
        .Checked(params.GetInt(kPitchBendUp) == semitones && params.GetInt(kPitchBendDown) == semitones);
  }
  ui::ShowMenu(*this, std::move(menu), at);
}

void Wheel::SetBendRange(int semitones) {
  for (const ParamId id : {kPitchBendUp, kPitchBendDown}) plugin_.EditParam(id, semitones, ParamSource::Ui);
}

void Wheel::Draw(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  const WheelStyle& style = b.Height() >= kLargeStyleHeight ? kLargeStyle : kSmallStyle;
  const ui::Color color = kind_ == Kind::Pitch ? kPitchColor : kModColor;
  const ui::Rect labelRow(b.left - 6, b.top, b.right + 6, b.top + style.labelRow);
  canvas.Text(label_, labelRow,
              {style.labelSize, Skin(editor::SkinRole::Text, kLabelColor), ui::Align::Centre, ui::VAlign::Middle,
               ui::Font::Bold});

  const ui::Rect body(b.left + style.marginX, labelRow.bottom + style.marginY, b.right - style.marginX, b.bottom);
  canvas.FillRoundRect(body, style.radius, kBodyColor);
  canvas.StrokeRoundRect(body.Inset(0.5f), 7, dragging_ ? color.WithAlpha(153) : kBodyOutline, 1);

  const ui::Rect well = body.Inset(3);
  {
    // The clip holds for this block only, because the marker drawn after it reaches outside the
    // well.
    const auto clip = canvas.Clip(well);
    const ui::Rect leftHalf(well.left, well.top, well.CentreX(), well.bottom);
    const ui::Rect rightHalf(well.CentreX(), well.top, well.right, well.bottom);
    canvas.FillRoundRect(leftHalf, {kWellRadius, 0, 0, kWellRadius},
                         ui::Paint::Horizontal(leftHalf, kWellEdge, kWellCentre));
    canvas.FillRoundRect(rightHalf, {0, kWellRadius, kWellRadius, 0},
                         ui::Paint::Horizontal(rightHalf, kWellCentre, kWellEdge));
    // Ridges that roll with the position.
    const float k = kind_ == Kind::Pitch ? 1 - 2 * position_ : 2 * (1 - position_) - 1;
    // Ridges lie 0.16 radians apart and look alike, so only the remainder of the turn matters: 0.9
    // leaves a shift of 0.1.
    const float phase = std::fmod(0.9f * k, 0.16f);
    for (int i = -40; i <= 40; ++i) {
      const float angle = 0.16f * static_cast<float>(i) + phase;
      // Past 1.4 radians, just short of a quarter turn, a ridge would be on the far side of the
      // cylinder. The sine below crowds the ridges towards the top and bottom, and the cosine dims
      // them there, from an alpha of 178 at the front to about 62.
      if (std::abs(angle) > 1.4f) continue;
      const float y = well.CentreY() - std::sin(angle) * well.Height() / 2;
      const int alpha = std::clamp(static_cast<int>((0.55f * std::cos(angle) + 0.15f) * 255), 0, 255);
      canvas.Line({well.left + 2, y}, {well.right - 2, y}, ui::Rgb(217, 217, 217).WithAlpha(alpha), 1);
      canvas.Line({well.left + 2, y + 1}, {well.right - 2, y + 1}, ui::kBlack.WithAlpha(alpha * 4 / 5), 1);
    }
    const float fifth = well.Height() / 5;
    const ui::Rect top(well.left, well.top, well.right, well.top + fifth);
    const ui::Rect bottom(well.left, well.bottom - fifth, well.right, well.bottom);
    canvas.FillRect(top, ui::Paint::Vertical(top, ui::kBlack.WithAlpha(97), ui::kBlack.WithAlpha(0)));
    canvas.FillRect(bottom, ui::Paint::Vertical(bottom, ui::kBlack.WithAlpha(0), ui::kBlack.WithAlpha(97)));
  }

  // In a wheel 60 px high the small style leaves a body of 48.5 px and a travel of 38.5 px, so the
  // marker moves somewhat less than the mouse.
  const float travel = std::max(body.Height() - 2 * style.markerInset, 1.f);
  const float y = body.bottom - style.markerInset - (1 - position_) * travel;
  canvas.FillRoundRect({well.left - 3, y - 6, body.right + 3, y + 6}, 5, color.WithAlpha(90));
  canvas.FillRoundRect({well.left, y - 3, body.right, y + 3}, 3, color);
  if (kind_ == Kind::Pitch) {
    // The ticks stand where the marker lies at position 0.5.
    const float centre = body.bottom - style.markerInset - 0.5f * travel;
    canvas.FillRect({body.left - 1, centre, body.left + 2, centre + 1}, kTickColor);
    canvas.FillRect({body.right - 2, centre, body.right + 1, centre + 1}, kTickColor);
  }
}
