/*
 * Draws panels and lighter outlines, with titles set into their top lines, and small icons. A
 * panel paints its ground, tint and sheen and then its frame, unless an overlay has claimed the
 * frame. The overlay gathers the panels that come before it among its parent's children, flags
 * them to skip their frames, and draws those frames itself. The flag has to be handed back when a
 * panel is let go, or the panel would stand without a frame.
 */
#include "editor/widgets/frames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace editor {
namespace {

constexpr float kTitleSize = 9.5f;
constexpr const char* kOffMark = "  \u00B7  OFF";

/// The plate that a title sits on, cutting the frame line at `lineY`.
constexpr float kPlateInset = 12, kPlateHalfHeight = 7;
/// Of the frame's colour over the background.
constexpr int kTintAlpha = 9;

/// `over`, translucent, drawn on `under`, opaque, as the renderer blends eight-bit channels: the colour multiplied by
/// its alpha and rounded, then what lies under by the rest, rounded.
ui::Color BlendedOver(ui::Color over, ui::Color under) {
  const auto mix = [a = over.a](int top, int bottom) {
    // Adding 127 before dividing by 255 rounds to the nearest whole number. The two parts are
    // rounded apart because one rounding of their sum can differ by one from the rim, which is
    // painted in two fills. With alpha 9, 200 over 30 gives 7 + 29 = 36.
    return (top * a + 127) / 255 + (bottom * (255 - a) + 127) / 255;
  };
  return ui::Rgb(mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b));
}

// The plate is centred on the line and 14 px high. Its 10 px beyond icon and text leave 4 before
// the text and 6 after: a text 40 px wide with left at 100 gives a plate from 112 to 162.
ui::Rect TitlePlateAt(float left, float lineY, const std::string& text, float indent = 0) {
  const float width = ui::TextWidth(text, kTitleSize);
  return {left + kPlateInset, lineY - kPlateHalfHeight, left + kPlateInset + indent + width + 10,
          lineY + kPlateHalfHeight};
}

}  // namespace

// ---- Panel

Panel::Panel(EditorContext& context, const ui::Rect& bounds, ui::Color background, ui::Color frame, float radius)
    : Widget(context, bounds), background_(background), frameColor_(frame), radius_(radius) {
  SetOpaqueGround(true);
}

// A section that styles its panel at each sync draws it again only when its look changes.
void Panel::SetTitle(std::string title, ui::Color color) {
  if (title == title_ && color == titleColor_) return;
  title_ = std::move(title);
  titleColor_ = color;
  SetDirty();
}

void Panel::SetColors(ui::Color background, ui::Color frame) {
  if (background == background_ && frame == frameColor_) return;
  background_ = background;
  frameColor_ = frame;
  SetDirty();
}

float Panel::TitleIndent() const { return icon_ > 0 ? kPanelIconSize + 2 : 0; }

ui::Rect Panel::TitlePlate() const {
  const ui::Rect& b = Bounds();
  // An empty rectangle tells DrawFrame to draw no title. Otherwise the offset below must equal the
  // inset used there, and the measured text must include the off mark, or the plate would miss the
  // line or be too short for the words.
  if (radius_ <= 0.5f || title_.empty() || b.Width() <= 40 || b.Height() <= 12) return {};
  const float d = frameWidth_ / 2 + 2;
  return TitlePlateAt(b.left, b.top + d, IsOff() ? title_ + kOffMark : title_, TitleIndent());
}

ui::Rect Panel::OpaqueArea() const { return OpaqueInside(Bounds(), radius_, background_); }

void Panel::Draw(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  const bool tinted = radius_ > 0.5f;
  const ui::Color tint = frameColor_.WithAlpha(kTintAlpha);
  // What the opaque grounds drawn over it hide (its inner panels, the displays) is left out. Where the background is
  // opaque in whole pixels, the tint is blended over it here, one fill for two.
  const ui::Rect opaque = tinted && HasOpaqueGround() && canvas.OpacityNow() >= 1 ? OpaqueArea() : ui::Rect();
  // Below full canvas opacity the colours cannot be blended ahead, so `opaque` is empty and the
  // two separate fills do the whole ground.
  const ui::Rect blended = opaque.IsEmpty() ? ui::Rect() : canvas.WholePixelsInside(opaque);
  std::vector<ui::Rect> hidden(canvas.GroundsAhead().begin(), canvas.GroundsAhead().end());
  if (!blended.IsEmpty()) hidden.push_back(opaque);
  // With `opaque` among the hidden areas, the two fills are needed just for the rim around it,
  // rounded corners included.
  canvas.DrawAround(DrawArea(), hidden, [&] {
    if (background_.a > 0) canvas.FillRoundRect(b, radius_, background_);
    if (tinted) canvas.FillRoundRect(b, radius_, tint);
  });
  if (!blended.IsEmpty())
    canvas.DrawAround(blended.Inset(-1), canvas.GroundsAhead(),
                      [&] { canvas.FillRect(blended, BlendedOver(tint, background_)); });
  // The sheen and the frame lie over both kinds of ground, so this pass leaves out only what later
  // grounds hide.
  canvas.DrawAround(DrawArea(), canvas.GroundsAhead(), [&] {
    if (tinted) {
      if (b.Height() > 30) {
        const ui::Rect sheen(b.left + 2, b.top + 2, b.right - 2, b.top + 2 + std::min(22.0f, 0.26f * b.Height()));
        canvas.FillRoundRect(sheen, 0.8f * radius_,
                             ui::Paint::Vertical(sheen, frameColor_.WithAlpha(18), frameColor_.WithAlpha(0)));
      }
    }
    if (!framedByOverlay_) DrawFrame(canvas);
  });
}

