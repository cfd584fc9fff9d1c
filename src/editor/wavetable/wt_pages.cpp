#include "editor/wavetable/wt_pages.h"

#include <cstdlib>
#include <string>

#include "editor/wavetable/wt_editor.h"
#include "plugin/wavetables/wt_commands.h"

namespace editor {
namespace {

constexpr std::array<std::string_view, 5> kPageNames = {"SCULPT", "HARMONICS", "IMAGE", "GENERATE", "LAYERS"};
constexpr std::array<std::string_view, 4> kStampNames = {"Sine", "Saw", "Triangle", "Square"};
constexpr std::array<std::string_view, 5> kShapeNames = {"Sine", "Saw", "Square", "Triangle", "Flat"};
constexpr std::array<std::string_view, 4> kMandalaShapes = {"Star", "Circle", "Triangle", "Square"};
constexpr std::array<std::string_view, 3> kTargets = {"Replace", "Overlay", "Layer"};
constexpr std::array<std::string_view, kBrushModes> kBrushNames = {"Raise",   "Lower", "Smooth",
                                                                   "Flatten", "Erase", "Noise"};
constexpr std::string_view kHelpBrushes =
    "Shaping brushes: Raise, Lower, Smooth, Flatten, Erase and Noise. The brush works in the 3D views and spreads into "
    "neighboring frames according to Brush Radius, so use Frame Range if you want to protect the rest of the table.";

constexpr std::string_view kHelpOscTabs =
    "Selects which oscillator's table you are editing. Each oscillator keeps its own 256-frame table.";
constexpr std::string_view kHelpPageTabs =
    "Tool pages: standard waves and table utilities, harmonics, image import, generator, and layers.";
constexpr std::string_view kHelpClose = "Closes the wavetable editor. Your table stays live on the oscillator.";
constexpr std::string_view kHelpUndo =
    "Undo the last change to this oscillator's table, layers included (up to 32 steps per oscillator).";
constexpr std::string_view kHelpRedo = "Redo the operation you just undid.";
constexpr std::string_view kHelpSave = "Saves the current table to disk as a wavetable file.";
constexpr std::string_view kHelpLoadOsc =
    "Loads the table the oscillator is playing right now into the editor, at full resolution. The sound only changes "
    "once you edit. With layers, it asks first: loading replaces the table and removes the layers (Undo brings them "
    "back).";
constexpr std::string_view kHelpLoad =
    "Loads a wavetable (.wav with a frame-size tag, or .wt). A plain .wav, .flac or .mp3 is offered as Wavetable, "
    "Vocode or Pitch Splice conversion.";
constexpr std::string_view kHelpStamp = "Standard wave to stamp: sine, saw, triangle or square.";
constexpr std::string_view kHelpAdd = "Adds the selected wave on top of the current frame content at Brush Strength.";
constexpr std::string_view kHelpCombine =
    "Crossfades the frame toward the selected wave — strength controls the blend.";
constexpr std::string_view kHelpRepeat =
    "Repeats the stamped wave multiple times per cycle for octave and fifth flavors.";
constexpr std::string_view kHelpUtilities =
    "Table utilities, between the two Frame Range handles. Interpolate crossfades the end frames; Spectral Morph "
    "blends "
    "their harmonics (levels and phases), so frames that are out of phase do not cancel in the middle. Normalize "
    "scales "
    "the table to full level. (Direct current offset is always removed when the table is committed to the "
    "oscillator.)";
constexpr std::string_view kHelpCopy =
    "Copies the frames inside the Frame Range handles to the clipboard (not the selected frame onward).";
constexpr std::string_view kHelpPaste =
    "Pastes the copied frames as a new layer, starting at the selected frame (the layer covers only those frames). "
    "Frames protected by the Frame Range are left out.";
constexpr std::string_view kHelpRange = "Limits edits to a frame range — everything outside the range is protected.";
constexpr std::string_view kHelpRangeSlider =
    "Frame range — limits every operation to the frames between the two handles; outside frames are protected.";
constexpr std::string_view kHelpGenParam = "Generator parameter — drag to shape the selected generator's character.";
constexpr std::string_view kHelpShapes =
    "Carrier wave for image conversion — brightness rides on this shape. Flat uses pure brightness.";
constexpr std::string_view kHelpGenerators =
    "Generator families: mathematical, elemental, mesh and other algorithmic table builders.";
constexpr std::string_view kHelpGenerate = "Runs the generator with the current settings.";
constexpr std::string_view kHelpRandom = "Randomizes generator parameters for instant exploration.";
constexpr std::string_view kHelpClear =
    "Clears the wavetable to silence. Respects the Frame Range selection, so you can wipe just the frames you picked "
    "instead of the whole table.";
constexpr std::string_view kHelpMeshes = "Mesh source: built-in nature meshes or a loaded OBJ file.";
constexpr std::string_view kHelpImage =
    "Loads a PNG, JPG, BMP, GIF or SVG image to convert into waves. 3D meshes (OBJ) are on the Generate tab.";
constexpr std::string_view kHelpImageModes = "Grayscale uses brightness only; RGB maps colors to harmonics 1, 2 and 3.";
constexpr std::string_view kHelpMapping = "Mapping mode: how the generated field is scanned into waveform frames.";
constexpr std::string_view kHelpTargets =
    "Replace blends the generated table into the frame range at Brush Strength, Overlay adds it on top of the existing "
    "content, and Layer creates a new layer (a Frame Range other than All becomes the layer's mask).";
constexpr std::string_view kHelpMandala =
    "Symmetry of the mandala generator: Star, Circle, Triangle or Square — it sets how many corners the pattern folds "
    "into.";

// The rows of the column at these heights, in three equal cells.
ui::Rect Third(const WtPageContext& page, float top, float bottom, int index) {
  return RowCell(page.ColumnLeft(), page.ColumnRight(), top, bottom, 3, index, 4);
}

// The generator's parameter k: two a row, lower for 3D Mesh, whose mesh rows come first.
ui::Rect ParamTrack(const WtPageContext& page, int k) {
  const bool mesh = page.settings.generator.generator == WtGenerator::Mesh;
  const float top = page.PagesTop() + (mesh ? 194 : 184) + (mesh ? 30.0f : 32.0f) * static_cast<float>(k / 2);
  const float left = page.ColumnLeft() + 146.0f * static_cast<float>(k % 2);
  return {left, top, left + 134, top + 16};
}

// The mapping buttons; the mesh's size or kind stands beside them.
ui::Rect ScanButton(const WtPageContext& page, int i) {
  const float top = page.PagesTop() + (page.settings.generator.generator == WtGenerator::Mesh ? 272 : 266);
  const float left = page.ColumnLeft() + 70.0f * static_cast<float>(i);
  return {left, top, left + 64, top + 18};
}

}  // namespace

// ---- HARMONICS

ui::Rect WtHarmonicsPage::BarsBox(const WtPageContext& page) {
  return {page.bounds.right - 300, page.bounds.top + 190, page.bounds.right - 20, page.bounds.top + 334};
}

WtRegions WtHarmonicsPage::Regions(const WtPageContext& page) {
  KVWtEditor& editor = page.editor;
  WtEditorSettings& s = page.settings;
  const float T = page.PagesTop();
  constexpr std::array<std::string_view, 4> kPresets = {"Tesla", "Fibonacci", "Pi", "User"};
  WtRegions regions;
  for (int i = 0; i < 4; ++i) {
    const auto preset = static_cast<HarmonicPreset>(i);
    const float left = page.ColumnLeft() + 71.0f * static_cast<float>(i);
    regions.push_back({{left, T + 80, left + 67, T + 104},
                       std::string(kPresets[i]),
                       "Harmonic presets: draw the spectrum directly with the bars below.",
                       [&s, preset] {
                         s.harmPreset = preset;
                         s.harmLevels = HarmonicPresetLevels(preset, s.harmLevels);
                       },
                       WtRegionLook::Toggle,
                       s.harmPreset == preset});
  }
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
  for (int g = 8; g < kPanelHarmonics; g += 8)
    canvas.Line({box.left + bar * g, box.top}, {box.left + bar * g, box.bottom}, ui::Rgb(50, 55, 66), 1);
  for (int i = 0; i < kPanelHarmonics; ++i) {
    const float level = page.settings.harmLevels[static_cast<std::size_t>(i)];
    if (level <= 0.003f) continue;
    const auto shade = static_cast<uint8_t>(120 + 135 * level);
    canvas.FillRect(
        {box.left + bar * i + 1, box.bottom - level * box.Height(), box.left + bar * (i + 1) - 1, box.bottom},
        ui::Rgb(90, shade, 255));
  }
  const ui::Color dim = ui::Rgb(120, 126, 138);
  canvas.Text("Blends into the wave. Amount = Brush Strength.", {left, T + 326, right, T + 340}, {9.5f, dim});
  canvas.Text("Uses Frame Range.", {left, T + 340, right, T + 354}, {9.5f, dim});
}

// ---- IMAGE

WtRegions WtImagePage::Regions(const WtPageContext& page) {
  KVWtEditor& editor = page.editor;
  WtEditorSettings& s = page.settings;
  const float T = page.PagesTop(), left = page.ColumnLeft(), right = page.ColumnRight();
  const bool hasImage = !s.imagePath[static_cast<std::size_t>(page.session.EditOsc())].empty();
  WtRegions regions;
  regions.push_back(
      {{left, T + 80, right, T + 166}, {}, kHelpImage, [&editor] { editor.PromptLoadImage(); }, WtRegionLook::Plain});
  regions.push_back({RowCell(left, right, T + 174, T + 198, 2, 0, 4), "Grayscale", kHelpImageModes,
                     [&s] { s.imageColorMode = 0; }, WtRegionLook::Toggle, s.imageColorMode == 0});
  regions.push_back({RowCell(left, right, T + 174, T + 198, 2, 1, 4), "RGB Harmonics", kHelpImageModes,
                     [&s] { s.imageColorMode = 1; }, WtRegionLook::Toggle, s.imageColorMode == 1});
  regions.push_back(
      {RowCell(left, right, T + 204, T + 228, 2, 0, 4), "Polar Scan",
       "Polar Scan traces the image's contour around a circle — clean single-cycle waves from shapes and symbols.",
       [&s] { s.polarScan = !s.polarScan; }, WtRegionLook::Toggle, s.polarScan && !s.spectrumImage, !s.spectrumImage});
  regions.push_back(
      {RowCell(left, right, T + 204, T + 228, 2, 1, 4), "Spectrum",
       "Spectrum maps the image to harmonics: columns become frames left to right, rows become harmonics (low at the "
       "bottom, logarithmic), brightness sets the level. Off = the image shapes the waveform itself.",
       [&s] { s.spectrumImage = !s.spectrumImage; }, WtRegionLook::Toggle, s.spectrumImage});
  constexpr std::array<std::string_view, 3> kPhases = {"Zero Phase", "Random Phase", "Smooth Phase"};
  for (int i = 0; i < 3; ++i)
    regions.push_back(
        {Third(page, T + 234, T + 254, i), std::string(kPhases[i]),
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
  canvas.FillRoundRect(box, 4, ui::Rgb(24, 27, 34));
  canvas.StrokeRoundRect(box, 4, ui::Rgb(70, 76, 90), 1);
  const std::string& path = s.imagePath[static_cast<std::size_t>(page.session.EditOsc())];
  const ui::Color text = ui::Rgb(215, 220, 230), dim = ui::Rgb(120, 126, 138);
  if (path.empty()) {
    canvas.Text("Load Image", {box.left, box.top + 22, box.right, box.top + 42}, {12, text});
    canvas.Text("PNG / JPG / BMP / GIF / SVG", {box.left, box.top + 46, box.right, box.top + 62}, {9.5f, dim});
  } else {
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    canvas.Text(ui::Ellipsized(name, box.Width() - 12, 11), {box.left, box.top + 22, box.right, box.top + 42},
                {11, text});
    canvas.Text("Click to change image", {box.left, box.top + 46, box.right, box.top + 62}, {9.5f, dim});
  }
  canvas.Text(s.spectrumImage ? "Columns = frames, rows = harmonics, brightness = level."
                              : "Blend = Brush Strength. Uses Frame Range.",
              {left, T + 314, right, T + 330}, {9.5f, dim});
}

WtRegion CommandButton(const WtPageContext& page, WtCommand command, const ui::Rect& rect, std::string_view help) {
  WtEditSession& session = page.session;
  const float strength = page.settings.brushStrength;
  return {rect,
          WtCommandText(command, session),
          help,
          [&session, command, strength] { RunWtCommand(command, session, {.strength = strength}); },
          WtRegionLook::Button,
          false,
          WtCommandAvailable(command, session)};
}

float PageHeight(WtEditorPage page) {
  switch (page) {
    case WtEditorPage::Generate: return WtGeneratePage::kHeight;
    case WtEditorPage::Harmonics: return WtHarmonicsPage::kHeight;
    case WtEditorPage::Layers: return WtLayersPage::kHeight;
    case WtEditorPage::Image: return WtImagePage::kHeight;
    default: return WtSculptPage::kHeight;
  }
}

WtRegions WtHeaderBar::Regions(const WtPageContext& page) {
  const ui::Rect b = page.bounds;
  KVWtEditor& editor = page.editor;
  WtEditSession& session = page.session;
  WtEditorSettings& settings = page.settings;
  const float top = b.top + 8, bottom = b.top + 32;
  WtRegions regions;
  for (int osc = 0; osc < 3; ++osc)
    regions.push_back({{b.left + 170 + 62.0f * osc, top, b.left + 226 + 62.0f * osc, bottom},
                       "OSC " + std::to_string(osc + 1),
                       kHelpOscTabs,
                       [&editor, osc] { editor.Open(osc); },
                       WtRegionLook::Tab,
                       session.EditOsc() == osc});
  regions.push_back({{b.left + 364, top, b.left + 446, bottom},
                     "Auto Seam",
                     "Automatically blends the waveform's wrap point after edits so the cycle seam never clicks.",
                     [&settings] { settings.autoSeam = !settings.autoSeam; },
                     WtRegionLook::Toggle,
                     settings.autoSeam});
  regions.push_back({{b.left + 452, top, b.left + 552, bottom},
                     "Auto Align*",
                     "Phase-aligns frames after image or generator operations for a smoother morph.",
                     [&settings] { settings.autoAlign = !settings.autoAlign; },
                     WtRegionLook::Toggle,
                     settings.autoAlign});
  regions.push_back({{b.left + 560, top, b.left + 668, bottom}, "Load from OSC", kHelpLoadOsc, [&editor] {
                       editor.AskLoadFromOsc();
                     }});
  regions.push_back({{b.right - 386, top, b.right - 256, bottom}, "Load Wavetable", kHelpLoad, [&editor] {
                       editor.PromptLoadWavetable();
                     }});
  regions.push_back({{b.right - 248, top, b.right - 118, bottom}, "Save Wavetable", kHelpSave, [&editor] {
                       editor.PromptSaveWavetable();
                     }});
  WtRegion undo = CommandButton(page, WtCommand::Undo, {b.right - 108, top, b.right - 84, bottom}, kHelpUndo);
  undo.label = "\u21B6";
  WtRegion redo = CommandButton(page, WtCommand::Redo, {b.right - 78, top, b.right - 54, bottom}, kHelpRedo);
  redo.label = "\u21B7";
  regions.push_back(std::move(undo));
  regions.push_back(std::move(redo));
  regions.push_back({{b.right - 36, top, b.right - 12, bottom}, "\u00D7", kHelpClose, [&editor] { editor.Close(); }});
  return regions;
}

WtRegions WtPageTabs::Regions(const WtPageContext& page) {
  const ui::Rect b = page.bounds;
  KVWtEditor& editor = page.editor;
  WtRegions regions;
  for (int i = 0; i < 5; ++i) {
    const ui::Rect rect =
        i < 3 ? ui::Rect{b.right - 302 + 96.0f * i, b.top + 58, b.right - 210 + 96.0f * i, b.top + 80}
              : ui::Rect{b.right - 302 + 144.0f * (i - 3), b.top + 84, b.right - 162 + 144.0f * (i - 3), b.top + 106};
    const auto kind = static_cast<WtEditorPage>(i);
    regions.push_back({rect, std::string(kPageNames[i]), kHelpPageTabs, [&editor, kind] { editor.SetPage(kind); },
                       WtRegionLook::Tab, page.settings.page == kind});
  }
  return regions;
}

// ---- SCULPT

namespace {

ui::Rect BrushButton(const WtPageContext& page, int i) {
  constexpr float kWidth = 260.0f / 6;
  const float left = page.ColumnLeft() + static_cast<float>(i) * (kWidth + 4);
  return {left, page.PagesTop() + 80, left + kWidth, page.PagesTop() + 104};
}

ui::Rect BrushSlider(const WtPageContext& page, int slot) {
  const float top = page.PagesTop() + (slot == 0 ? 138 : 190);
  return {page.ColumnLeft(), top, page.ColumnRight(), top + 18};
}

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
  canvas.Text(text, {rect.left + 9, rect.top, rect.right - 20, rect.bottom},
              {10, ui::Rgb(222, 226, 234), ui::Align::Left, ui::VAlign::Middle});
  const float cm = rect.CentreY();
  const ui::Color chevron = ui::Rgb(140, 200, 190);
  canvas.Line({rect.right - 16, cm - 2}, {rect.right - 12, cm + 2}, chevron, 1.4f);
  canvas.Line({rect.right - 12, cm + 2}, {rect.right - 8, cm - 2}, chevron, 1.4f);
}

}  // namespace

WtRegions WtSculptPage::Regions(const WtPageContext& page) {
  WtEditorSettings& settings = page.settings;
  WtEditSession& session = page.session;
  KVWtEditor& editor = page.editor;
  const float Y0 = page.PagesTop(), X0 = page.ColumnLeft(), X1 = page.ColumnRight();
  WtRegions regions;
  for (int i = 0; i < kBrushModes; ++i) {
    const auto mode = static_cast<BrushMode>(i);
    regions.push_back({BrushButton(page, i), std::string(kBrushNames[i]), kHelpBrushes,
                       [&settings, mode] { settings.brushMode = mode; }, WtRegionLook::Toggle,
                       settings.brushMode == mode});
  }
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
                       editor.ShowChoiceList(repeat, {"x1", "x2", "x3", "x4", "x5"}, settings.stampRepeat - 1,
                                             [&settings](int row) { settings.stampRepeat = row + 1; });
                     },
                     WtRegionLook::Plain});
  const auto apply = [&settings, &session](bool add) {
    return [&settings, &session, add] {
      session.ApplyShapeToTable(add, settings.stampWave, settings.stampRepeat, settings.brushStrength,
                                settings.autoSeam);
    };
  };
  regions.push_back({{X0, Y0 + 304, X0 + 138, Y0 + 328}, "Add", kHelpAdd, apply(true)});
  regions.push_back({{X1 - 138, Y0 + 304, X1, Y0 + 328}, "Combine", kHelpCombine, apply(false)});
  return regions;
}

