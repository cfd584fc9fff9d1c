/*
 * Shows the layer stack and the controls that act on it. Regions supplies the click and drag
 * areas, and Draw paints the parts that DrawRegion leaves out because their look is Plain: rows,
 * icons, sliders and the blend box. Both read the same session and must agree on geometry, partly
 * through shared helpers and partly through repeated coordinates. Layers are stored bottom first
 * but listed top first, so both convert a row to a layer index in the same way. The lower sections
 * depend on a selected layer or on a stack that is not empty.
 */
#include <string>

#include "editor/wavetable/wt_editor.h"
#include "editor/wavetable/wt_pages.h"
#include "plugin/wavetables/wt_commands.h"

namespace editor {
namespace {

// Heights are measured from the top of the pages. A pitch of 18 with a height of 17 leaves a 1 px
// line between rows. The eighth row ends at 106 + 7 * 18 + 17 = 249, just above the buttons at
// 258, so the list has room for eight.
constexpr float kRowTop = 106, kRowPitch = 18, kRowHeight = 17;
// The sliders end 40 px inside the column's right edge, which lies 10 px beyond the buttons' right end; the transform
// sliders start 68 px into the buttons' span, after their labels.
constexpr float kSliderRightInset = 30, kTransformLeft = 68;
constexpr std::string_view kHelpRow =
    "Selects the layer. The top row is the top of the stack. Brushes and table tools work on the selected layer. "
    "Double-click to rename, right-click for layer actions.";
constexpr std::string_view kHelpVisible =
    "Shows or hides the layer. A hidden layer is left out of the sound and cannot be edited until you show it again.";
constexpr std::string_view kHelpLock =
    "Locks the layer: brushes, table tools, transform, opacity, blend mode and mask cannot change it.";
constexpr std::string_view kHelpBlend =
    "Blend mode: how the layer combines with the layers below. Normal covers them by Opacity; Add and Subtract sum the "
    "waves; Multiply ring-modulates; Modulate shapes their amplitude; Screen adds without clipping; Max, Min and "
    "Difference compare the waves.";
constexpr std::string_view kHelpOpacity =
    "Layer opacity. New layers start at 100%; in Normal mode 100% covers the layers below.";
// Ordered like kTransformLabels and TransformPositions, since one index picks the help, the label
// and the slider position.
constexpr std::string_view kHelpTransform[] = {"Layer horizontal position.", "Layer vertical position.", "Layer scale.",
                                               "Layer rotation."};
constexpr std::string_view kHelpButtons[] = {
    "Duplicate Layer: a copy of the selected layer goes on top of it.",
    "Moves the selected layer one step up the stack.", "Moves the selected layer one step down the stack.",
    "Merge Down: merges the selected layer into the layer below. The sound does not change. On the bottom layer it "
    "merges into the base table.",
    "Deletes the selected layer."};
constexpr std::string_view kHelpMask[] = {
    "Mask from Frame Range: the layer only covers the frames the Frame Range allows (Inside, Outside or Selected).",
    "Inverts the layer mask.", "Clears the mask: the layer covers every frame again."};
constexpr std::string_view kHelpBottom[] = {
    "Merge Visible: merges every visible layer into one layer. Hidden layers stay. The sound does not change.",
    "Flatten: bakes the visible layers into the table and removes all layers (Undo brings them back).",
    "Clear All: removes every layer and returns to the table you had before the first layer."};
constexpr std::array<std::string_view, 6> kHelpLines = {
    "No layers yet. Add Layer (bottom row) adds the",        "selected shape, or the loaded image on the Image",
    "tab; Generate in Layer mode and Paste add layers too.", "The top row is the top of the stack. Brushes and",
    "table tools edit the selected layer. Right-click a",    "layer for more. Flatten bakes the layers in."};
constexpr std::array<std::string_view, 4> kTransformLabels = {"Offset X", "Offset Y", "Scale", "Rotate"};

// Row 0 is the top of the stack, not layer 0. Row 2 starts at 106 + 36 = 142 below the top of the
// pages.
ui::Rect RowRect(const WtPageContext& page, int row) {
  const float top = page.PagesTop() + kRowTop + kRowPitch * static_cast<float>(row);
  return {page.ColumnLeft(), top, page.ColumnRight(), top + kRowHeight};
}

// Maps the transform to slider positions from 0 to 1, taking offsets as -1 to 1, scale as 0.25 to
// 4 and rotation as -180 to 180 degrees. Offset 0 gives 0.5, scale 1 gives 0.75 / 3.75 = 0.2, and
// 90 degrees gives 0.75. Values outside those ranges are not limited here; DrawMiniSlider clamps
// them.
std::array<float, 4> TransformPositions(const WtLayer& layer) {
  const LayerTransform& t = layer.transform;
  return {(t.offsetX + 1) / 2, (t.offsetY + 1) / 2, (t.scale - 0.25f) / 3.75f, t.rotate / 360 + 0.5f};
}

// The four tracks start at 312, 332, 352 and 372. The last ends at 388, inside the Transform box
// that Draw closes at 396.
ui::Rect TransformTrack(const WtPageContext& page, int i) {
  const float top = page.PagesTop() + 312 + 20.0f * i;
  return {page.ColumnLeft() + kTransformLeft, top, page.ColumnRight() - kSliderRightInset, top + 16};
}

}  // namespace

WtRegions WtLayersPage::Regions(const WtPageContext& page) {
  WtEditSession& session = page.session;
  KVWtEditor& editor = page.editor;
  const float T = page.PagesTop(), C = page.ColumnLeft();
  const std::vector<WtLayer>& layers = session.Layers();
  const int count = static_cast<int>(layers.size());
  WtRegions regions;
  const ui::Rect blend{C, T + 80, C + 112, T + 100};
  // The rectangle is captured by value because the action outlives this call. Draw repeats the
  // same coordinates for the visible box.
  regions.push_back({blend, {}, kHelpBlend, [&editor, blend] { editor.OpenBlendList(blend); }, WtRegionLook::Plain});
  // A slider has no click action; the number 24 identifies it, following 20 to 23 for the
  // transform sliders below.
  regions.push_back({{C + 168, T + 82, page.ColumnRight() - kSliderRightInset, T + 98},
                     {},
                     kHelpOpacity,
                     {},
                     WtRegionLook::Plain,
                     false,
                     true,
                     24});
  for (int row = 0; row < count; ++row) {
    // With three layers, row 0 is layer 2 and row 2 is layer 0. The actions hold this index, so
    // the list has to be rebuilt after layers are added, removed or moved.
    const int index = count - 1 - row;
    const ui::Rect rect = RowRect(page, row);
    // The name area starts right of both icons, so a click on an icon does not also fall on the
    // row. The -1 stands where sliders put their number, and the layer index follows it.
    regions.push_back({{rect.left + 36, rect.top, rect.right, rect.bottom},
                       {},
                       kHelpRow,
                       [&session, index] { session.SelectLayer(index); },
                       WtRegionLook::Plain,
                       false,
                       true,
                       -1,
                       index});
    regions.push_back({{rect.left + 3, rect.top, rect.left + 18, rect.bottom},
                       {},
                       kHelpVisible,
                       [&session, index] { session.ToggleLayerVisible(index); },
                       WtRegionLook::Plain});
    // The icons record their layer in a field of their own, which keeps them distinguishable from
    // the row's name area.
    regions.back().iconOfLayer = index;
    regions.push_back({{rect.left + 21, rect.top, rect.left + 35, rect.bottom},
                       {},
                       kHelpLock,
                       [&session, index] { session.ToggleLayerLock(index); },
                       WtRegionLook::Plain});
    regions.back().iconOfLayer = index;
  }
  // The commands, widths and kHelpButtons run in parallel, so a change of order must be made in
  // all three.
  const WtCommand buttons[] = {WtCommand::DuplicateLayer, WtCommand::MoveLayerUp, WtCommand::MoveLayerDown,
                               WtCommand::MergeDown, WtCommand::DeleteLayer};
  // The widths sum to 264, and four gaps of 4 bring the row to 280, the full column width. A wider
  // button needs another made narrower.
  const float widths[] = {72, 30, 30, 80, 52};
  float x = C;
  for (int i = 0; i < 5; ++i) {
    WtRegion region = CommandButton(page, buttons[i], {x, T + 258, x + widths[i], T + 280}, kHelpButtons[i]);
    // Arrows replace the command's own text on the two 30 px buttons; action and availability stay
    // as CommandButton set them.
    if (i == 1) region.label = "\u25B2";
    if (i == 2) region.label = "\u25BC";
    // Pressed at the limit, Duplicate says why it cannot; without a selection there is nothing to say.
    if (i == 0 && !session.Selected()) region.enabled = false;
    regions.push_back(std::move(region));
    x += widths[i] + 4;
  }
  // Without a selection these sliders and mask buttons are not added at all. A locked layer keeps
  // its transform sliders in the list, but disabled.
  if (const WtLayer* layer = session.Selected()) {
    for (int i = 0; i < 4; ++i)
      regions.push_back(
          {TransformTrack(page, i), {}, kHelpTransform[i], {}, WtRegionLook::Plain, false, !layer->locked, 20 + i});
    const WtCommand mask[] = {WtCommand::MaskFromRange, WtCommand::MaskInvert, WtCommand::MaskClear};
    for (int i = 0; i < 3; ++i)
      regions.push_back(
          CommandButton(page, mask[i], RowCell(C, page.ColumnRight(), T + 420, T + 442, 3, i, 4), kHelpMask[i]));
  }
  // These commands concern the whole stack, so they need a layer to exist but not to be selected.
  if (count > 0) {
    const WtCommand bottom[] = {WtCommand::MergeVisible, WtCommand::Flatten, WtCommand::ClearLayers};
    for (int i = 0; i < 3; ++i)
      regions.push_back(
          CommandButton(page, bottom[i], RowCell(C, page.ColumnRight(), T + 474, T + 498, 3, i, 8), kHelpBottom[i]));
  }
  return regions;
}

void WtLayersPage::Draw(ui::Canvas& canvas, const WtPageContext& page) {
  const WtEditSession& session = page.session;
  const float T = page.PagesTop(), C = page.ColumnLeft(), right = page.ColumnRight();
  const ui::Color text = ui::Rgb(215, 220, 230), dim = ui::Rgb(110, 116, 128);
  DrawHeading(canvas, {C - 4, T + 60, right + 4, T + 506}, "Layers");
  const WtLayer* selected = session.Selected();
  const ui::Rect blend{C, T + 80, C + 112, T + 100};
  // Both conditions count: with no selection, or a locked one, the blend name and opacity are
  // shown dim and the box and arrow are left out.
  const bool editable = selected && !selected->locked;
  if (editable) {
    canvas.FillRoundRect(blend, 3, ui::Rgb(24, 27, 34));
    canvas.StrokeRoundRect(blend, 3, ui::Rgb(70, 76, 90), 1);
  }
  canvas.Text(
      std::string(LayerBlendName(selected ? selected->blend : LayerBlend::Normal)) + (editable ? "  \u25BE" : ""),
      blend.Inset(6), {10, editable ? text : dim, ui::Align::Left});
  // With nothing selected the display falls back to Normal and 100%. Adding 0.5 before the cast
  // rounds to the nearest percent, so 0.996 reads 100% rather than 99%.
  const float opacity = selected ? selected->opacity : 1;
  DrawMiniSlider(canvas, {C + 168, T + 82, right - kSliderRightInset, T + 98}, opacity, "Opacity",
                 std::to_string(static_cast<int>(opacity * 100 + 0.5f)) + "%", !editable);

  const std::vector<WtLayer>& layers = session.Layers();
  const int count = static_cast<int>(layers.size());
  // The hint uses the space of the rows, so it is drawn only while there are none.
  if (count == 0)
    for (std::size_t i = 0; i < kHelpLines.size(); ++i)
      canvas.Text(kHelpLines[i], {C + 4, T + 110 + 15.0f * i, right, T + 124 + 15.0f * i},
                  {9.5f, dim, ui::Align::Left});
  for (int row = 0; row < count; ++row) {
    const int index = count - 1 - row;
    const WtLayer& layer = layers[static_cast<std::size_t>(index)];
    const ui::Rect rect = RowRect(page, row);
    canvas.FillRoundRect(rect, 2, index == session.SelectedLayer() ? ui::Rgb(44, 70, 100) : ui::Rgb(30, 33, 41));
    // The dot and the lock must stay within the icon areas set in Regions, at 3 to 18 and 21 to 35
    // px from the row's left edge.
    const ui::Point dot{rect.left + 10, rect.CentreY()};
    layer.visible ? canvas.FillCircle(dot, 4, ui::Rgb(120, 200, 255)) : canvas.StrokeCircle(dot, 4, dim, 1);
    const ui::Rect lock{rect.left + 24, rect.top + 5, rect.left + 32, rect.bottom - 3};
    canvas.StrokeRoundRect(lock, 1, layer.locked ? ui::Rgb(255, 200, 110) : dim, 1);
    if (layer.locked) canvas.FillRect(lock.Inset(2), ui::Rgb(255, 200, 110));
    // Joins the blend's short name, an M for a mask, and the opacity. An empty short name with a
    // mask at half opacity gives "M 50%". The text is right-aligned, so the percentages line up
    // whatever precedes them.
    std::string summary(LayerBlendShortName(layer.blend));
    if (!summary.empty() && !layer.mask.empty()) summary += " ";
    if (!layer.mask.empty()) summary += "M";
    summary += " " + std::to_string(static_cast<int>(layer.opacity * 100 + 0.5f)) + "%";
    canvas.Text(LayerDisplayName(layer), {rect.left + 40, rect.top, rect.right - 70, rect.bottom},
                {10, layer.visible ? text : dim, ui::Align::Left});
    canvas.Text(summary, {rect.right - 70, rect.top, rect.right - 4, rect.bottom}, {9.5f, dim, ui::Align::Right});
  }
  if (selected) {
    DrawHeading(canvas, {C - 2, T + 290, right + 2, T + 396}, "Transform");
    const std::array<float, 4> positions = TransformPositions(*selected);
    for (int i = 0; i < 4; ++i) {
      const ui::Rect track = TransformTrack(page, i);
      canvas.Text(kTransformLabels[i], {C + 4, track.top, track.left - 4, track.bottom},
                  {9.5f, selected->locked ? dim : text, ui::Align::Left});
      // Label and value are passed empty because DrawMiniSlider would put them above the track,
      // where the 20 px pitch leaves no room; the name is drawn to the left instead.
      DrawMiniSlider(canvas, track, positions[i], {}, {}, selected->locked);
    }
    DrawHeading(canvas, {C - 2, T + 400, right + 2, T + 462}, "Mask");
    const ui::Rect strip{C, T + 448, right, T + 456};
    const float cell = strip.Width() / kWtFrames;
    for (int f = 0; f < kWtFrames; ++f) {
      // An empty mask means the layer covers every frame, and is drawn as a full strip in a darker
      // blue. A mask that is not empty must hold at least kWtFrames entries, since each frame is
      // looked up; zero leaves a gap in the strip.
      const bool on = selected->mask.empty() || selected->mask[static_cast<std::size_t>(f)] != 0;
      if (on)
        canvas.FillRect({strip.left + cell * f, strip.top, strip.left + cell * (f + 1), strip.bottom},
                        selected->mask.empty() ? ui::Rgb(50, 80, 110) : ui::Rgb(110, 190, 255));
    }
  }
}

}  // namespace editor
