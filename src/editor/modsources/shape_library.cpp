/*
 * Lists the SVG shapes of a folder and shows them as a scrolling grid of tiles, in one panel for
 * envelopes and one for LFOs. ListShapes imports each file into a preview table, and
 * ShapePanelState holds the list with its scroll and hover. ShapeGrid turns an index and a scroll
 * into a rectangle and back. Drawing, hovering and clicking must use the same grid and scroll, or
 * a click would load another tile than the one under the pointer. Click only reports what was hit;
 * acting on it is left to the caller.
 */
#include "editor/modsources/shape_library.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "files/wavetables/image_wavetable.h"
#include "platform/files.h"
#include "ui/canvas.h"

namespace editor {
namespace {

constexpr std::string_view kProductPrefix = "Ostralune_";
constexpr int kPreviewPoints = 41;

// Accepts both kinds of slash; a path without one is a file name already.
std::string_view FileName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void StretchToUnit(LfoTable& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  // Both are copied out first, since the iterators point into the table that the loop overwrites.
  // The floor on the span turns a flat shape into zeros instead of dividing by zero. A table from
  // -1 to 1 maps 0 to 0.5.
  const float lowest = *low, span = std::max(*high - lowest, 0.0001f);
  for (float& v : values) v = (v - lowest) / span;
}

/// The preview's value at point j of `kPreviewPoints`.
float PreviewAt(const LfoTable& preview, int j) {
  // Takes the table entry at or below the position, without interpolation: j = 0 reads the first
  // entry and j = 40 the last.
  const float u = static_cast<float>(j) / (kPreviewPoints - 1);
  return preview[static_cast<size_t>(std::min(static_cast<int>(u * (kLfoTableSize - 1)), kLfoTableSize - 1))];
}

ui::TextStyle Style(float size, ui::Color color, ui::Align align = ui::Align::Centre) {
  return {.size = size, .color = color, .align = align};
}

void DrawTileFrame(ui::Canvas& canvas, const ui::Rect& cell, bool hot) {
  canvas.FillRoundRect(cell, 3, hot ? ui::Rgb(40, 60, 84) : ui::Rgb(24, 26, 34));
  canvas.StrokeRoundRect(cell, 3, hot ? ui::Rgb(120, 210, 190) : ui::Argb(150, 60, 70, 90), hot ? 1.4f : 0.8f);
}

/// The title, the "Folder" button and the close box of a panel.
void DrawPanelTop(ui::Canvas& canvas, bool empty, const char* title, const ui::Rect& titleBox, const ui::Rect& folder,
                  const ui::Rect& close) {
  // An empty list replaces the title with a hint, as there are no tiles to click.
  canvas.Text(empty ? "No SVGs - pick Folder" : title, titleBox, Style(10, ui::Rgb(180, 240, 220), ui::Align::Left));
  canvas.FillRoundRect(folder, 3, ui::Rgb(40, 44, 56));
  canvas.Text("Folder", folder, Style(9, ui::Rgb(150, 220, 255)));
  canvas.Text("X", close, Style(13, ui::Rgb(235, 150, 150)));
}

}  // namespace

// The steps depend on their order: the extension goes first, then the prefix, which may hide a
// two-digit number behind it, and underscores become spaces last, because the number is recognised
// by its underscore. "shapes/03_Soft_Saw.svg" becomes "Soft Saw".
std::string ShapeDisplayName(std::string_view path, bool dropProductPrefix) {
  std::string_view name = FileName(path);
  if (const size_t dot = name.find_last_of('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  if (dropProductPrefix && name.starts_with(kProductPrefix)) name.remove_prefix(kProductPrefix.size());
  // The cast is needed because std::isdigit is undefined for negative values, which a char of a
  // non-ASCII name can have.
  const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  // More than three characters are required, so a name made only of the number is not emptied.
  if (name.size() > 3 && digit(name[0]) && digit(name[1]) && name[2] == '_') name.remove_prefix(3);
  std::string shown(name);
  std::replace(shown.begin(), shown.end(), '_', ' ');
  return shown;
}

std::vector<ShapeEntry> ListShapes(const std::string& folder, bool unitRange, bool dropProductPrefix) {
  std::vector<ShapeEntry> entries;
  for (const platform::ListedFile& file : platform::ListFiles(folder, ".svg")) {
    if (file.relativePath.find('/') != std::string::npos) continue;  // the folder itself only
    ShapeEntry entry{file.path, ShapeDisplayName(file.path, dropProductPrefix)};
    // A file that cannot be read as a waveform is left out without a message, so the list may be
    // shorter than the folder.
    if (!ImportSvgPathAsWaveform(file.path, entry.preview)) continue;
    // The envelope panel draws previews from 0 at the bottom to 1 at the top, while the LFO panel
    // draws them around a middle line and needs no stretching.
    if (unitRange) StretchToUnit(entry.preview);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// For bounds 208 wide a column takes 50 pixels. Rows are 39 apart and tiles 36 high, which leaves
// a gap of 3. The list starts 18 below the top, under the header, and ends 4 above the bottom.
ShapeGrid ShapeGrid::Envelope(const ui::Rect& b) {
  return {.left = b.left + 4,
          .top = b.top + 18,
          .cellWidth = (b.right - 4 - (b.left + 4)) / 4,
          .columns = 4,
          .rowPitch = 39,
          .padLeft = 1,
          .padRight = 2,
          .cellHeight = 36,
          .listHeight = (b.bottom - 4) - (b.top + 18)};
}

// The list height leaves 16 for the header and 3 at the bottom. For bounds 306 wide a column takes
// 50 pixels, of which the tile fills 47.
ShapeGrid ShapeGrid::Lfo(const ui::Rect& b) {
  return {.left = b.left + 3,
          .top = b.top + 16,
          .cellWidth = (b.right - b.left - 6) / 6,
          .columns = 6,
          .rowPitch = 40,
          .padLeft = 1.5f,
          .padRight = 1.5f,
          .padTop = 1.5f,
          .cellHeight = 37,
          .listHeight = b.bottom - b.top - 19};
}

// Tiles fill row by row. In the LFO grid index 7 is column 1 of row 1, and with a scroll of 10 its
// top lies 31.5 below the list's. `index` must not be negative.
ui::Rect ShapeGrid::Cell(int index, float scroll) const {
  const int c = index % columns, r = index / columns;
  const float x = left + static_cast<float>(c) * cellWidth;
  const float y = top + static_cast<float>(r) * rowPitch - scroll + padTop;
  return {x + padLeft, y, x + cellWidth - padRight, y + cellHeight};
}

float ShapeGrid::MaxScroll(int count) const {
  // Rounds up, so a part-filled row counts: 9 tiles in 4 columns make 3 rows, or 117 pixels at a
  // pitch of 39. A list 100 high can then scroll by 17.
  const int rows = (count + columns - 1) / columns;
  return std::max(0.0f, static_cast<float>(rows) * rowPitch - listHeight);
}

int ShapeGrid::CellAt(ui::Point pos, int count, float scroll) const {
  // Needed because tiles scrolled beyond the list still have rectangles there; without it a click
  // on the header could hit a hidden tile. The gaps between tiles give -1 as well.
  if (pos.y < top || pos.y >= top + listHeight) return -1;
  for (int i = 0; i < count; ++i)
    if (Cell(i, scroll).Contains(pos)) return i;
  return -1;
}

// Takes over the new list and resets hover and scroll, which referred to the old one.
void ShapePanelState::Open(std::vector<ShapeEntry> listed) {
  entries = std::move(listed);
  open = true;
  hover = -1;
  scroll = 0;
}

bool ShapePanelState::Hover(const ShapeGrid& grid, ui::Point pos) {
  const int cell = grid.CellAt(pos, static_cast<int>(entries.size()), scroll);
  // std::exchange stores the new tile and returns the old, so the result is true only when the
  // hover changed and a repaint is worthwhile. Off the tiles the hover is -1.
  return std::exchange(hover, cell) != cell;
}

void ShapePanelState::Wheel(const ShapeGrid& grid, float notches, float pixelsPerNotch) {
  // Positive notches move towards the start. From a scroll of 30, one notch of 40 pixels stops at
  // 0. A list that fits has a maximum of 0 and stays put.
  scroll = std::clamp(scroll - notches * pixelsPerNotch, 0.0f, grid.MaxScroll(static_cast<int>(entries.size())));
}

// The close box and the folder button are tested before the tiles, so they win wherever they might
// overlap.
ShapePanelClick EnvShapePanel::Click(const ShapePanelState& state, const ui::Rect& bounds, ui::Point pos) {
  if (CloseBox(bounds).Contains(pos)) return {ShapePanelClick::Close};
  if (FolderButton(bounds).Contains(pos)) return {ShapePanelClick::ChooseFolder};
  const int cell = ShapeGrid::Envelope(bounds).CellAt(pos, static_cast<int>(state.entries.size()), state.scroll);
  if (cell >= 0) return {ShapePanelClick::Load, cell};
  return {};
}

ShapePanelClick LfoShapePanel::Click(const ShapePanelState& state, const ui::Rect& bounds, ui::Point pos, bool right) {
  // A right click closes the panel wherever it lands, even on a tile.
  if (right || CloseBox(bounds).Contains(pos)) return {ShapePanelClick::Close};
  if (FolderButton(bounds).Contains(pos)) return {ShapePanelClick::ChooseFolder};
  const int cell = ShapeGrid::Lfo(bounds).CellAt(pos, static_cast<int>(state.entries.size()), state.scroll);
  if (cell >= 0) return {ShapePanelClick::Load, cell};
  return {};
}

void EnvShapePanel::Draw(ui::Canvas& canvas, const ShapePanelState& state, const ui::Rect& b, ui::Color frame) {
  canvas.FillRoundRect(b, 4, ui::Argb(248, 14, 16, 22));
  const ShapeGrid grid = ShapeGrid::Envelope(b);
  {
    // The clip cuts off tiles that are partly scrolled out. It lives as long as this block, so the
    // header and frame below are drawn without it.
    const auto clip = canvas.Clip({b.left, grid.top, b.right, grid.top + grid.listHeight});
    for (int i = 0; i < static_cast<int>(state.entries.size()); ++i) {
      const ui::Rect cell = grid.Cell(i, state.scroll);
      if (!grid.InView(cell)) continue;
      const bool hot = state.hover == i;
      DrawTileFrame(canvas, cell, hot);
      // The larger inset at the bottom keeps the picture clear of the name.
      const ui::Rect pic = cell.Inset(3, 3, 3, 10);
      std::vector<ui::Point> line;
      for (int j = 0; j < kPreviewPoints; ++j)
        line.push_back({pic.left + static_cast<float>(j) / (kPreviewPoints - 1) * pic.Width(),
                        pic.bottom - PreviewAt(state.entries[static_cast<size_t>(i)].preview, j) * pic.Height()});
      canvas.Fill(ui::Path().AddAreaToLevel(line, pic.bottom), ui::Argb(hot ? 90 : 60, 190, 150, 245));
      canvas.Polyline(line, hot ? ui::Rgb(255, 240, 160) : ui::Argb(230, 190, 150, 245), ui::Pen(1.2f));
      canvas.Text(state.entries[static_cast<size_t>(i)].name, {cell.left, cell.bottom - 9, cell.right, cell.bottom - 1},
                  Style(8, ui::Argb(225, 205, 205, 215)));
    }
  }
  // The header is painted after the tiles, on top of the panel's fill.
  canvas.FillRect({b.left + 1, b.top + 1, b.right - 1, b.top + 16}, ui::Rgb(18, 20, 28));
  canvas.StrokeRoundRect(b, 4, frame);
  DrawPanelTop(canvas, state.entries.empty(), "ENV SHAPES - click to load",
               {b.left + 6, b.top + 1, b.right - 90, b.top + 16}, FolderButton(b), CloseBox(b));
}

void LfoShapePanel::Draw(ui::Canvas& canvas, const ShapePanelState& state, const ui::Rect& b, float headerRight,
                         ui::Color frame) {
  constexpr float kHeader = 16;
  // A `headerRight` inside the panel ends the header's fill there, so what lies behind the rest of
  // that strip stays visible. Any other value gives a full header.
  const bool excluded = headerRight > b.left && headerRight < b.right;
  const ui::Color fill = ui::Argb(248, 14, 16, 22);
  if (excluded) {
    // The two pieces meet at the header's lower edge without overlapping; the fill is slightly
    // transparent, and an overlap would show as a darker band.
    canvas.FillRoundRect({b.left, b.top + kHeader, b.right, b.bottom}, ui::Corners(0, 0, 4, 4), fill);
    canvas.FillRoundRect({b.left, b.top, headerRight, b.top + kHeader}, ui::Corners(4, 0, 0, 0), fill);
  } else {
    canvas.FillRoundRect(b, 4, fill);
  }
  const ShapeGrid grid = ShapeGrid::Lfo(b);
  {
    // Covers the same height as the grid's list, so the tiles can be clicked just where they are
    // visible.
    const auto clip = canvas.Clip({b.left + 3, b.top + kHeader, b.right - 3, b.bottom - 3});
    for (int i = 0; i < static_cast<int>(state.entries.size()); ++i) {
      const ui::Rect cell = grid.Cell(i, state.scroll);
      if (!grid.InView(cell)) continue;
      const bool hot = state.hover == i;
      DrawTileFrame(canvas, cell, hot);
      // The picture is 26 high in a tile of 37, so a value of 1 rises 10.9 above the middle and -1
      // falls as far below.
      const float top = cell.top + 2, bottom = cell.bottom - 9, middle = (top + bottom) / 2, h = bottom - top;
      std::vector<ui::Point> line;
      for (int k = 0; k < kPreviewPoints; ++k) {
        const float u = static_cast<float>(k) / (kPreviewPoints - 1);
        line.push_back({cell.left + 2 + u * (cell.Width() - 4),
                        middle - 0.42f * h * PreviewAt(state.entries[static_cast<size_t>(i)].preview, k)});
      }
      canvas.Polyline(line, hot ? ui::Rgb(255, 240, 160) : ui::Argb(225, 150, 210, 235), ui::Pen::Round(1.2f));
      canvas.Text(state.entries[static_cast<size_t>(i)].name, {cell.left, cell.bottom - 9, cell.right, cell.bottom - 1},
                  {.size = 8, .color = ui::Argb(225, 205, 205, 215), .valign = ui::VAlign::Bottom});
    }
  }
  canvas.FillRect({b.left + 1, b.top + 1, excluded ? headerRight : b.right - 1, b.top + kHeader}, ui::Rgb(18, 20, 28));
  canvas.StrokeRoundRect(b, 4, frame);
  DrawPanelTop(canvas, state.entries.empty(), "SHAPES - click to load",
               {b.left + 6, b.top + 1, b.right - 84, b.top + 15}, FolderButton(b), CloseBox(b));
}

// "shapes/soft.svg" gives "shapes"; a path without a slash of either kind gives `fallback`.
std::string FolderOfChosenFile(const std::string& path, const std::string& fallback) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? fallback : path.substr(0, slash);
}

}  // namespace editor

namespace editor {

// One string for the whole process, empty until a caller assigns through the reference, so callers
// share the last folder set.
std::string& EnvShapeFolder() {
  static std::string folder;
  return folder;
}

// Separate from the envelopes' folder, so that changing one leaves the other alone.
std::string& LfoShapeFolder() {
  static std::string folder;
  return folder;
}

}  // namespace editor