void WtSculptPage::Draw(ui::Canvas& canvas, const WtPageContext& page) {
  const WtEditorSettings& settings = page.settings;
  const float y = page.PagesTop(), x = page.ColumnLeft(), r = page.ColumnRight();
  const ui::Color dim = ui::Rgb(150, 156, 168);
  DrawHeading(canvas, {x - 4, y + 62, r + 4, y + 244}, "Brush");
  const float strength = settings.brushStrength, size = settings.brushSize;
  DrawMiniSlider(canvas, BrushSlider(page, 0), size, "Brush Radius",
                 std::to_string(static_cast<int>(size * 100 + 0.5f)) + "%");
  DrawMiniSlider(canvas, BrushSlider(page, 1), strength, "Brush Strength",
                 std::to_string(static_cast<int>(strength * 100 + 0.5f)) + "%");
  canvas.Text("Drag in PERS or TOP. Hold Shift to invert the brush.", {x + 10, y + 216, r - 10, y + 232},
              {9, dim, ui::Align::Left});
  DrawHeading(canvas, {x - 4, y + 254, r + 4, y + 356}, "Waveform");
  const auto hovered = [&](const ui::Rect& rect) { return rect.Contains(page.hover); };
  DrawDropdownBox(canvas, StampField(page), kStampNames[static_cast<std::size_t>(std::clamp(settings.stampWave, 0, 3))],
                  hovered(StampField(page)));
  DrawDropdownBox(canvas, RepeatField(page), "x" + std::to_string(std::clamp(settings.stampRepeat, 1, 5)),
                  hovered(RepeatField(page)));
  canvas.Text("Amount = Brush Strength. Uses Frame Range.", {x + 10, y + 334, r - 10, y + 348},
              {9, dim, ui::Align::Left});
  canvas.Text("Editing OSC " + std::to_string(page.session.EditOsc() + 1), {x + 10, y + 664, r - 10, y + 678},
              {9, dim, ui::Align::Left});
}

