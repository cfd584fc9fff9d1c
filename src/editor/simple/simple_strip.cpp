/*
 * Draws the preset strip and turns clicks on it into calls of its owner's callbacks. Tick polls
 * the preset name and keeps a copy for Draw. ZoneAt is the shared hit test, with which the mouse
 * handlers choose an action and track the hovered zone that Draw highlights.
 */
#include "editor/simple/simple_strip.h"

namespace editor {
namespace {

constexpr float kRadius = 10, kButtonRadius = 8;

}  // namespace

KVSimpleStrip::KVSimpleStrip(EditorContext& context, std::function<std::string()> presetName)
    : Widget(context, {}), presetName_(std::move(presetName)) {}

// Both borders belong to the middle: on a strip from 0 to 400, x 61 is previous, 62 to 338 middle
// and 339 next.
KVSimpleStrip::Zone KVSimpleStrip::ZoneAt(float x) const {
  if (x < Bounds().left + kArrowZoneWidth) return kPrevious;
  if (x > Bounds().right - kArrowZoneWidth) return kNext;
  return kMiddle;
}

void KVSimpleStrip::Tick() {
  std::string name = presetName_ ? presetName_() : std::string();
  // A missing reader and an empty name both show as "Init".
  if (name.empty()) name = "Init";
  if (name != name_) {
    name_ = std::move(name);
    SetDirty();
  }
}

void KVSimpleStrip::OnMouseDown(const ui::MouseEvent& event) {
  switch (ZoneAt(event.pos.x)) {
    case kPrevious:
      if (step) step(-1);
      break;
    case kNext:
      if (step) step(+1);
      break;
    default:
      if (openBrowser) openBrowser();
  }
  SetDirty();
}

void KVSimpleStrip::OnMouseOver(const ui::MouseEvent& event) {
  const int zone = ZoneAt(event.pos.x);
  if (zone != hover_) {
    hover_ = zone;
    SetDirty();
  }
}

void KVSimpleStrip::OnMouseOut() {
  // Must come before the reset, or the old zone would be lost and the highlight would stay on
  // screen without a redraw.
  if (hover_ != kNoZone) SetDirty();
  hover_ = kNoZone;
}

void KVSimpleStrip::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  canvas.FillRoundRect(b, kRadius, Skin(SkinRole::Display, ui::Argb(255, 20, 24, 36)));
  canvas.StrokeRoundRect(b, kRadius, ui::Argb(200, 90, 140, 200), 1.5f);
  // The boxes are 48 wide inside click zones of 62, so a click just beside an arrow still counts.
  const ui::Rect previous(b.left + 10, b.top + 8, b.left + 58, b.bottom - 8);
  const ui::Rect next(b.right - 58, b.top + 8, b.right - 10, b.bottom - 8);
  for (const auto& [box, zone, label] : {std::tuple{previous, kPrevious, "<"}, std::tuple{next, kNext, ">"}}) {
    const ui::Color fill = hover_ == zone ? ui::Argb(255, 52, 60, 82) : ui::Argb(255, 32, 38, 54);
    canvas.FillRoundRect(box, kButtonRadius, Skin(SkinRole::Button, fill));
    canvas.StrokeRoundRect(box, kButtonRadius, ui::Argb(200, 110, 130, 160), 1);
    canvas.Text(label, box, {26, ui::Argb(255, 215, 228, 245)});
  }
  const ui::Rect middle(b.left + 70, b.top + 4, b.right - 70, b.bottom - 4);
  if (hover_ == kMiddle) canvas.FillRoundRect(middle, kButtonRadius, ui::Argb(40, 120, 170, 230));
  const float split = middle.CentreY() + 8;
  if (!name_.empty())
    canvas.Text(ui::Ellipsized(name_, middle.Width() - 16, 30), {middle.left, middle.top, middle.right, split},
                {30, ui::Argb(255, 242, 246, 255)});
  canvas.Text("Click for all presets", {middle.left, split, middle.right, middle.bottom},
              {13, ui::Argb(255, 150, 190, 230)});
}

}  // namespace editor
