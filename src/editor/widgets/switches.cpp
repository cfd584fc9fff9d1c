/*
 * Draws and handles three clickable controls: an on/off pill, a grid that picks one of several
 * cells, and a push button. The pill and the grid hold no value of their own; a press computes a
 * new normalized value and hands it to `SetValueFromUser`, and drawing reads the state back
 * through `Value()`. The button has no parameter and runs a callback instead. The pill alone
 * paints through kept pixels, so whatever its drawing reads must also go into its look. Inactive
 * controls are painted as usual and then covered by one dark veil.
 */
#include "editor/widgets/switches.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace editor {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Laid over a finished control, so it has to be drawn last; some of the picture still shows
// through.
constexpr ui::Color kGreyVeil = ui::Argb(190, 8, 10, 16);
// Dark ink for text on a lit pill and on a bright held button.
constexpr ui::Color kOnInk = ui::Argb(255, 10, 14, 18);
// Cell side in px when a grid is given no positive `maxCellSize`.
constexpr float kDefaultMaxCell = 45;

/// Light enough that a label on it is written dark.
bool IsBright(ui::Color color) { return 0.3f * color.r + 0.59f * color.g + 0.11f * color.b > 140; }

}  // namespace

// Angles run from -60 to 240 degrees, which leaves a gap of 60 degrees centred on the top.
void DrawPowerGlyph(ui::Canvas& canvas, ui::Point centre, float radius, ui::Color color, float width) {
  // The ring opens at the top, where the stroke stands.
  canvas.StrokeArc(centre, radius, -kPi / 2 + kPi / 6, 3 * kPi / 2 - kPi / 6, color, ui::Pen(width));
  // The stroke runs from 0.3 to 1.195 radii above the centre, so it sticks out of the ring;
  // callers need that room above.
  canvas.Line({centre.x, centre.y - 0.3f * radius}, {centre.x, centre.y - radius - 0.3f * 0.65f * radius}, color,
              ui::Pen(width));
}

// Takes a character as 0.55 of the text size wide. Eight characters at size 11 need 48.4 px; in 40
// px they get 40 / 4.4 = 9.1. Twenty characters in the same width would get 3.6 and stop at 7.5,
// so a long label can still be wider than its box. A count of 0 returns early, ahead of the
// division.
float FitLabelSize(float size, size_t count, float width) {
  if (count == 0) return size;
  const float perCharacter = 0.55f * static_cast<float>(count);
  return width < perCharacter * size ? std::max(7.5f, width / perCharacter) : size;
}

// ---- Power pill

PowerPill::PowerPill(EditorContext& context, const ui::Rect& bounds, int param, std::string onLabel,
                     std::string offLabel, ui::Color onColor)
    : Widget(context, bounds, param), onLabel_(std::move(onLabel)), offLabel_(std::move(offLabel)), onColor_(onColor) {}

// Delegates to the constructor with two labels below, so this pill follows the palette's accent
// too.
PowerPill::PowerPill(EditorContext& context, const ui::Rect& bounds, int param, std::string label)
    : PowerPill(context, bounds, param, label, label) {}

PowerPill::PowerPill(EditorContext& context, const ui::Rect& bounds, int param, std::string onLabel,
                     std::string offLabel)
    : PowerPill(context, bounds, param, std::move(onLabel), std::move(offLabel), context.GetPalette()[Col::Accent1]) {
  // The colour passed above is only the accent at construction. With this flag the drawing asks
  // the palette each time, so a later palette change shows.
  followsAccent_ = true;
}

void PowerPill::SetVertical(bool vertical) {
  if (vertical == vertical_) return;
  vertical_ = vertical;
  SetDirty();
}

// With a getter set, the pill's state comes from the flag alone: `IsOn` no longer looks at
// `inverted_`, and the right-click menu is off. The setter receives the whole integer and returns
// the whole new integer, so it must carry over the other flags.
void PowerPill::SetBitAccessors(std::function<bool(int)> getter, std::function<int(int, bool)> setter) {
  bitGetter_ = std::move(getter);
  bitSetter_ = std::move(setter);
  SetDirty();
}

// Gives the plain integer that the flag accessors work on, or 0 when there is no value, parameter
// or parameter facts to convert with.
int PowerPill::CurrentInt() const {
  if (ValueCount() == 0 || Param() == ui::kNoParam || !HasParamFacts()) return 0;
  return static_cast<int>(Context().Params().ToPlain(Param(), Value()));
}