// ---- GENERATE

WtRegions WtGeneratePage::Regions(const WtPageContext& page) {
  KVWtEditor& editor = page.editor;
  WtEditorSettings& settings = page.settings;
  WtGeneratorSettings& gen = settings.generator;
  const float Y0 = page.PagesTop(), X0 = page.ColumnLeft(), X1 = page.ColumnRight();
  WtRegions regions;
  for (int i = 0; i < kWtGenerators; ++i) {
    const auto kind = static_cast<WtGenerator>(i);
    const float top = Y0 + (i < 3 ? 80 : 108);
    regions.push_back({Third(page, top, top + 24, i % 3), std::string(GeneratorName(kind)), kHelpGenerators,
                       [&gen, kind] { gen.generator = kind; }, WtRegionLook::Toggle, gen.generator == kind});
  }
  const bool mesh = gen.generator == WtGenerator::Mesh;
  if (gen.generator == WtGenerator::Mandala)
    for (int i = 0; i < 4; ++i) {
      const auto shape = static_cast<MandalaShape>(i);
      const float left = X0 + 71.0f * static_cast<float>(i);
      regions.push_back({{left, Y0 + 140, left + 67, Y0 + 158},
                         std::string(kMandalaShapes[i]),
                         kHelpMandala,
                         [&gen, shape] { gen.mandalaShape = shape; },
                         WtRegionLook::Toggle,
                         gen.mandalaShape == shape});
    }
  if (mesh) {
    const ui::Rect list{X0, Y0 + 140, X0 + 138, Y0 + 158}, b{X1 - 138, Y0 + 160, X1, Y0 + 178};
    regions.push_back({list, page.editor.MeshLabel(), kHelpMeshes, [&editor, list] { editor.ShowMeshList(list); }});
    regions.push_back({{X0 + 142, Y0 + 140, X1, Y0 + 158},
                       "Load OBJ...",
                       kHelpMeshes,
                       [&editor] { editor.PromptLoadObj(); },
                       WtRegionLook::Toggle,
                       settings.useObjMesh});
    regions.push_back({{X0, Y0 + 160, X0 + 138, Y0 + 178},
                       "Morph \u2192 B",
                       "Morphs between mesh A and mesh B across the table's frames.",
                       [&settings] { settings.morphToB = !settings.morphToB; },
                       WtRegionLook::Toggle,
                       settings.morphToB});
    regions.push_back({b, "B: " + std::string(BuiltinMeshName(settings.morphB)), "Second mesh for A-to-B morphing.",
                       [&editor, b] { editor.ShowMorphList(b); }});
  }
  for (int k = 0; k < GenParamCount(gen.generator); ++k)
    regions.push_back({ParamTrack(page, k), {}, kHelpGenParam, {}, WtRegionLook::Plain, false, true, 4 + k});
  if (gen.generator != WtGenerator::Julia)
    for (int i = 0; i < 2; ++i) {
      const auto scan = static_cast<GenScan>(i);
      regions.push_back({ScanButton(page, i), i == 0 ? (mesh ? "Slice" : "Polar") : (mesh ? "Depth" : "Direct"),
                         kHelpMapping, [&gen, scan] { gen.scan = scan; }, WtRegionLook::Toggle, gen.scan == scan});
    }
  regions.push_back(
      {{X0, Y0 + 314, X0 + 78, Y0 + 338}, "Generate", kHelpGenerate, [&editor] { editor.ApplyGenerator(); }});
  regions.push_back(
      {{X0 + 86, Y0 + 314, X0 + 164, Y0 + 338}, "Random", kHelpRandom, [&editor] { editor.RandomizeGenerator(); }});
  regions.push_back(CommandButton(page, WtCommand::ClearFrames, {X0 + 172, Y0 + 314, X1, Y0 + 338}, kHelpClear));
  for (int i = 0; i < 3; ++i) {
    const auto target = static_cast<GenTarget>(i);
    const float left = X0 + 62.0f * static_cast<float>(i);
    regions.push_back({{left, Y0 + 346, left + 56, Y0 + 364},
                       std::string(kTargets[i]),
                       kHelpTargets,
                       [&settings, target] { settings.genTarget = target; },
                       WtRegionLook::Toggle,
                       settings.genTarget == target});
  }
  regions.push_back({{X0 + 188, Y0 + 346, X1, Y0 + 364},
                     "+ Harmonics",
                     "Mixes the spectrum drawn on the Harmonics tab into the generated table in the same step, in "
                     "every Apply mode.",
                     [&settings] { settings.addHarmonics = !settings.addHarmonics; },
                     WtRegionLook::Toggle,
                     settings.addHarmonics});
  return regions;
}

