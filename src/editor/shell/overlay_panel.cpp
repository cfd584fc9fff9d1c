/*
 * Draws the panels, titled section boxes and label boxes of the overlays. The functions keep no
 * state: colours come from the palette or the caller, and geometry from the constants below. A
 * panel's drawing and its opaque area share one ground colour, so what is reported as hidden
 * matches what is painted. A section box first shortens its title, then measures it, lays out the
 * caption and draws that over the frame.
 */
#include "editor/shell/overlay_panel.h"

#include <string>

#include "base/text.h"

namespace {

constexpr float kPanelRadius = 10, kHeaderBand = 26;
constexpr size_t kMaxSectionTitle = 27;
constexpr float kSectionRadius = 6, kSectionTitleSize = 9.5f;
// The caption: its left end from the box's left edge, its reach above and below the top edge, and how far past the
// text it ends; the marker's place in it and its size; the gap between marker and text.
constexpr float kCaptionInset = 10, kCaptionHalfHeight = 7, kCaptionTail = 18, kCaptionRadius = 4;
constexpr float kMarkerInset = 5, kMarkerWidth = 3, kMarkerHeight = 8, kMarkerGap = 6;

// UTF-8 continuation bytes have the form 10xxxxxx. In the pair C3 A9, C3 starts a character and A9
// does not.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

ui::Color PanelGround(const editor::Palette& palette) {
  return palette.Skin(editor::SkinRole::Panel, ui::Rgb(30, 32, 38));
}

}  // namespace

std::string SectionTitle(std::string_view title) {
  size_t characters = 0, end = 0;
  // Stops at the first byte of the 28th character, so the cut never splits a multi-byte one; a
  // title of 27 or fewer runs to its end.
  for (; end < title.size(); ++end)
    if (StartsCharacter(title[end]) && characters++ == kMaxSectionTitle) break;
  return ToUpper(title.substr(0, end));
}

void DrawOverlayPanel(ui::Canvas& canvas, const editor::Palette& palette, const ui::Rect& panel) {
  const ui::Color highlight = palette[editor::Col::Highlight0];
  canvas.FillRoundRect(panel, kPanelRadius, PanelGround(palette));
  // Inset by 2 to stay inside the frame's stroke, with corners 2 smaller so that they follow the
  // panel's curve.
  const ui::Rect band(panel.left + 2, panel.top + 2, panel.right - 2, panel.top + kHeaderBand);
  canvas.FillRoundRect(band, {kPanelRadius - 2, kPanelRadius - 2, 0, 0},
                       ui::Paint::Vertical(band, highlight.WithAlpha(22), highlight.WithAlpha(0)));
  canvas.StrokeRoundRect(panel, kPanelRadius, highlight.WithAlpha(170), 1.4f);
}

ui::Rect OverlayPanelOpaqueArea(const editor::Palette& palette, const ui::Rect& panel) {
  // The corners curve only within the top and bottom 10, so a 540 by 468 panel reports a strip 540
  // by 448. Any alpha below 255 gives an empty area, as what lies beneath shows through.
  return PanelGround(palette).a == 255 ? panel.Inset(0, kPanelRadius) : ui::Rect();
}

// For a box at left 100, top 50 and a title 60 wide, the caption spans 110 to 202 across and 43 to
// 57 down, the marker 115 to 118, the text 124 to 184. The caption is not limited to the box's
// width, and rises 7 above it.
SectionCaption LayOutSectionCaption(const ui::Rect& box, float titleWidth) {
  const float left = box.left + kCaptionInset, edge = box.top;
  const ui::Rect marker(left + kMarkerInset, edge - kMarkerHeight / 2, left + kMarkerInset + kMarkerWidth,
                        edge + kMarkerHeight / 2);
  const float textLeft = marker.right + kMarkerGap, textRight = textLeft + titleWidth;
  return {.box = {left, edge - kCaptionHalfHeight, textRight + kCaptionTail, edge + kCaptionHalfHeight},
          .marker = marker,
          .text = {textLeft, edge - kCaptionHalfHeight, textRight, edge + kCaptionHalfHeight}};
}

void DrawSectionBox(ui::Canvas& canvas, const ui::Rect& box, std::string_view title, ui::Color accent,
                    ui::Color background) {
  canvas.FillRoundRect(box, kSectionRadius, background);
  canvas.StrokeRoundRect(box, kSectionRadius, accent.WithAlpha(70), 1);
  if (title.empty()) return;
  const std::string upper = SectionTitle(title);
  // Measures the shortened, upper-cased text, since that is what is drawn.
  const SectionCaption caption = LayOutSectionCaption(box, ui::TextWidth(upper, kSectionTitleSize));
  // Comes after the box's frame, to cover the stretch of its top edge that runs behind the title.
  canvas.FillRoundRect(caption.box, kCaptionRadius, background);
  canvas.StrokeRoundRect(caption.box, kCaptionRadius, accent.WithAlpha(120), 1);
  canvas.FillRect(caption.marker, accent);
  canvas.Text(upper, caption.text, {.size = kSectionTitleSize, .color = accent, .align = ui::Align::Left});
}

void DrawLabelBox(ui::Canvas& canvas, const editor::Palette& palette, const ui::Rect& box, std::string_view text,
                  bool hovered, float textSize) {
  using editor::SkinRole;
  canvas.FillRoundRect(box, 4, palette.Skin(SkinRole::Button, hovered ? ui::Rgb(58, 64, 76) : ui::Rgb(42, 46, 54)));
  canvas.StrokeRoundRect(box, 4, palette.Skin(SkinRole::Frame, ui::Rgb(90, 96, 110)), 1);
  if (!text.empty()) canvas.Text(text, box, {textSize, palette.Skin(SkinRole::Text, ui::Rgb(225, 228, 236))});
}