// A value of exactly 0.5 is on for a normal pill and off for an inverted one.
bool PowerPill::IsOn() const {
  if (bitGetter_) return bitGetter_(CurrentInt());
  return inverted_ ? Value() < 0.5 : Value() >= 0.5;
}

void PowerPill::Draw(ui::Canvas& canvas) const {
  // Larger labels are sized by what shows of the picture, which the look below does not hold.
  if (canvas.LargeLabels()) return DrawDirectly(canvas);
  // Its sign is strokes, which cost the graphics driver several passes each: a pill as it was, over what it was drawn
  // on before, shows the pixels kept from then.
  kept_.Draw(canvas, DrawArea(), LookOf(), IsAttached() ? GetScene().NowMs() : 0,
             [this](ui::Canvas& inner) { DrawDirectly(inner); });
}

// All that the drawing below reads.
ui::Look PowerPill::LookOf() const {
  // Anything new that `DrawDirectly` reads must be added here, or a change of it would leave the
  // old pixels on screen. `inverted_` and the flag getter are covered by `IsOn()`. The fallback
  // colours must stay the same as those used in the drawing.
  ui::Look look;
  look.Add(Bounds()).Add(IsOn()).Add(IsInactive()).Add(vertical_).Add(followsAccent_).Add(onColor_);
  look.Add(Pal(Col::Accent1)).Add(Pal(Col::Accent2));
  look.Add(Skin(SkinRole::Button, ui::Hex(0x14161A))).Add(Skin(SkinRole::Frame, ui::Hex(0x464B52)));
  look.Add(Skin(SkinRole::Text, ui::Hex(0xC8CDD4)));
  return look.Add(std::string_view(onLabel_)).Add(std::string_view(offLabel_));
}

void PowerPill::DrawDirectly(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds().Inset(1);
  const float w = r.Width(), h = r.Height();
  const bool on = IsOn();
  const ui::Color fill =
      on ? (followsAccent_ ? Pal(Col::Accent1) : onColor_) : Skin(SkinRole::Button, ui::Hex(0x14161A));
  const ui::Color border = on ? Pal(Col::Accent2) : Skin(SkinRole::Frame, ui::Hex(0x464B52));
  const ui::Color ink = on ? kOnInk : Skin(SkinRole::Text, ui::Hex(0xC8CDD4));
  // At most 8, and 1 px less than half the smaller side: a side of 14 px gives 6.
  const float radius = std::min(8.0f, std::min(w, h) / 2 - 1);
  canvas.FillRoundRect(r, radius, fill);
  canvas.StrokeRoundRect(r, radius, border, ui::Pen(1));
  const std::string& label = on ? onLabel_ : offLabel_;

  if (!vertical_) {
    // Everything scales with the height. At 20 px the sign is centred 11 px from the left with a
    // radius of 5.6, and the label starts at 21.6.
    const ui::Point centre(r.left + 0.55f * h, r.CentreY());
    const float glyph = 0.28f * h;
    DrawPowerGlyph(canvas, centre, glyph, ink, 1.6f);
    const ui::Rect text(centre.x + glyph + 5, r.top + 3, r.right - 3, r.bottom - 3);
    // A pill too narrow for a label shows the sign alone.
    if (text.right > text.left)
      canvas.Text(label, text, {.size = std::min(12.0f, 0.42f * h), .color = ink, .align = ui::Align::Left});
  } else {
    const ui::Point centre(r.CentreX(), r.top + w / 2 + 1);
    const float glyph = 0.26f * w;
    DrawPowerGlyph(canvas, centre, glyph, ink, 1.5f);
    const size_t n = label.size();
    // An empty label would make the row pitch below a division by zero.
    if (n > 0) {
      const float top = centre.y + glyph + 4, space = r.bottom - 3 - top;
      // Rows are 12 px apart, or closer when the label is long. With 60 px of space, three letters
      // keep 12 and start 12 px down to be centred; eight letters get 7.5 and a text size of at
      // most 7.1.
      const float pitch = std::min(12.0f, space / static_cast<float>(n));
      const float size = std::min({11.0f, 0.48f * w, 0.95f * pitch});
      const float first = top + (space - pitch * static_cast<float>(n)) / 2;
      for (size_t i = 0; i < n; ++i) {
        const float y = first + static_cast<float>(i) * pitch;
        // Each row takes one byte of the label, so a vertical pill expects single-byte characters.
        canvas.Text(label.substr(i, 1), {r.left, y, r.right, y + pitch},
                    {.size = size, .color = ink, .font = ui::Font::Bold});
      }
    }
  }
  if (IsInactive()) canvas.FillRoundRect(r, radius, kGreyVeil);
}