void WtGeneratePage::Draw(ui::Canvas& canvas, const WtPageContext& page) {
  const WtGeneratorSettings& gen = page.settings.generator;
  const float Y0 = page.PagesTop(), left = page.ColumnLeft(), right = page.ColumnRight();
  const ui::Color dim = ui::Rgb(150, 156, 168);
  DrawHeading(canvas, {left - 4, Y0 + 62, right + 4, Y0 + 292}, "Geometry");
  DrawHeading(canvas, {left - 4, Y0 + 296, right + 4, Y0 + 428}, "Output");
  for (int k = 0; k < GenParamCount(gen.generator); ++k) {
    const ui::Rect track = ParamTrack(page, k);
    const float value = gen.Param(k);
    DrawMiniSlider(canvas, track, value, GenParamLabel(gen.generator, k),
                   std::to_string(static_cast<int>(value * 100 + 0.5f)));
  }
  if (gen.generator == WtGenerator::Mesh) {
    const ui::Rect scan = ScanButton(page, 1);
    canvas.Text(page.editor.MeshInfo(), {scan.right + 8, scan.top, right, scan.bottom}, {9, dim, ui::Align::Left});
  }
  if (gen.generator == WtGenerator::Julia)
    canvas.Text("Full-square Julia set. Frames scan the fractal.", {left, Y0 + 266, right, Y0 + 284}, {9.5f, dim});
  canvas.Text("Blend = Brush Strength. Uses Frame Range.", {left, Y0 + 372, right, Y0 + 386},
              {9.5f, ui::Rgb(120, 126, 138)});
}

