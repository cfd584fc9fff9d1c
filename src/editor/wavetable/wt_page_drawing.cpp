#include <algorithm>

#include "editor/wavetable/wt_pages.h"

namespace editor {
namespace {

const ui::Color kButton = ui::Rgb(46, 50, 60), kButtonHover = ui::Rgb(62, 67, 80), kAccent = ui::Rgb(90, 160, 230);
const ui::Color kText = ui::Rgb(215, 220, 230), kDim = ui::Rgb(110, 116, 128), kFrame = ui::Rgb(70, 76, 90);

float FitFontSize(std::string_view text, float width, float start) {
  float size = start;
  while (size > 7 && ui::TextWidth(text, size) > width - 6) size -= 0.5f;
  return size;
}

}  // namespace

// Every button of the wavetable editor takes this one look, so that the full-window editor reads as one tool: a
// selected toggle filled with its family's accent and underlined, the others dark grey and lighter under the pointer.
// The violet face of the pages' own buttons is not used here: a toggle of this editor shows its state by its accent.
void DrawRegion(ui::Canvas& canvas, const WtRegion& region, bool hovered) {
  if (region.look == WtRegionLook::Plain) return;
  const bool lit = region.selected && region.look != WtRegionLook::Button;
  ui::Color fill = lit ? region.accent ? region.accent->WithAlpha(235) : kAccent
                   : hovered && region.enabled && !region.dimmed ? kButtonHover
                                                                 : kButton;
  if (region.look == WtRegionLook::Tab && !region.selected) fill = hovered ? kButtonHover : ui::Rgb(36, 39, 47);
  canvas.FillRoundRect(region.rect, 3, fill);
  canvas.StrokeRoundRect(region.rect, 3, lit ? ui::Rgb(150, 200, 250) : kFrame, 1);
  if (lit && region.look == WtRegionLook::Toggle)
    canvas.FillRect({region.rect.left + 4, region.rect.bottom - 3, region.rect.right - 4, region.rect.bottom - 1},
                    ui::Rgb(200, 230, 255));
  const ui::Color text = !region.enabled || region.dimmed ? kDim : lit ? ui::Rgb(250, 252, 255) : kText;
  canvas.Text(region.label, region.rect, {FitFontSize(region.label, region.rect.Width(), 10), text});
}

void DrawHeading(ui::Canvas& canvas, const ui::Rect& box, std::string_view title, ui::Color accent) {
  canvas.StrokeRoundRect(box, 4, accent.WithAlpha(70), 1);
  std::string upper(title.substr(0, 23));
  std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  canvas.Text(upper, {box.left + 8, box.top + 2, box.right - 8, box.top + 16},
              {9.5f, ui::Rgb(150, 190, 230), ui::Align::Left, ui::VAlign::Middle, ui::Font::Bold});
}

void DrawMiniSlider(ui::Canvas& canvas, const ui::Rect& track, float value, std::string_view label,
                    std::string_view valueText, bool dimmed) {
  const ui::Color text = dimmed ? kDim : kText;
  if (!label.empty())
    canvas.Text(label, {track.left, track.top - 14, track.right, track.top}, {9.5f, text, ui::Align::Left});
  if (!valueText.empty())
    canvas.Text(valueText, {track.left, track.top - 14, track.right, track.top}, {9.5f, text, ui::Align::Right});
  const float v = std::clamp(value, 0.0f, 1.0f);
  const ui::Rect groove{track.left, track.CentreY() - 3, track.right, track.CentreY() + 3};
  canvas.FillRoundRect(groove, 3, ui::Rgb(18, 20, 26));
  canvas.StrokeRoundRect(groove, 3, kFrame, 1);
  canvas.FillRoundRect({groove.left, groove.top, groove.left + v * groove.Width(), groove.bottom}, 3,
                       dimmed ? kDim : kAccent);
  const ui::Point knob{track.left + v * track.Width(), track.CentreY()};
  canvas.FillCircle(knob, 6.2f, ui::Rgb(220, 226, 236));
  canvas.FillCircle(knob, 4.4f, dimmed ? kDim : kAccent);
}

}  // namespace editor