// Double clicks are sent here as well, so quick clicking switches on every press.
void PowerPill::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsRight()) {
    if (!bitGetter_) OpenParamMenu(event.pos);
    return;
  }
  if (bitGetter_ && bitSetter_) {
    if (ValueCount() == 0 || Param() == ui::kNoParam || !HasParamFacts()) return;
    const int value = CurrentInt();
    const int changed = bitSetter_(value, !bitGetter_(value));
    // A setter that returns the value unchanged sends nothing.
    if (changed != value) SetValueFromUser(Context().Params().ToNormalized(Param(), changed));
    return;
  }
  // Flips the raw value, which works for inverted pills too: one that shows on at 0 goes to 1 and
  // shows off.
  SetValueFromUser(Value() >= 0.5 ? 0 : 1);
}

// ---- Grid switch

GridSwitch::GridSwitch(EditorContext& context, const ui::Rect& bounds, int param, std::vector<std::string> labels,
                       int columns, float textSize, float maxCellSize)
    : Widget(context, bounds, param),
      labels_(std::move(labels)),
      columns_(std::max(columns, 1)),
      textSize_(textSize),
      maxCellSize_(maxCellSize) {}

// Splits the bounds into equal slots and counts them row by row. The clamps keep a position on or
// past an edge in the nearest slot. The result can lie past the last label: five labels in three
// columns make two rows, and the bottom right slot is 5, so callers compare it with the label
// count.
int GridSwitch::CellAt(ui::Point pos) const {
  const ui::Rect& b = Bounds();
  const int rows = std::max(Rows(), 1);
  const float cw = b.Width() / static_cast<float>(columns_), ch = b.Height() / static_cast<float>(rows);
  const int column = std::clamp(static_cast<int>((pos.x - b.left) / cw), 0, columns_ - 1);
  const int row = std::clamp(static_cast<int>((pos.y - b.top) / ch), 0, rows - 1);
  return column + columns_ * row;
}

// Centres a square in the slot of `cell`. A slot of 60 x 40 px gives a side of min(45, 58, 38) =
// 38, and the 1 px margin leaves a box of 36 px. The gaps around it still belong to the cell for
// `CellAt`.
ui::Rect GridSwitch::CellBox(int cell) const {
  const ui::Rect& b = Bounds();
  const int rows = std::max(Rows(), 1);
  const float cw = b.Width() / static_cast<float>(columns_), ch = b.Height() / static_cast<float>(rows);
  const float side = std::min({maxCellSize_ > 0 ? maxCellSize_ : kDefaultMaxCell, cw - 2, ch - 2});
  const float x = b.left + static_cast<float>(cell % columns_) * cw + (cw - side) / 2;
  const float y = b.top + static_cast<float>(cell / columns_) * ch + (ch - side) / 2;
  return {x + 1, y + 1, x + side - 1, y + side - 1};
}

int GridSwitch::SelectedCell() const {
  const int count = static_cast<int>(labels_.size());
  // Inverse of the division in `OnMouseDown`: with five labels, 0.75 is cell 3. Rounding rather
  // than truncating keeps a value slightly below its exact fraction on the right cell.
  return count <= 1 ? 0 : static_cast<int>(std::lround((count - 1) * Value()));
}