// ---- The table utilities, the frame range and the shape row

WtRegions WtTablePanel::Regions(const WtPageContext& page, float s) {
  WtEditSession& session = page.session;
  WtEditorSettings& settings = page.settings;
  KVWtEditor& editor = page.editor;
  WtRegions regions;
  const WtCommand rows[4][3] = {{WtCommand::Interpolate, WtCommand::SpectralMorph, WtCommand::Normalize},
                                {WtCommand::CopyRange, WtCommand::Paste, WtCommand::SmoothFrames},
                                {WtCommand::ReverseFrames, WtCommand::Mirror, WtCommand::Invert},
                                {WtCommand::LoopBlend, WtCommand::PhaseAlign, WtCommand::SeamBlend}};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) {
      const WtCommand command = rows[row][column];
      const std::string_view help = command == WtCommand::CopyRange ? kHelpCopy
                                    : command == WtCommand::Paste   ? kHelpPaste
                                                                    : kHelpUtilities;
      regions.push_back(
          CommandButton(page, command, Third(page, s + 12 + 28.0f * row, s + 34 + 28.0f * row, column), help));
    }
  const ui::Rect modeField{page.ColumnLeft(), s + 144, page.ColumnLeft() + 138, s + 168};
  regions.push_back(
      {modeField, {}, kHelpRange, [&editor, modeField] { editor.ShowRangeModeList(modeField); }, WtRegionLook::Plain});
  const ui::Rect bar{page.bounds.right - 154, s + 146, page.ColumnRight(), s + 166};
  regions.push_back({bar, {}, kHelpRangeSlider, {}, WtRegionLook::Plain, false, true, 2});
  // The shape row and Add Layer at the foot of the column.
  const float d = 40, bottom = page.bounds.bottom;
  for (int i = 0; i < 5; ++i) {
    const int osc = session.EditOsc();
    regions.push_back({{page.ColumnLeft() + i * (d + 4), bottom - 74, page.ColumnLeft() + i * (d + 4) + d, bottom - 52},
                       std::string(kShapeNames[i]),
                       kHelpShapes,
                       [&settings, osc, i] { settings.carrierShape[osc] = i; },
                       WtRegionLook::Toggle,
                       settings.carrierShape[session.EditOsc()] == i});
  }
  regions.push_back(
      {{page.ColumnLeft() + 5 * (d + 4), bottom - 74, page.ColumnLeft() + 5 * (d + 4) + 1.5f * d, bottom - 52},
       "Add Layer",
       "Adds the selected shape as a new layer on top, at 100% opacity. On the Image tab with an image loaded, adds "
       "the "
       "image instead. Flat adds a silent layer: lower its opacity to fade the table.",
       [&editor] { editor.AddLayerButton(); }});
  // With a layer selected it undoes the layer's transform; else the table under the layers takes the shape.
  regions.push_back({{page.ColumnLeft(), bottom - 44, page.ColumnRight(), bottom - 20},
                     "Reset Layer Table",
                     {},
                     [&session, &settings] { session.ResetLayerTable(settings.carrierShape[session.EditOsc()]); }});
  return regions;
}

