/*
 * Lays out the controls that pick an image and choose how it becomes waves, and paints what
 * surrounds them. Regions builds a list whose actions write the shared settings or call the
 * editor, while Draw paints the headings, the picker box and the hint text. Lit and enabled states
 * are read from the settings as the list is built, so a changed setting shows once the list is
 * built again.
 */
#include "editor/wavetable/wt_pages.h"

#include <string>

#include "editor/wavetable/wt_editor.h"

namespace editor {
namespace {

constexpr std::string_view kHelpImage =
    "Loads a PNG, JPG, BMP, GIF or SVG image to convert into waves. 3D meshes (OBJ) are on the Generate tab.";
constexpr std::string_view kHelpImageModes = "Grayscale uses brightness only; RGB maps colors to harmonics 1, 2 and 3.";

}  // namespace

WtRegions WtImagePage::Regions(const WtPageContext& page) {
  KVWtEditor& editor = page.editor;
  WtEditorSettings& s = page.settings;
  const float T = page.PagesTop(), left = page.ColumnLeft(), right = page.ColumnRight();
  // True once a path is stored for the oscillator being edited; whether the file can be read is
  // not checked here.
  const bool hasImage = !s.imagePath[static_cast<std::size_t>(page.session.EditOsc())].empty();
  WtRegions regions;
  // DrawRegion skips a Plain region, so Draw paints this box itself from the same coordinates.
  // Change both together, or the clickable area and the picture of it drift apart.
  regions.push_back(
      {{left, T + 80, right, T + 166}, {}, kHelpImage, [&editor] { editor.PromptLoadImage(); }, WtRegionLook::Plain});
  // Two cells with a gap of 4 split the 280 px column into widths of 138, starting at 0 and 142.
  regions.push_back(
      ChoiceToggle(RowCell(left, right, T + 174, T + 198, 2, 0, 4), "Grayscale", kHelpImageModes, s.imageColorMode, 0));
  regions.push_back(ChoiceToggle(RowCell(left, right, T + 174, T + 198, 2, 1, 4), "RGB Harmonics", kHelpImageModes,
                                 s.imageColorMode, 1));
  // While Spectrum is on this toggle is unlit and disabled, but polarScan keeps its value and
  // shows again when Spectrum goes off.
  regions.push_back(
      {RowCell(left, right, T + 204, T + 228, 2, 0, 4), "Polar Scan",
       "Polar Scan traces the image's contour around a circle — clean single-cycle waves from shapes and symbols.",
       [&s] { s.polarScan = !s.polarScan; }, WtRegionLook::Toggle, s.polarScan && !s.spectrumImage, !s.spectrumImage});
  regions.push_back(SwitchToggle(
      RowCell(left, right, T + 204, T + 228, 2, 1, 4), "Spectrum",
      "Spectrum maps the image to harmonics: columns become frames left to right, rows become harmonics (low at the "
      "bottom, logarithmic), brightness sets the level. Off = the image shapes the waveform itself.",
      s.spectrumImage));
  constexpr std::array<std::string_view, 3> kPhases = {"Zero Phase", "Random Phase", "Smooth Phase"};
  // The place in kPhases is the number stored in spectrumPhase, so the order of the names matters.
  // The index is captured by value because the action runs after the loop has ended.
  for (int i = 0; i < 3; ++i)
    regions.push_back(
        {ColumnThird(page, T + 234, T + 254, i), std::string(kPhases[i]),
         "Harmonic phases for Spectrum mode. Zero: sharp, bright peaks. Random: a fixed random phase per harmonic, the "
         "same in every frame, so morphing never cancels. Smooth: low-peak (Schroeder) phases for a full, even sound.",
         [&s, i] { s.spectrumPhase = i; }, WtRegionLook::Toggle, s.spectrumImage && s.spectrumPhase == i,
         s.spectrumImage});
  regions.push_back({{left, T + 284, right, T + 308},
                     "Apply Image",
                     "Converts the loaded image into the frame range at Brush Strength.",
                     [&editor] { editor.ApplyImage(); },
                     WtRegionLook::Button,
                     false,
                     hasImage});
  return regions;
}

void WtImagePage::Draw(ui::Canvas& canvas, const WtPageContext& page) {
  const WtEditorSettings& s = page.settings;
  const float T = page.PagesTop(), left = page.ColumnLeft(), right = page.ColumnRight();
  DrawHeading(canvas, {left - 4, T + 62, right + 4, T + 262}, "Source");
  DrawHeading(canvas, {left - 4, T + 266, right + 4, T + 342}, "Output");
  const ui::Rect box{left, T + 80, right, T + 166};
  // The box takes a click and a dropped file alike, and lights under the pointer to say so.
  const bool hovered = box.Contains(page.hover);
  canvas.FillRoundRect(box, 4, hovered ? ui::Rgb(34, 38, 48) : ui::Rgb(24, 27, 34));
  canvas.StrokeRoundRect(box, 4, hovered ? ui::Rgb(90, 160, 230) : ui::Rgb(70, 76, 90), 1);
  const std::string& path = s.imagePath[static_cast<std::size_t>(page.session.EditOsc())];
  const ui::Color text = ui::Rgb(215, 220, 230), dim = ui::Rgb(120, 126, 138);
  if (path.empty()) {
    canvas.Text("Load Image", {box.left, box.top + 22, box.right, box.top + 42}, {12, text});
    canvas.Text("PNG / JPG / BMP / GIF / SVG", {box.left, box.top + 46, box.right, box.top + 62}, {9.5f, dim});
  } else {
    // Keeps what follows the last slash of either kind: "C:\pics\cat.png" gives "cat.png". With no
    // separator find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole string.
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    canvas.Text(ui::Ellipsized(name, box.Width() - 12, 11), {box.left, box.top + 22, box.right, box.top + 42},
                {11, text});
    canvas.Text("Click to change image", {box.left, box.top + 46, box.right, box.top + 62}, {9.5f, dim});
  }
  canvas.Text(s.spectrumImage ? "Columns = frames, rows = harmonics, brightness = level."
                              : "Blend = Brush Strength. Uses Frame Range.",
              {left, T + 314, right, T + 330}, {9.5f, dim});
}

}  // namespace editor
