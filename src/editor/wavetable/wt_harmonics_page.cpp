/*
 * Lets the user pick or draw a harmonic spectrum and apply it to the table. The presets write
 * their levels to the shared settings, from which Draw paints the bars. The table is left alone
 * until the apply button calls the editor.
 */
#include "editor/wavetable/wt_pages.h"

#include "editor/wavetable/wt_editor.h"

namespace editor {

// The region and the painted bars share this box, 280 by 144 pixels, so a press lands on the bar
// that is seen.
ui::Rect WtHarmonicsPage::BarsBox(const WtPageContext& page) {
  return {page.bounds.right - 300, page.bounds.top + 190, page.bounds.right - 20, page.bounds.top + 334};
}

WtRegions WtHarmonicsPage::Regions(const WtPageContext& page) {
  KVWtEditor& editor = page.editor;
  WtEditorSettings& s = page.settings;
  const float T = page.PagesTop();
  constexpr std::array<std::string_view, 4> kPresets = {"Tesla", "Fibonacci", "Pi", "User"};
  const std::array<ui::Color, 4> kPresetAccents = {ui::Rgb(255, 170, 80), ui::Rgb(150, 220, 170),
                                                   ui::Rgb(190, 150, 245), ui::Rgb(120, 200, 255)};
  WtRegions regions;
  for (int i = 0; i < 4; ++i) {
    // The index is cast to the preset, so kPresets must keep the order of the enum's values.
    const auto preset = static_cast<HarmonicPreset>(i);
    const float left = page.ColumnLeft() + 71.0f * static_cast<float>(i);
    regions.push_back({{left, T + 80, left + 67, T + 104},
                       std::string(kPresets[i]),
                       "Harmonic presets: draw the spectrum directly with the bars below.",
                       [&s, preset] {
                         s.harmPreset = preset;
                         // Replaces the drawn levels as a whole; the old ones go in as input along
                         // with the preset.
                         s.harmLevels = HarmonicPresetLevels(preset, s.harmLevels);
                       },
                       WtRegionLook::Toggle,
                       s.harmPreset == preset});
  }
  // Runs before further regions are added, so that the four colours meet the four presets.
  SetAccents(regions, kPresetAccents);
  // Has no action: OnMouseDown knows the bars by kBarsSlider and passes on the full position,
  // since the height sets the level.
  regions.push_back({BarsBox(page),
                     {},
                     "Drag to draw the levels of harmonics 1 to 32.",
                     {},
                     WtRegionLook::Plain,
                     false,
                     true,
                     kBarsSlider});
  regions.push_back({{page.ColumnLeft(), T + 292, page.ColumnLeft() + 140, T + 316},
                     "Apply Harmonics",
                     "Renders the drawn harmonic spectrum into the frame range.",
                     [&editor] { editor.ApplyHarmonics(); }});
  return regions;
}

void WtHarmonicsPage::Draw(ui::Canvas& canvas, const WtPageContext& page) {
  const float T = page.PagesTop(), left = page.ColumnLeft(), right = page.ColumnRight();
  DrawHeading(canvas, {left - 4, T + 62, right + 4, T + 112}, "Presets");
  DrawHeading(canvas, {left - 4, T + 120, right + 4, T + 360}, "Spectrum");
  const ui::Rect box = BarsBox(page);
  canvas.FillRect(box, ui::Rgb(18, 20, 26));
  canvas.StrokeRect(box, ui::Rgb(70, 76, 90), 1);
  const float bar = box.Width() / kPanelHarmonics;
  // Starts at 8 so that no grid line falls on the left border.
  for (int g = 8; g < kPanelHarmonics; g += 8)
    canvas.Line({box.left + bar * g, box.top}, {box.left + bar * g, box.bottom}, ui::Rgb(50, 55, 66), 1);
  for (int i = 0; i < kPanelHarmonics; ++i) {
    const float level = page.settings.harmLevels[static_cast<std::size_t>(i)];
    // At a height of 144 pixels such a level would be less than half a pixel tall.
    if (level <= 0.003f) continue;
    // Louder bars are brighter: 0 gives 120, 0.5 gives 187 and 1 gives 255, the most a byte can
    // hold.
    const auto shade = static_cast<uint8_t>(120 + 135 * level);
    // The bar grows up from the bottom edge, with one pixel left free on each side to part it from
    // its neighbours.
    canvas.FillRect(
        {box.left + bar * i + 1, box.bottom - level * box.Height(), box.left + bar * (i + 1) - 1, box.bottom},
        ui::Rgb(90, shade, 255));
  }
  const ui::Color dim = ui::Rgb(120, 126, 138);
  canvas.Text("Blends into the wave. Amount = Brush Strength.", {left, T + 326, right, T + 340}, {9.5f, dim});
  canvas.Text("Uses Frame Range.", {left, T + 340, right, T + 354}, {9.5f, dim});
}

}  // namespace editor