void WtTablePanel::Draw(ui::Canvas& canvas, const WtPageContext& page, float s) {
  const FrameScope& scope = page.session.Scope();
  DrawHeading(canvas, {page.ColumnLeft() - 4, s - 2, page.ColumnRight() + 4, s + 124}, "Table");
  canvas.Text("FRAME RANGE", {page.ColumnLeft(), s + 126, page.ColumnRight(), s + 142},
              {9.5f, ui::Rgb(150, 190, 230), ui::Align::Left, ui::VAlign::Middle, ui::Font::Bold});
  constexpr std::array<std::string_view, 4> kModes = {"All", "Inside", "Outside", "Selected"};
  const ui::Rect field{page.ColumnLeft(), s + 144, page.ColumnLeft() + 138, s + 168};
  canvas.FillRoundRect(field, 3, ui::Rgb(24, 27, 34));
  canvas.StrokeRoundRect(field, 3, ui::Rgb(70, 76, 90), 1);
  canvas.Text(std::string(kModes[static_cast<int>(scope.mode)]) + "  \u25BE", field.Inset(6),
              {10.5f, ui::Rgb(215, 220, 230), ui::Align::Left});
  const ui::Rect bar{page.bounds.right - 154, s + 150, page.ColumnRight(), s + 162};
  canvas.FillRoundRect(bar, 3, ui::Rgb(18, 20, 26));
  const float a = bar.left + bar.Width() * static_cast<float>(scope.rangeStart) / 255;
  const float b = bar.left + bar.Width() * static_cast<float>(scope.rangeEnd) / 255;
  canvas.FillRect({a, bar.top, b, bar.bottom},
                  scope.mode == FrameRangeMode::All ? ui::Rgb(50, 70, 95) : ui::Rgb(90, 160, 230));
  for (const float x : {a, b}) canvas.FillCircle({x, bar.CentreY()}, 6, ui::Rgb(220, 226, 236));
  canvas.Text(std::to_string(scope.rangeStart + 1) + " - " + std::to_string(scope.rangeEnd + 1),
              {bar.left, bar.top - 16, bar.right, bar.top - 2}, {9.5f, ui::Rgb(170, 176, 188)});
}

}  // namespace editor