void Panel::DrawFrame(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  if (radius_ <= 0.5f) {
    canvas.StrokeRect(b, frameColor_, ui::Pen(1));
    return;
  }
  const bool off = IsOff();
  const ui::Color frame = off ? frameColor_.Faded(0.45f) : frameColor_;
  const float d = frameWidth_ / 2 + 2;
  canvas.StrokeRoundRect(b.Inset(d), radius_, frame, ui::Pen(frameWidth_));
  const ui::Rect plate = TitlePlate();
  if (plate.IsEmpty()) return;
  // Painted after the line in order to cut it. A background with alpha under 200 would let the
  // line show through behind the title, so the button colour takes its place.
  canvas.FillRect(plate, background_.a >= 200 ? background_ : Pal(Col::Button8));
  const ui::Color ink = titleColor_.WithAlpha(off ? 140 : 235);
  if (icon_ > 0)
    DrawPanelIcon(canvas, ui::Rect::Sized(plate.left + 2, plate.top, kPanelIconSize, plate.Height()), icon_, ink);
  canvas.Text(off ? title_ + kOffMark : title_, {plate.left + 4 + TitleIndent(), plate.top, plate.right, plate.bottom},
              {.size = kTitleSize, .color = ink, .align = ui::Align::Left});
}

bool Panel::OnWheel(const ui::WheelEvent& event) {
  if (!onWheel) return false;
  onWheel(event.delta);
  return true;
}

// ---- Frames drawn over the contents

void PanelFrames::OnAttached() { Collect(); }

void PanelFrames::OnDetached() {
  // The plain cast relies on Collect storing only controls that passed its dynamic_cast to Panel.
  // A null reference is skipped.
  for (const ui::ControlRef& ref : panels_)
    if (auto* panel = static_cast<Panel*>(ref.Get())) panel->SetFramedByOverlay(false);
  panels_.clear();
}

void PanelFrames::Tick() {
  if (Parent() && Parent()->Children().size() != seenCount_) Collect();
  // It covers its panels, wherever the layout puts them.
  ui::Rect area;
  for (const ui::ControlRef& ref : panels_)
    if (const ui::Control* panel = ref.Get()) area = area.Union(panel->Bounds());
  // Marked before and after the move so that both the area left and the area taken up are drawn
  // again.
  if (area != Bounds()) {
    SetDirty();
    SetBounds(area);
    SetDirty();
  }
}

void PanelFrames::Collect() {
  // Letting go of the old panels first gives the frame back to one that is no longer among the
  // siblings ahead; the loop then claims the present ones. The search ends at the overlay itself,
  // so panels that follow it keep their own frames. The count stored last is what Tick compares to
  // notice a change of children.
  OnDetached();
  if (!Parent()) return;
  for (const auto& child : Parent()->Children()) {
    if (child.get() == this) break;
    if (auto* panel = dynamic_cast<Panel*>(child.get())) {
      panel->SetFramedByOverlay(true);
      panels_.emplace_back(panel);
    }
  }
  seenCount_ = Parent()->Children().size();
}

ui::Rect PanelFrames::DrawArea() const { return Bounds().Inset(-2); }

void PanelFrames::Draw(ui::Canvas& canvas) const {
  for (const ui::ControlRef& ref : panels_)
    if (const auto* panel = static_cast<const Panel*>(ref.Get()); panel && !panel->IsHidden()) panel->DrawFrame(canvas);
}

// ---- Outlines

GroupBox::GroupBox(EditorContext& context, const ui::Rect& bounds) : Decoration(context, bounds) {}

void GroupBox::SetTitle(std::string title, ui::Color color) {
  title_ = std::move(title);
  titleColor_ = color;
  SetDirty();
}

void GroupBox::Draw(ui::Canvas& canvas) const {
  if (Bounds().Width() <= 0 || Bounds().Height() <= 0) return;
  const ui::Color frame = frameSet_ ? frameColor_ : Pal(Col::Frame0);
  ui::Rect r = Bounds().Inset(1.5f);
  // Matches the plate's half height, so that a plate centred on the lowered line stays within the
  // bounds: from a top of 100, the line is at 108.5 and the plate begins at 101.5.
  if (!title_.empty()) r.top += 7;
  if (fillColor_.a > 0) canvas.FillRoundRect(r, 6, fillColor_);
  const ui::Rect sheen(r.left, r.top, r.right, r.top + std::min(26.0f, 0.3f * r.Height()));
  canvas.FillRoundRect(sheen, 6, ui::Paint::Vertical(sheen, frame.WithAlpha(24), frame.WithAlpha(0)));
  canvas.StrokeRoundRect(r.Inset(-1.6f), 8, frame.WithAlpha(34), ui::Pen(2.4f));
  canvas.StrokeRoundRect(r, 6, frame.WithAlpha(200), ui::Pen(1.3f));
  if (title_.empty()) return;
  const ui::Rect plate = TitlePlateAt(r.left, r.top, title_);
  canvas.FillRect(plate, Pal(Col::Button8));
  canvas.Text(title_, {plate.left + 4, plate.top, plate.right, plate.bottom},
              {.size = kTitleSize, .color = titleColor_.WithAlpha(235), .align = ui::Align::Left});
}

