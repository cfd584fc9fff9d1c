#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/shapes/lfo_table.h"
#include "ui/color.h"
#include "ui/geometry.h"

namespace ui {
class Canvas;
class Control;
}  // namespace ui

namespace editor {

/// One drawing of a shape folder: the first path of an SVG file, read into 512 values.
struct ShapeEntry {
  std::string path, name;
  LfoTable preview{};
};

/// The name a shape file is listed by: its file name without the folder and the extension, without a numbering
/// prefix of two digits and "_" when more follows, and with "_" shown as spaces. With `dropProductPrefix`, a leading
/// "Ostralune_" goes first.
std::string ShapeDisplayName(std::string_view path, bool dropProductPrefix);

/// The drawings of a folder in its listing's order; those without a readable path are left out. With `unitRange`,
/// each preview is stretched to 0..1 by its lowest and highest values.
std::vector<ShapeEntry> ListShapes(const std::string& folder, bool unitRange, bool dropProductPrefix);

/// The tiles of a shape panel: `columns` to a row, scrolled by whole pixels.
struct ShapeGrid {
  float left = 0, top = 0, cellWidth = 0;
  int columns = 1;
  float rowPitch = 0;
  float padLeft = 0, padRight = 0, padTop = 0, cellHeight = 0;
  float listHeight = 0;

  /// The envelope editor's: four columns, 39-pixel rows below an 18-pixel title.
  static ShapeGrid Envelope(const ui::Rect& bounds);
  /// The LFO display's: six columns, 40-pixel rows below its 16-pixel header.
  static ShapeGrid Lfo(const ui::Rect& bounds);

  ui::Rect Cell(int index, float scroll) const;
  float MaxScroll(int count) const;
  /// The first tile under the point, -1 for none.
  int CellAt(ui::Point pos, int count, float scroll) const;
  /// Whether the tile shows in the list area.
  bool InView(const ui::Rect& cell) const { return cell.bottom > top && cell.top < top + listHeight; }
};

/// What a click on an open shape panel asks for.
struct ShapePanelClick {
  enum Kind { Nothing, Close, ChooseFolder, Load } kind = Nothing;
  int entry = -1;
};

/// The panel state that an editor keeps while its shape library is open.
struct ShapePanelState {
  bool open = false;
  int hover = -1;
  float scroll = 0;
  std::vector<ShapeEntry> entries;

  void Open(std::vector<ShapeEntry> listed);
  void Close() { open = false, hover = -1; }
  /// True when the hovered tile changed.
  bool Hover(const ShapeGrid& grid, ui::Point pos);
  void Wheel(const ShapeGrid& grid, float notches, float pixelsPerNotch);
};

/// The envelope editor's panel, drawn over the whole editor.
struct EnvShapePanel {
  static ui::Rect CloseBox(const ui::Rect& b) { return {b.right - 18, b.top + 1, b.right - 2, b.top + 16}; }
  static ui::Rect FolderButton(const ui::Rect& b) { return {b.right - 66, b.top + 2, b.right - 22, b.top + 15}; }
  static ShapePanelClick Click(const ShapePanelState& state, const ui::Rect& bounds, ui::Point pos);
  static void Draw(ui::Canvas& canvas, const ShapePanelState& state, const ui::Rect& bounds, ui::Color frame);
};

/// The LFO display's panel, drawn over the display; `headerRight` is where another control covers its header.
/// The display's own "Shapes", "Save" and "Load" stand above it, not in its header, so "Folder" and the close box
/// stand in the header strip beside the title: one strip lower, they would cover the top right tile.
struct LfoShapePanel {
  static ui::Rect CloseBox(const ui::Rect& b) { return {b.right - 17, b.top + 1, b.right - 3, b.top + 15}; }
  static ui::Rect FolderButton(const ui::Rect& b) { return {b.right - 80, b.top + 1, b.right - 20, b.top + 15}; }
  /// A right click closes the panel too.
  static ShapePanelClick Click(const ShapePanelState& state, const ui::Rect& bounds, ui::Point pos, bool right);
  static void Draw(ui::Canvas& canvas, const ShapePanelState& state, const ui::Rect& bounds, float headerRight,
                   ui::Color frame);
};

/// The folder that a chosen file lies in; `fallback` for a path without one.
std::string FolderOfChosenFile(const std::string& path, const std::string& fallback);

}  // namespace editor

namespace editor {

/// The folders last chosen in the envelope and the LFO shape panels, for every window of the process; empty until
/// one is chosen. Main thread.
std::string& EnvShapeFolder();
std::string& LfoShapeFolder();

}  // namespace editor
