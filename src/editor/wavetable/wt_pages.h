#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "editor/wavetable/wt_regions.h"
#include "model/wavetable/wt_brush.h"
#include "model/wavetable/wt_generators.h"
#include "model/wavetable/wt_harmonics.h"
#include "ui/canvas.h"

class WtEditSession;
enum class WtCommand;

namespace editor {

class KVWtEditor;

enum class WtEditorPage { Sculpt, Harmonics, Image, Generate, Layers };

/// Where the generated table goes.
enum class GenTarget { Replace, Overlay, Layer };

/// The editor's settings beside the documents, for as long as the window is open.
struct WtEditorSettings {
  WtEditorPage page = WtEditorPage::Sculpt;
  std::array<int, 3> carrierShape{};  ///< Per oscillator: 0..3 a carrier, 4 Flat.
  bool autoSeam = true, autoAlign = false;
  float brushStrength = 0.55f;
  float brushSize = 0.35f;
  BrushMode brushMode = BrushMode::Raise;
  int stampWave = 0;  ///< `BasicWaveSample` type.
  int stampRepeat = 1;
  WtGeneratorSettings generator;
  GenTarget genTarget = GenTarget::Replace;
  std::array<std::string, 3> imagePath;  ///< The picture chosen for each oscillator; read when it is applied.
  int imageColorMode = 0;                ///< 0 Grayscale, 1 RGB Harmonics.
  bool polarScan = false, spectrumImage = false;
  int spectrumPhase = 1;  ///< `HarmonicPhaseRule`.
  int meshIndex = 0;      ///< Built-in mesh 0..6.
  HarmonicLevels harmLevels = {1};
  HarmonicPreset harmPreset = HarmonicPreset::User;
  bool addHarmonics = false;  ///< "+ Harmonics": the generator blends the spectrum in too.
  bool useObjMesh = false;    ///< The loaded OBJ mesh in place of the built-in one.
  bool morphToB = false;      ///< "Morph → B": the frames cross from the mesh to built-in mesh B.
  int morphB = 6;
};

/// What a page reads and changes.
struct WtPageContext {
  KVWtEditor& editor;
  WtEditSession& session;
  WtEditorSettings& settings;
  ui::Rect bounds;  ///< The editor's.
  ui::Point hover{-1, -1};
  /// The right-hand column: x R-300..R-20 from the top of the pages.
  float ColumnLeft() const { return bounds.right - 300; }
  float ColumnRight() const { return bounds.right - 20; }
  float PagesTop() const { return bounds.top + 50; }
};

/// The rows of the header: the oscillator tabs, the toggles, the file buttons, undo, redo and close.
struct WtHeaderBar {
  static WtRegions Regions(const WtPageContext& page);
};

/// The five tabs above the page panel.
struct WtPageTabs {
  static WtRegions Regions(const WtPageContext& page);
};

/// SCULPT: the six brushes with their radius and strength, and the stamped waves with their repeats.
struct WtSculptPage {
  static constexpr float kHeight = 368;
  static WtRegions Regions(const WtPageContext& page);
  static void Draw(ui::Canvas& canvas, const WtPageContext& page);
};

/// GENERATE: the figures, their parameters, where the result goes.
struct WtGeneratePage {
  static constexpr float kHeight = 436;
  static WtRegions Regions(const WtPageContext& page);
  static void Draw(ui::Canvas& canvas, const WtPageContext& page);
};

/// IMAGE: a picture read as waves, as colour harmonics or as a spectrogram.
struct WtImagePage {
  static constexpr float kHeight = 350;
  static WtRegions Regions(const WtPageContext& page);
  static void Draw(ui::Canvas& canvas, const WtPageContext& page);
};

/// HARMONICS: a spectrum of 32 harmonics drawn as bars, blended into the frames in scope.
struct WtHarmonicsPage {
  static constexpr float kHeight = 368;
  static constexpr int kBarsSlider = 30;
  static ui::Rect BarsBox(const WtPageContext& page);
  static WtRegions Regions(const WtPageContext& page);
  static void Draw(ui::Canvas& canvas, const WtPageContext& page);
};

/// LAYERS: the stack with its rows, blend, opacity, transform, mask and the merge buttons.
struct WtLayersPage {
  static constexpr float kHeight = 512;
  static WtRegions Regions(const WtPageContext& page);
  static void Draw(ui::Canvas& canvas, const WtPageContext& page);
};

/// The table utilities and the frame range below every page, and the shape row at the foot of the column.
struct WtTablePanel {
  static WtRegions Regions(const WtPageContext& page, float top);
  static void Draw(ui::Canvas& canvas, const WtPageContext& page, float top);
};

float PageHeight(WtEditorPage page);

/// A button that runs `command` on the session at the brush strength; it is greyed while the command cannot run.
WtRegion CommandButton(const WtPageContext& page, WtCommand command, const ui::Rect& rect, std::string_view help);
/// A toggle that sets `field` to `value`, lit while the field holds it.
template <class T>
WtRegion ChoiceToggle(const ui::Rect& rect, std::string label, std::string_view help, T& field, T value) {
  return {rect, std::move(label), help, [&field, value] { field = value; }, WtRegionLook::Toggle, field == value};
}

/// A row of toggles, one for each name, that set `field` to the value of their place: the `i`th stands in `rect(i)`
/// and is lit while the field holds `T(i)`.
template <class T, class RectOf>
void AddChoiceRow(WtRegions& regions, std::span<const std::string_view> names, RectOf rect, std::string_view help,
                  T& field) {
  for (int i = 0; i < static_cast<int>(names.size()); ++i)
    regions.push_back(
        ChoiceToggle(rect(i), std::string(names[static_cast<std::size_t>(i)]), help, field, static_cast<T>(i)));
}

/// Gives the regions added last their own colours, one each, in order.
inline void SetAccents(WtRegions& regions, std::span<const ui::Color> accents) {
  const std::size_t first = regions.size() - std::min(regions.size(), accents.size());
  for (std::size_t i = first; i < regions.size(); ++i) regions[i].accent = accents[i - first];
}

/// A toggle that turns `flag` on and off, lit while it is on.
inline WtRegion SwitchToggle(const ui::Rect& rect, std::string label, std::string_view help, bool& flag) {
  return {rect, std::move(label), help, [&flag] { flag = !flag; }, WtRegionLook::Toggle, flag};
}

/// The rows of the page column at these heights, in three equal cells.
ui::Rect ColumnThird(const WtPageContext& page, float top, float bottom, int index);

// Drawing shared by the pages.
void DrawRegion(ui::Canvas& canvas, const WtRegion& region, bool hovered);
/// A section's box and title. The box starts a few pixels above the section's stated top, so that its title clears
/// the section's first row of buttons; the frame takes the section's accent, faintly.
void DrawHeading(ui::Canvas& canvas, const ui::Rect& box, std::string_view title,
                 ui::Color accent = ui::Rgb(90, 160, 230));
void DrawMiniSlider(ui::Canvas& canvas, const ui::Rect& track, float value, std::string_view label,
                    std::string_view valueText, bool dimmed = false);

}  // namespace editor