void GroupFrame::Draw(ui::Canvas& canvas) const {
  if (Bounds().Width() < 4 || Bounds().Height() < 4) return;
  canvas.StrokeRoundRect(Bounds().Inset(0.5f), 6, ui::Argb(210, 236, 240, 250), ui::Pen(1.4f));
}

void PairFrame::Draw(ui::Canvas& canvas) const {
  if (Bounds().Width() < 4 || Bounds().Height() < 4) return;
  canvas.StrokeRoundRect(Bounds().Inset(0.5f), 6, Pal(Col::Frame5), ui::Pen(1));
}

void InsetFrame::Draw(ui::Canvas& canvas) const {
  canvas.StrokeRoundRect(Bounds(), radius_, Pal(Col::Frame0), ui::Pen(0.7f));
}

// ---- Icons

void DrawPanelIcon(ui::Canvas& canvas, const ui::Rect& b, int kind, ui::Color color) {
  // Kinds outside the range, 0 for no icon among them, draw nothing, nor does a box under 6 px.
  // The upper bound names the last kind, so a kind added after it must move the bound as well.
  if (b.Width() < 6 || b.Height() < 6 || kind < 1 || kind > kIconDiamond) return;
  // The signs are drawn on a 14 px square and scaled to the box.
  constexpr float kSize = kPanelIconSize;
  // The shorter side sets the scale, and the sign is centred in the box: 28 by 21 px gives 1.5.
  const float unit = std::min(b.Width(), b.Height()) / kSize;
  const ui::Point origin = b.Centre() - ui::Point{kSize / 2 * unit, kSize / 2 * unit};
  const auto at = [&](float x, float y) { return ui::Point{origin.x + x * unit, origin.y + y * unit}; };
  const ui::Pen pen = ui::Pen::Round(1.5f * unit);
  canvas.FillRoundRect(b.Centred(kSize * unit, kSize * unit), 3 * unit, color.WithAlpha(38));
  switch (kind) {
    case kIconDrive: {
      const ui::Point bolt[] = {at(8.5f, 2), at(4.5f, 7.5f), at(9.5f, 7.5f), at(5.5f, 12)};
      canvas.Polyline(bolt, color, pen);
      break;
    }
    case kIconSteps: {
      const ui::Point steps[] = {at(2.5f, 11.5f), at(5.5f, 11.5f), at(5.5f, 8),    at(8.5f, 8),
                                 at(8.5f, 4.5f),  at(11.5f, 4.5f), at(11.5f, 2.5f)};
      canvas.Polyline(steps, color, pen);
      break;
    }
    case kIconWave: {
      constexpr int kPoints = 13;
      ui::Point wave[kPoints];
      for (int i = 0; i < kPoints; ++i) {
        const float x = 2 + 10 * static_cast<float>(i) / (kPoints - 1);
        // One full sine wave over 12 steps; y grows downwards, hence the minus. Point 3 is a
        // quarter of the way along, at the crest: x = 4.5, y = 3.5.
        wave[i] = at(x, 7 - 3.5f * std::sin(2 * std::numbers::pi_v<float> * static_cast<float>(i) / (kPoints - 1)));
      }
      canvas.Polyline(wave, color, pen);
      break;
    }
    case kIconLevels:
      for (int bar = 0; bar < 3; ++bar) {
        const float x = 3.5f + 3.5f * static_cast<float>(bar), top = 9 - 2.5f * static_cast<float>(bar);
        canvas.Line(at(x, 11.5f), at(x, top), color, pen);
      }
      break;
    case kIconCurve: {
      const ui::Point curve[] = {at(2, 6.5f),    at(5.5f, 6.5f), at(7.5f, 5.5f), at(8.5f, 3),
                                 at(9.5f, 5.5f), at(10.5f, 9),   at(12, 12)};
      canvas.Polyline(curve, color, pen);
      break;
    }
    case kIconRing:
      canvas.StrokeCircle(at(7, 7), 4.5f * unit, color, ui::Pen(1.3f * unit));
      canvas.FillCircle(at(7, 7), 1.8f * unit, color);
      break;
    case kIconDiamond: {
      const ui::Point diamond[] = {at(7, 3), at(11, 7), at(7, 11), at(3, 7)};
      canvas.FillPolygon(diamond, color.WithAlpha(200));
      break;
    }
    default: break;
  }
}

}  // namespace editor
