/*
 * Draws the two-part switch that picks an XMorph crossfader, and the outline around its group. The
 * choice lives in an int that the selector holds by reference, so its owner must outlive the
 * widget. Whether a crossfader is on is polled: each Tick compares the parameters with the state
 * kept for drawing and asks for a repaint only on a difference.
 */
#include "editor/voice/x_morph_selector.h"

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/theme/palette.h"
#include "ui/canvas.h"

namespace editor {
namespace {

constexpr ParamId kMorphOn[2] = {kXMorphOn, kXMorph2On};
const ui::Color kDarkInk = ui::Rgb(14, 17, 22);

}  // namespace

int XMorphOnBits(EditorContext& context) {
  const ParamEdits* params = context.Links().params;
  if (!params) return 0;
  // Crossfader 1 gives 1 and crossfader 2 gives 2, so both on make 3.
  return (params->IsOn(kMorphOn[0]) ? 1 : 0) | (params->IsOn(kMorphOn[1]) ? 2 : 0);
}

XMorphSelector::XMorphSelector(EditorContext& context, int& selected, std::function<void(int)> onSelect)
    : Widget(context, ui::Rect{}), selected_(selected), onSelect_(std::move(onSelect)) {
  SetTooltip(
      "XMorph 1 / 2: two independent crossfaders. Pick which one the slider and its A / B handles show; a dot marks "
      "an XMorph that is switched on.");
}

ui::Rect XMorphSelector::Half(int crossfader) const {
  const ui::Rect& b = Bounds();
  const float middle = b.CentreX();
  return crossfader == 0 ? ui::Rect{b.left, b.top, middle, b.bottom} : ui::Rect{middle, b.top, b.right, b.bottom};
}

int XMorphSelector::HalfAt(ui::Point p) const {
  if (!Bounds().Contains(p)) return -1;
  // The middle line itself belongs to the second half, so no point inside the bounds is left
  // without one.
  return p.x < Bounds().CentreX() ? 0 : 1;
}

void XMorphSelector::Tick() {
  if (const int bits = XMorphOnBits(Context()); bits != onBits_) {
    onBits_ = bits;
    SetDirty();
  }
}

void XMorphSelector::OnMouseDown(const ui::MouseEvent& event) {
  const int half = HalfAt(event.pos);
  if (!event.IsLeft() || half < 0 || half == selected_) return;
  // Stored before the callback runs, so that code reading the shared int from there already finds
  // the new choice.
  selected_ = half;
  if (onSelect_) onSelect_(half);
  SetDirty();
}

int XMorphSelector::HoverShown() const { return hover_ != selected_ ? hover_ : -1; }

void XMorphSelector::OnMouseOver(const ui::MouseEvent& event) {
  const int shown = HoverShown();
  hover_ = HalfAt(event.pos);
  // Moving within one half changes nothing and costs no repaint; going from the chosen half to the
  // other turns -1 into that half's index and does.
  if (HoverShown() != shown) SetDirty();
}

void XMorphSelector::OnMouseOut() {
  // Asked before hover_ is cleared, as afterwards it would be -1 and the lit half would stay
  // drawn.
  if (HoverShown() >= 0) SetDirty();
  hover_ = -1;
}

void XMorphSelector::Draw(ui::Canvas& c) const {
  const ui::Rect& b = Bounds();
  const ui::Color button = Skin(SkinRole::Button, ui::Rgb(30, 28, 34));
  const ui::Color highlight = Skin(SkinRole::Highlight, Pal(Col::Accent0));
  const ui::Color bright = Skin(SkinRole::Text, ui::Rgb(240, 235, 248));
  c.FillRoundRect(b, 4, button);
  for (int half = 0; half < 2; ++half) {
    const ui::Rect r = Half(half).Inset(1);
    const bool selected = half == selected_;
    if (selected)
      c.FillRoundRect(r, 3, highlight.WithAlpha(230));
    else if (half == HoverShown())
      // A skin's button role holds one colour, the selector's fill: the hovered half keeps the role's own hover
      // shade, which a skin cannot set.
      c.FillRoundRect(r, 3, ui::Rgb(50, 54, 62));
    const ui::Color ink = selected ? kDarkInk : bright;
    c.Text(half == 0 ? "1" : "2", {r.left, r.top, r.right, r.bottom - 3}, {10.5f, ink});
    // The shift binds tighter than the mask: with onBits_ = 2, half 0 gives 0 and half 1 gives 1.
    if (onBits_ >> half & 1) c.FillCircle({r.CentreX(), r.bottom - 3.5f}, 1.8f, selected ? kDarkInk : highlight);
  }
  c.StrokeRoundRect(b, 4, Skin(SkinRole::Frame, ui::Rgb(70, 75, 82)), ui::Pen(1));
}

XMorphFrame::XMorphFrame(EditorContext& context) : Widget(context, ui::Rect{}) { SetIgnoresMouse(true); }

void XMorphFrame::Tick() {
  // Only on or off counts here, so going from one crossfader to both repaints nothing.
  if (const bool lit = XMorphOnBits(Context()) != 0; lit != lit_) {
    lit_ = lit;
    SetDirty();
  }
}

void XMorphFrame::Draw(ui::Canvas& c) const {
  c.StrokeRoundRect(Bounds().Inset(0.5f), 6, lit_ ? ui::Rgba(236, 240, 250, 210) : ui::Rgba(220, 226, 236, 120),
                    ui::Pen(lit_ ? 1.4f : 1.0f));
}

}  // namespace editor
