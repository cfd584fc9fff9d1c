/*
 * Builds and paints the part of the side column that works on the whole table: the command grid,
 * the frame range controls, the carrier shape row and the layer buttons. The grid and range
 * controls hang from the offset s that the caller passes, while the shapes and layer buttons hang
 * from the bottom of the page. Painting covers the heading and the range controls, and it repeats
 * their positions, so a move in one method needs the same move in the other. Edits go through the
 * session or the editor when a click runs its action.
 */
#include "editor/wavetable/wt_pages.h"

#include <string>

#include "editor/wavetable/wt_editor.h"
#include "plugin/wavetables/wt_commands.h"

namespace editor {
namespace {

// The position is the value kept in carrierShape, which has one entry for each oscillator.
constexpr std::array<std::string_view, 5> kShapeNames = {"Sine", "Saw", "Square", "Triangle", "Flat"};

constexpr std::string_view kHelpUtilities =
    "Table utilities, between the two Frame Range handles. Interpolate crossfades the end frames; Spectral Morph "
    "blends "
    "their harmonics (levels and phases), so frames that are out of phase do not cancel in the middle. Normalize "
    "scales "
    "the table to full level. (Direct current offset is always removed when the table is committed to the "
    "oscillator.)";
constexpr std::string_view kHelpWholeTable = "Whole-table operations applied across the frame range.";
constexpr std::string_view kHelpCopy =
    "Copies the frames inside the Frame Range handles to the clipboard (not the selected frame onward).";
constexpr std::string_view kHelpPaste =
    "Pastes the copied frames as a new layer, starting at the selected frame (the layer covers only those frames). "
    "Frames protected by the Frame Range are left out.";
constexpr std::string_view kHelpRange = "Limits edits to a frame range — everything outside the range is protected.";
constexpr std::string_view kHelpRangeSlider =
    "Frame range — limits every operation to the frames between the two handles; outside frames are protected.";

constexpr std::string_view kHelpShapes =
    "Carrier wave for image conversion — brightness rides on this shape. Flat uses pure brightness.";

}  // namespace

// The reset action looks up the edited oscillator and its shape at the click, not when the list is
// built, so it follows a change of oscillator made in between.
WtRegions WtTablePanel::Regions(const WtPageContext& page, float s) {
  WtEditSession& session = page.session;
  WtEditorSettings& settings = page.settings;
  KVWtEditor& editor = page.editor;
  WtRegions regions;
  // The grid on screen follows this table cell by cell. Moving a command into or out of the first
  // row also changes its help text, which is chosen by row below.
  const WtCommand rows[4][3] = {{WtCommand::Interpolate, WtCommand::SpectralMorph, WtCommand::Normalize},
                                {WtCommand::CopyRange, WtCommand::Paste, WtCommand::SmoothFrames},
                                {WtCommand::ReverseFrames, WtCommand::Mirror, WtCommand::Invert},
                                {WtCommand::LoopBlend, WtCommand::PhaseAlign, WtCommand::SeamBlend}};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) {
      const WtCommand command = rows[row][column];
      // The first row is the range utilities that the help names; the rest work on each frame in scope.
      const std::string_view help = command == WtCommand::CopyRange ? kHelpCopy
                                    : command == WtCommand::Paste   ? kHelpPaste
                                    : row == 0                      ? kHelpUtilities
                                                                    : kHelpWholeTable;
      // Rows are 22 high and 28 apart: row 2 runs from s + 68 to s + 90, and the last one ends at
      // s + 118, inside the frame that Draw closes at s + 124.
      regions.push_back(
          CommandButton(page, command, ColumnThird(page, s + 12 + 28.0f * row, s + 34 + 28.0f * row, column), help));
    }
  // Captured by value in the action, because the list of modes opens at this rectangle after the
  // function has returned.
  const ui::Rect modeField{page.ColumnLeft(), s + 144, page.ColumnLeft() + 138, s + 168};
  regions.push_back(
      {modeField, {}, kHelpRange, [&editor, modeField] { editor.ShowRangeModeList(modeField); }, WtRegionLook::Plain});
  const ui::Rect bar{page.bounds.right - 154, s + 146, page.ColumnRight(), s + 166};
  // The last value is the slider index. 0 and 1 belong to the brush sliders of the sculpt page, so
  // the range bar takes 2.
  regions.push_back({bar, {}, kHelpRangeSlider, {}, WtRegionLook::Plain, false, true, 2});
  // The shape row and Add Layer at the foot of the column.
  const float d = 40, bottom = page.bounds.bottom;
  // Cells are 40 wide and 44 apart, so i = 2 covers 88 to 128 from the column's left edge. The
  // lambda refers to locals here and may be called only while this function runs.
  const auto shapeCell = [&](int i) {
    return ui::Rect{page.ColumnLeft() + i * (d + 4), bottom - 74, page.ColumnLeft() + i * (d + 4) + d, bottom - 52};
  };
  AddChoiceRow(regions, kShapeNames, shapeCell, kHelpShapes, settings.carrierShape[session.EditOsc()]);
  // Takes the place after the five shapes: it starts at 220 and is 60 wide, which ends the row at
  // 280.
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

// Takes mode and handles straight from the session's scope, so the picture follows a drag as soon
// as the scope changes.
void WtTablePanel::Draw(ui::Canvas& canvas, const WtPageContext& page, float s) {
  const FrameScope& scope = page.session.Scope();
  DrawHeading(canvas, {page.ColumnLeft() - 4, s - 2, page.ColumnRight() + 4, s + 124}, "Table");
  canvas.Text("FRAME RANGE", {page.ColumnLeft(), s + 126, page.ColumnRight(), s + 142},
              {9.5f, ui::Rgb(150, 190, 230), ui::Align::Left, ui::VAlign::Middle, ui::Font::Bold});
  // Indexed by the numeric value of the range mode, without a check. The names must stay in the
  // order of the enum, and a new mode needs a name here.
  constexpr std::array<std::string_view, 4> kModes = {"All", "Inside", "Outside", "Selected"};
  const ui::Rect field{page.ColumnLeft(), s + 144, page.ColumnLeft() + 138, s + 168};
  canvas.FillRoundRect(field, 3, ui::Rgb(24, 27, 34));
  canvas.StrokeRoundRect(field, 3, ui::Rgb(70, 76, 90), 1);
  canvas.Text(std::string(kModes[static_cast<int>(scope.mode)]) + "  \u25BE", field.Inset(6),
              {10.5f, ui::Rgb(215, 220, 230), ui::Align::Left});
  // Drawn 4 thinner at top and bottom than the region that takes the press, which makes the bar
  // easier to grab.
  const ui::Rect bar{page.bounds.right - 154, s + 150, page.ColumnRight(), s + 162};
  canvas.FillRoundRect(bar, 3, ui::Rgb(18, 20, 26));
  // Frames 0 to 255 span the full bar, so a range of 51 to 204 puts the handles at 0.2 and 0.8 of
  // its width.
  const float a = bar.left + bar.Width() * static_cast<float>(scope.rangeStart) / 255;
  const float b = bar.left + bar.Width() * static_cast<float>(scope.rangeEnd) / 255;
  // The fill is muted in All mode, where the handles keep their places but do not limit edits.
  canvas.FillRect({a, bar.top, b, bar.bottom},
                  scope.mode == FrameRangeMode::All ? ui::Rgb(50, 70, 95) : ui::Rgb(90, 160, 230));
  for (const float x : {a, b}) canvas.FillCircle({x, bar.CentreY()}, 6, ui::Rgb(220, 226, 236));
  // Frames are shown counting from 1: the full range 0 to 255 reads 1 - 256.
  canvas.Text(std::to_string(scope.rangeStart + 1) + " - " + std::to_string(scope.rangeEnd + 1),
              {bar.left, bar.top - 16, bar.right, bar.top - 2}, {9.5f, ui::Rgb(170, 176, 188)});
}

}  // namespace editor
