#include "editor/shell/overlay_panel.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "editor/shell/shell_colors.h"

namespace {

constexpr float kPanelRadius = 10, kHeaderBand = 26;
constexpr size_t kMaxSectionTitle = 27;

}  // namespace

void DrawOverlayPanel(ui::Canvas& canvas, const ui::Rect& panel) {
  canvas.Shadow(panel, kPanelRadius, 18, ui::kBlack.WithAlpha(120));
  canvas.FillRoundRect(panel, kPanelRadius, shell_color::kPanel);
  const ui::Rect band(panel.left + 2, panel.top + 2, panel.right - 2, panel.top + kHeaderBand);
  canvas.FillRoundRect(
      band, {kPanelRadius - 2, kPanelRadius - 2, 0, 0},
      ui::Paint::Vertical(band, shell_color::kHighlight0.WithAlpha(22), shell_color::kHighlight0.WithAlpha(0)));
  canvas.StrokeRoundRect(panel, kPanelRadius, shell_color::kHighlight0.WithAlpha(170), 1.4f);
}

void DrawSectionBox(ui::Canvas& canvas, const ui::Rect& box, std::string_view title, ui::Color accent,
                    ui::Color background) {
  canvas.FillRoundRect(box, 6, background);
  canvas.StrokeRoundRect(box, 6, accent.WithAlpha(70), 1);
  if (title.empty()) return;
  std::string upper(title.substr(0, kMaxSectionTitle));
  std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  constexpr float kTitleSize = 9.5f;
  const float width = ui::TextWidth(upper, kTitleSize) + 14;
  const ui::Rect tab(box.left + 12, box.top - 8, box.left + 12 + width, box.top + 8);
  canvas.FillRoundRect(tab, 4, background);
  canvas.StrokeRoundRect(tab, 4, accent.WithAlpha(120), 1);
  canvas.Text(upper, tab, {kTitleSize, accent});
}

void DrawLabelBox(ui::Canvas& canvas, const ui::Rect& box, std::string_view text, bool hovered, float textSize) {
  canvas.FillRoundRect(box, 4, hovered ? ui::Rgb(58, 64, 76) : ui::Rgb(42, 46, 54));
  canvas.StrokeRoundRect(box, 4, ui::Rgb(90, 96, 110), 1);
  if (!text.empty()) canvas.Text(text, box, {textSize, ui::Rgb(225, 228, 236)});
}