void GridSwitch::Draw(ui::Canvas& canvas) const {
  const int selected = SelectedCell();
  for (int i = 0; i < static_cast<int>(labels_.size()); ++i) {
    const ui::Rect box = CellBox(i);
    // Very small bounds leave no room for a box once the margins are taken off.
    if (box.IsEmpty()) continue;
    ui::Color text = ui::Argb(255, 205, 200, 215);
    if (i == selected) {
      // A glow of three layers, the widest first: grown by 4.8, 3.2 and 1.6 px with alpha 20, 30
      // and 60, so it gets stronger towards the cell.
      for (int n = 3; n >= 1; --n)
        canvas.FillRoundRect(box.Inset(-1.6f * n), static_cast<float>(n) + 6, Pal(Col::Accent6).WithAlpha(60 / n));
      canvas.FillRoundRect(box, 6, ui::Argb(255, 44, 38, 54));
      canvas.StrokeRoundRect(box, 6, Pal(Col::Accent5), ui::Pen(1.5f));
      text = ui::kWhite;
    } else {
      canvas.FillRoundRect(box, 6, Pal(hover_.Is(i) ? Col::Button5 : Col::Button3));
      canvas.StrokeRoundRect(box, 6, Pal(Col::Button7), ui::Pen(1));
    }
    const std::string& label = labels_[static_cast<size_t>(i)];
    canvas.Text(label, box, {.size = FitLabelSize(textSize_, label.size(), box.Width() - 4), .color = text});
  }
  if (IsInactive()) canvas.FillRoundRect(Bounds(), 6, kGreyVeil);
}

void GridSwitch::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsRight()) return OpenParamMenu(event.pos);
  const int count = static_cast<int>(labels_.size());
  const int cell = CellAt(event.pos);
  // An unfilled slot of the last row selects nothing.
  if (cell >= count) return;
  // Spreads the cells evenly over 0..1; a single cell has no span to divide by and sends 0.
  SetValueFromUser(count <= 1 ? 0 : static_cast<double>(cell) / (count - 1));
}

void GridSwitch::OnMouseOver(const ui::MouseEvent& event) {
  int cell = CellAt(event.pos);
  // Unfilled slots count as no cell, the same -1 that leaving the control sets.
  if (cell >= static_cast<int>(labels_.size())) cell = -1;
  if (hover_.Set(cell)) SetDirty();
}

void GridSwitch::OnMouseOut() {
  if (hover_.Set(-1)) SetDirty();
}

// ---- Action button

ActionButton::ActionButton(EditorContext& context, const ui::Rect& bounds, std::string label,
                           std::function<void()> action, ActionButtonStyle style)
    : Widget(context, bounds), label_(std::move(label)), action_(std::move(action)), style_(style) {
  // Both the frame and the held look depend on the pointer being over the button.
  SetRedrawsOnHover(true);
}

void ActionButton::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds().Inset(0.5f);
  const float radius = std::min(r.Width(), r.Height()) * 0.28f / 2 + 2;
  // Dragging off a held button shows it released again, although the mouse button is still down.
  const bool pressed = IsPressed() && IsHovered();
  // Without a held colour the fallback top turns into the fallback bottom, so the gradient becomes
  // one dark tone.
  const ui::Color top = Skin(SkinRole::Button, pressed ? ui::Rgb(30, 28, 34) : ui::Rgb(55, 50, 62));
  const ui::Color bottom = Skin(SkinRole::Button, ui::Rgb(30, 28, 34));
  if (pressed && style_.pressed)
    canvas.FillRoundRect(r, radius, *style_.pressed);
  else
    canvas.FillRoundRect(r, radius, ui::Paint::Vertical(r, top, bottom));
  const ui::Color frame = Skin(SkinRole::Frame, ui::Rgb(110, 105, 120));
  canvas.StrokeRoundRect(r, radius, IsHovered() ? OffsetColor(frame, 40, 40, 40) : frame, ui::Pen(1.1f));
  // The ink goes dark only on a bright held body. The colour (130, 255, 200) weighs about 211,
  // above the limit of 140, and gets dark text; (70, 54, 110) weighs about 65 and keeps the skin's
  // text colour.
  canvas.Text(
      label_, r,
      {.size = FitLabelSize(style_.textSize, label_.size(), r.Width() - 6),
       .color = pressed && style_.pressed && IsBright(*style_.pressed) ? kOnInk
                                                                       : Skin(SkinRole::Text, ui::Rgb(225, 225, 235))});
  if (IsInactive()) canvas.FillRoundRect(r, radius, kGreyVeil);
}

// The action runs on the press, not on the release, and only for the left button. It comes last,
// after the redraw request, so no member is used once it returns.
void ActionButton::OnMouseDown(const ui::MouseEvent& event) {
  SetDirty();
  if (event.IsLeft() && action_) action_();
}

// Draws the button again without its held look.
void ActionButton::OnMouseUp(const ui::MouseEvent&) { SetDirty(); }

}  // namespace editor
