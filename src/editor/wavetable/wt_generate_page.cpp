/*
 * Lays out and paints the page that sets up and runs the table generators. Regions builds the
 * clickable parts from the current settings, and their actions call back into the editor; Draw
 * adds the headings, sliders and notes that are no buttons. Both take the places of the parameter
 * tracks and mapping buttons from the same two helpers, so what is painted and what reacts to the
 * pointer can't drift apart. The layout shifts with the chosen generator, so the regions have to
 * be built again after it changes.
 */
#include "editor/wavetable/wt_pages.h"

#include <string>

#include "editor/wavetable/wt_editor.h"
#include "plugin/wavetables/wt_commands.h"

namespace editor {
namespace {

// A name is tied to its setting by position alone, here and in the lists below, so the order must
// follow the values of the setting.
constexpr std::array<std::string_view, 4> kMandalaShapes = {"Star", "Circle", "Triangle", "Square"};
constexpr std::array<std::string_view, 3> kTargets = {"Replace", "Overlay", "Layer"};
/// The mapping modes, as a mesh and as a field name them.
constexpr std::array<std::string_view, 2> kMeshScans = {"Slice", "Depth"}, kFieldScans = {"Polar", "Direct"};

constexpr std::string_view kHelpGenParam = "Generator parameter — drag to shape the selected generator's character.";

constexpr std::string_view kHelpGenerators =
    "Generator families: mathematical, elemental, mesh and other algorithmic table builders.";
constexpr std::string_view kHelpGenerate = "Runs the generator with the current settings.";
constexpr std::string_view kHelpRandom = "Randomizes generator parameters for instant exploration.";
constexpr std::string_view kHelpClear =
    "Clears the wavetable to silence. Respects the Frame Range selection, so you can wipe just the frames you picked "
    "instead of the whole table.";
constexpr std::string_view kHelpMeshes = "Mesh source: built-in nature meshes or a loaded OBJ file.";

constexpr std::string_view kHelpMapping = "Mapping mode: how the generated field is scanned into waveform frames.";
constexpr std::string_view kHelpTargets =
    "Replace blends the generated table into the frame range at Brush Strength, Overlay adds it on top of the existing "
    "content, and Layer creates a new layer (a Frame Range other than All becomes the layer's mask).";
constexpr std::string_view kHelpMandala =
    "Symmetry of the mandala generator: Star, Circle, Triangle or Square — it sets how many corners the pattern folds "
    "into.";

// The generator's parameter k: two a row, lower for 3D Mesh, whose mesh rows come first.
ui::Rect ParamTrack(const WtPageContext& page, int k) {
  const bool mesh = page.settings.generator.generator == WtGenerator::Mesh;
  // The integer division gives the row and the remainder the column. Parameter 3 is in row 1,
  // column 1: its top is 184 + 32 = 216 below the page top, or 194 + 30 = 224 for the mesh.
  const float top = page.PagesTop() + (mesh ? 194 : 184) + (mesh ? 30.0f : 32.0f) * static_cast<float>(k / 2);
  const float left = page.ColumnLeft() + 146.0f * static_cast<float>(k % 2);
  return {left, top, left + 134, top + 16};
}

// The mapping buttons; the mesh's size or kind stands beside them.
ui::Rect ScanButton(const WtPageContext& page, int i) {
  // Leaves room for three rows of tracks. The third ends at 184 + 64 + 16 = 264, or 194 + 60 + 16
  // = 270 for the mesh, two pixels above these buttons.
  const float top = page.PagesTop() + (page.settings.generator.generator == WtGenerator::Mesh ? 272 : 266);
  const float left = page.ColumnLeft() + 70.0f * static_cast<float>(i);
  return {left, top, left + 64, top + 18};
}

}  // namespace

WtRegions WtGeneratePage::Regions(const WtPageContext& page) {
  KVWtEditor& editor = page.editor;
  WtEditorSettings& settings = page.settings;
  WtGeneratorSettings& gen = settings.generator;
  const float Y0 = page.PagesTop(), X0 = page.ColumnLeft(), X1 = page.ColumnRight();
  WtRegions regions;
  const auto generatorCell = [&](int i) {
    // Three cells fill the first row and the rest go below: generator 4 lands in the second row,
    // second column.
    const float top = Y0 + (i < 3 ? 80 : 108);
    return ColumnThird(page, top, top + 24, i % 3);
  };
  std::array<std::string_view, kWtGenerators> generators;
  for (int i = 0; i < kWtGenerators; ++i)
    generators[static_cast<std::size_t>(i)] = GeneratorName(static_cast<WtGenerator>(i));
  AddChoiceRow(regions, generators, generatorCell, kHelpGenerators, gen.generator);
  const std::array<ui::Color, kWtGenerators> accents = {ui::Rgb(190, 150, 245), ui::Rgb(150, 220, 170),
                                                        ui::Rgb(255, 170, 80), ui::Rgb(255, 220, 120),
                                                        ui::Rgb(120, 200, 255)};
  // Called while the list holds nothing but the generator cells, so that the colours and cells
  // match by index. A region added before this would shift them.
  SetAccents(regions, accents);
  const bool mesh = gen.generator == WtGenerator::Mesh;
  if (gen.generator == WtGenerator::Mandala) {
    const auto shapeCell = [&](int i) {
      // Four cells of 67 pixels with gaps of 4 end at 3 * 71 + 67 = 280.
      const float left = X0 + 71.0f * static_cast<float>(i);
      return ui::Rect{left, Y0 + 140, left + 67, Y0 + 158};
    };
    AddChoiceRow(regions, kMandalaShapes, shapeCell, kHelpMandala, gen.mandalaShape);
  }
  if (mesh) {
    const ui::Rect list{X0, Y0 + 140, X0 + 138, Y0 + 158}, b{X1 - 138, Y0 + 160, X1, Y0 + 178};
    // The rectangle is captured by value because the action runs long after this function has
    // returned. The editor is captured by reference and has to outlive the regions.
    regions.push_back({list, page.editor.MeshLabel(), kHelpMeshes, [&editor, list] { editor.ShowMeshList(list); }});
    // Looks like a toggle, but a click opens the file prompt; the lit state only shows that an OBJ
    // mesh is in use.
    regions.push_back({{X0 + 142, Y0 + 140, X1, Y0 + 158},
                       "Load OBJ...",
                       kHelpMeshes,
                       [&editor] { editor.PromptLoadObj(); },
                       WtRegionLook::Toggle,
                       settings.useObjMesh});
    regions.push_back(SwitchToggle({X0, Y0 + 160, X0 + 138, Y0 + 178}, "Morph \u2192 B",
                                   "Morphs between mesh A and mesh B across the table's frames.", settings.morphToB));
    regions.push_back({b, "B: " + std::string(BuiltinMeshName(settings.morphB)), "Second mesh for A-to-B morphing.",
                       [&editor, b] { editor.ShowMorphList(b); }});
  }
  // The tracks have neither label nor action. Their number, 4 + k, is what links them to the
  // slider code, and Draw paints the label and value.
  for (int k = 0; k < GenParamCount(gen.generator); ++k)
    regions.push_back({ParamTrack(page, k), {}, kHelpGenParam, {}, WtRegionLook::Plain, false, true, 4 + k});
  // Julia has no mapping choice; Draw puts a note at the same height instead.
  if (gen.generator != WtGenerator::Julia)
    AddChoiceRow(
        regions, mesh ? kMeshScans : kFieldScans, [&page](int i) { return ScanButton(page, i); }, kHelpMapping,
        gen.scan);
  regions.push_back(
      {{X0, Y0 + 314, X0 + 78, Y0 + 338}, "Generate", kHelpGenerate, [&editor] { editor.ApplyGenerator(); }});
  regions.push_back(
      {{X0 + 86, Y0 + 314, X0 + 164, Y0 + 338}, "Random", kHelpRandom, [&editor] { editor.RandomizeGenerator(); }});
  regions.push_back(CommandButton(page, WtCommand::ClearFrames, {X0 + 172, Y0 + 314, X1, Y0 + 338}, kHelpClear));
  const auto targetCell = [&](int i) {
    // The third cell ends at 2 * 62 + 56 = 180, which leaves 8 pixels before the harmonics switch
    // at 188.
    const float left = X0 + 62.0f * static_cast<float>(i);
    return ui::Rect{left, Y0 + 346, left + 56, Y0 + 364};
  };
  AddChoiceRow(regions, kTargets, targetCell, kHelpTargets, settings.genTarget);
  regions.push_back(SwitchToggle({X0 + 188, Y0 + 346, X1, Y0 + 364}, "+ Harmonics",
                                 "Mixes the spectrum drawn on the Harmonics tab into the generated table in the same "
                                 "step, in every Apply mode.",
                                 settings.addHarmonics));
  return regions;
}

void WtGeneratePage::Draw(ui::Canvas& canvas, const WtPageContext& page) {
  const WtGeneratorSettings& gen = page.settings.generator;
  const float Y0 = page.PagesTop(), left = page.ColumnLeft(), right = page.ColumnRight();
  const ui::Color dim = ui::Rgb(150, 156, 168);
  DrawHeading(canvas, {left - 4, Y0 + 62, right + 4, Y0 + 292}, "Geometry");
  DrawHeading(canvas, {left - 4, Y0 + 296, right + 4, Y0 + 428}, "Output");
  // Uses the same count and the same ParamTrack as Regions, so each painted slider lies on its own
  // track.
  for (int k = 0; k < GenParamCount(gen.generator); ++k) {
    const ui::Rect track = ParamTrack(page, k);
    const float value = gen.Param(k);
    // Shown as a rounded whole number from 0 to 100 for a value from 0 to 1: 0.456 reads as 46.
    DrawMiniSlider(canvas, track, value, GenParamLabel(gen.generator, k),
                   std::to_string(static_cast<int>(value * 100 + 0.5f)));
  }
  if (gen.generator == WtGenerator::Mesh) {
    // Index 1 is the right-hand mapping button, so the mesh details start 8 pixels after the pair.
    const ui::Rect scan = ScanButton(page, 1);
    canvas.Text(page.editor.MeshInfo(), {scan.right + 8, scan.top, right, scan.bottom}, {9, dim, ui::Align::Left});
  }
  if (gen.generator == WtGenerator::Julia)
    canvas.Text("Full-square Julia set. Frames scan the fractal.", {left, Y0 + 266, right, Y0 + 284}, {9.5f, dim});
  canvas.Text("Blend = Brush Strength. Uses Frame Range.", {left, Y0 + 372, right, Y0 + 386},
              {9.5f, ui::Rgb(120, 126, 138)});
}

}  // namespace editor
