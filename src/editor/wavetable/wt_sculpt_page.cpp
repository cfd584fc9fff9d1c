/*
 * Lays out and paints the page that holds the shaping brushes and the wave stamp. The rectangle
 * helpers at the top serve both the click list and the painting, so a slider or field is drawn
 * where it is hit. The list ties clicks to actions that read the editor settings when they run,
 * and the two stamp buttons hand those settings to the edit session. Painting reads the same
 * settings and changes none of them.
 */
#include "editor/wavetable/wt_pages.h"

#include <algorithm>
#include <string>

#include "editor/wavetable/wt_editor.h"

namespace editor {
namespace {

// The position in this list is the value kept in stampWave. The table panel's carrier shapes have
// Square and Triangle the other way round, so an index from one list must not be used in the
// other.
constexpr std::array<std::string_view, 4> kStampNames = {"Sine", "Saw", "Triangle", "Square"};

constexpr std::array<std::string_view, kBrushModes> kBrushNames = {"Raise",   "Lower", "Smooth",
                                                                   "Flatten", "Erase", "Noise"};
constexpr std::string_view kHelpBrushes =
    "Shaping brushes: Raise, Lower, Smooth, Flatten, Erase and Noise. The brush works in the 3D views and spreads into "
    "neighboring frames according to Brush Radius, so use Frame Range if you want to protect the rest of the table.";

constexpr std::string_view kHelpStamp = "Standard wave to stamp: sine, saw, triangle or square.";
constexpr std::string_view kHelpAdd = "Adds the selected wave on top of the current frame content at Brush Strength.";
constexpr std::string_view kHelpCombine =
    "Crossfades the frame toward the selected wave — strength controls the blend.";
constexpr std::string_view kHelpRepeat =
    "Repeats the stamped wave multiple times per cycle for octave and fifth flavors.";

// Six cells of 43.33 with gaps of 4 add up to 280: the last one, i = 5, starts 236.67 from the
// column's left edge and ends at 280.
ui::Rect BrushButton(const WtPageContext& page, int i) {
  constexpr float kWidth = 260.0f / 6;
  const float left = page.ColumnLeft() + static_cast<float>(i) * (kWidth + 4);
  return {left, page.PagesTop() + 80, left + kWidth, page.PagesTop() + 104};
}

// Slot 0 is the radius and any other value gives the strength; the same two numbers go into the
// regions as their slider index.
ui::Rect BrushSlider(const WtPageContext& page, int slot) {
  const float top = page.PagesTop() + (slot == 0 ? 138 : 190);
  return {page.ColumnLeft(), top, page.ColumnRight(), top + 18};
}

// The two fields share one line and are anchored to opposite edges: 154 wide from the left here,
// 106.4 wide from the right for the repeat. In a column of 280 that leaves 19.6 between them.
ui::Rect StampField(const WtPageContext& page) {
  return {page.ColumnLeft(), page.PagesTop() + 272, page.ColumnLeft() + 0.55f * 280, page.PagesTop() + 296};
}

ui::Rect RepeatField(const WtPageContext& page) {
  return {page.ColumnRight() - 0.38f * 280, page.PagesTop() + 272, page.ColumnRight(), page.PagesTop() + 296};
}

// A field that opens a list: its text, and a chevron at its right.
void DrawDropdownBox(ui::Canvas& canvas, const ui::Rect& rect, std::string_view text, bool highlighted) {
  canvas.FillRoundRect(rect, 4, highlighted ? ui::Rgb(38, 43, 54) : ui::Rgb(24, 27, 34));
  canvas.StrokeRoundRect(rect, 4, ui::Rgb(70, 76, 90), 1);
  // The text stops 20 short of the right edge, because the chevron takes the stretch from 16 to 8
  // before it.
  canvas.Text(text, {rect.left + 9, rect.top, rect.right - 20, rect.bottom},
              {10, ui::Rgb(222, 226, 234), ui::Align::Left, ui::VAlign::Middle});
  const float cm = rect.CentreY();
  const ui::Color chevron = ui::Rgb(140, 200, 190);
  canvas.Line({rect.right - 16, cm - 2}, {rect.right - 12, cm + 2}, chevron, 1.4f);
  canvas.Line({rect.right - 12, cm + 2}, {rect.right - 8, cm - 2}, chevron, 1.4f);
}

}  // namespace

// Rebuilds the whole list from the current settings. The actions hold references to the page's
// settings, session and editor, so the list must not outlive those objects; rectangles and flags
// are captured by value because they are locals here.
WtRegions WtSculptPage::Regions(const WtPageContext& page) {
  WtEditorSettings& settings = page.settings;
  WtEditSession& session = page.session;
  KVWtEditor& editor = page.editor;
  const float Y0 = page.PagesTop(), X0 = page.ColumnLeft(), X1 = page.ColumnRight();
  WtRegions regions;
  AddChoiceRow(
      regions, kBrushNames, [&page](int i) { return BrushButton(page, i); }, kHelpBrushes, settings.brushMode);
  const std::array<ui::Color, kBrushModes> accents = {ui::Rgb(255, 170, 80),  ui::Rgb(110, 140, 255),
                                                      ui::Rgb(120, 220, 200), ui::Rgb(190, 150, 245),
                                                      ui::Rgb(255, 120, 120), ui::Rgb(170, 235, 130)};
  // This has to run while the list holds nothing but the brush row, so that the colours pair with
  // the brushes in the order of kBrushNames.
  SetAccents(regions, accents);
  // The sliders have no label and no action: Draw paints them, and the last value, the slider
  // index, is what makes a press start a drag.
  regions.push_back({BrushSlider(page, 0),
                     {},
                     "Brush radius — how wide the drawing tools reach across the waveform.",
                     {},
                     WtRegionLook::Plain,
                     false,
                     true,
                     0});
  regions.push_back({BrushSlider(page, 1),
                     {},
                     "Brush strength — how strongly draws, stamps and image operations blend into existing content.",
                     {},
                     WtRegionLook::Plain,
                     false,
                     true,
                     1});
  const ui::Rect stamp = StampField(page), repeat = RepeatField(page);
  regions.push_back({stamp,
                     {},
                     kHelpStamp,
                     [&editor, &settings, stamp] {
                       std::vector<std::string> labels(kStampNames.begin(), kStampNames.end());
                       editor.ShowChoiceList(stamp, std::move(labels), settings.stampWave,
                                             [&settings](int row) { settings.stampWave = row; });
                     },
                     WtRegionLook::Plain});
  regions.push_back({repeat,
                     {},
                     kHelpRepeat,
                     [&editor, &settings, repeat] {
                       // Rows count from 0 but the repeat counts from 1, so x3 is row 2 on the way
                       // in and row 2 is stored as 3 on the way out.
                       editor.ShowChoiceList(repeat, {"x1", "x2", "x3", "x4", "x5"}, settings.stampRepeat - 1,
                                             [&settings](int row) { settings.stampRepeat = row + 1; });
                     },
                     WtRegionLook::Plain});
  // Makes the action for either button. Wave, repeat, strength and seam setting are read at the
  // click, so a slider moved after the list was built still counts; the add flag alone is fixed
  // here.
  const auto apply = [&settings, &session](bool add) {
    return [&settings, &session, add] {
      session.ApplyShapeToTable(add, settings.stampWave, settings.stampRepeat, settings.brushStrength,
                                settings.autoSeam);
    };
  };
  // Two buttons of 138, one against each edge, leave a gap of 4 in a column of 280.
  regions.push_back({{X0, Y0 + 304, X0 + 138, Y0 + 328}, "Add", kHelpAdd, apply(true)});
  regions.push_back({{X1 - 138, Y0 + 304, X1, Y0 + 328}, "Combine", kHelpCombine, apply(false)});
  return regions;
}

// Paints the headings, sliders, dropdown fields and hints. The brush buttons and the Add and
// Combine buttons are described in Regions and are not painted here.
void WtSculptPage::Draw(ui::Canvas& canvas, const WtPageContext& page) {
  const WtEditorSettings& settings = page.settings;
  const float y = page.PagesTop(), x = page.ColumnLeft(), r = page.ColumnRight();
  const ui::Color dim = ui::Rgb(150, 156, 168);
  DrawHeading(canvas, {x - 4, y + 62, r + 4, y + 244}, "Brush", ui::Rgb(255, 170, 80));
  const float strength = settings.brushStrength, size = settings.brushSize;
  // Adding 0.5 before the cut to int rounds to the nearest percent: 0.256 becomes 26.1 and shows
  // as 26%.
  DrawMiniSlider(canvas, BrushSlider(page, 0), size, "Brush Radius",
                 std::to_string(static_cast<int>(size * 100 + 0.5f)) + "%");
  DrawMiniSlider(canvas, BrushSlider(page, 1), strength, "Brush Strength",
                 std::to_string(static_cast<int>(strength * 100 + 0.5f)) + "%");
  canvas.Text("Drag in PERS or TOP. Hold Shift to invert the brush.", {x + 10, y + 216, r - 10, y + 232},
              {9, dim, ui::Align::Left});
  DrawHeading(canvas, {x - 4, y + 254, r + 4, y + 356}, "Waveform", ui::Rgb(190, 150, 245));
  const auto hovered = [&](const ui::Rect& rect) { return rect.Contains(page.hover); };
  // The clamp keeps the index inside the four names, so a stored 7 shows as Square. It affects the
  // text alone and leaves the setting as it is.
  DrawDropdownBox(canvas, StampField(page), kStampNames[static_cast<std::size_t>(std::clamp(settings.stampWave, 0, 3))],
                  hovered(StampField(page)));
  DrawDropdownBox(canvas, RepeatField(page), "x" + std::to_string(std::clamp(settings.stampRepeat, 1, 5)),
                  hovered(RepeatField(page)));
  canvas.Text("Amount = Brush Strength. Uses Frame Range.", {x + 10, y + 334, r - 10, y + 348},
              {9, dim, ui::Align::Left});
  // Oscillators count from 0 inside and from 1 on screen.
  canvas.Text("Editing OSC " + std::to_string(page.session.EditOsc() + 1), {x + 10, y + 664, r - 10, y + 678},
              {9, dim, ui::Align::Left});
}

}  // namespace editor
