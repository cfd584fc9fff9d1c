#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/widgets/widget.h"
#include "ui/layer.h"

namespace editor {

/// The closed field of an enumerated parameter: a rounded box with an optional caption, the current item and a
/// chevron. A click opens a `DropdownList`; the wheel steps through the items that can be chosen.
class Dropdown : public Widget {
 public:
  /// All rows with one glyph kind (0 for none).
  Dropdown(EditorContext& context, const ui::Rect& bounds, int param, std::vector<std::string> items,
           float fontSize = 10, int glyphKind = 0);
  /// A glyph kind for each row.
  Dropdown(EditorContext& context, const ui::Rect& bounds, int param, std::vector<std::string> items,
           std::vector<int> glyphKinds, float fontSize = 10);

  /// Rows for which it returns true cannot be chosen.
  void SetItemDisabled(std::function<bool(int index)> disabled) { itemDisabled_ = std::move(disabled); }
  /// When set, a chosen index goes here instead of to the parameter.
  void SetChooseFunc(std::function<void(int index)> choose) { choose_ = std::move(choose); }
  /// When set and not negative, the index to show.
  void SetIndexGetter(std::function<int()> getter);
  /// Runs after a choice has been applied.
  std::function<void()> onSelect;
  void SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    SetDirty();
  }
  const std::vector<std::string>& Items() const { return items_; }
  float FontSize() const { return fontSize_; }
  /// A glyph kind for each row, in place of the one kind for all.
  void SetGlyphKinds(std::vector<int> kinds) { glyphKinds_ = std::move(kinds); }
  /// The glyph kind that the list draws beside a row; 0 for none.
  int GlyphKind(int row) const;
  /// Other texts for the rows of the list; used only when there are as many as items.
  void SetListLabels(std::vector<std::string> labels) { listLabels_ = std::move(labels); }
  const std::vector<std::string>& ListLabels() const { return listLabels_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) {
    caption_ = std::move(caption);
    SetDirty();
  }
  /// The height of the drawn box; 0 means 22.
  void SetBoxHeight(float height) {
    boxHeight_ = height;
    SetDirty();
  }
  /// The parameter value of each item, for parameters whose items are not 0..n-1 in order.
  void SetValueTable(std::vector<int> values) {
    valueTable_ = std::move(values);
    SetDirty();
  }

  /// The row of the stored value; -1 when a value table is set and offers no row for it.
  int SelectedIndex() const;
  /// The text in the field: the row's name, or the parameter's own text of a value that no row offers.
  std::string ShownText() const;
  /// Applies a chosen index, as a click in the list does.
  void SelectIndex(int index);
  bool IsItemDisabled(int index) const { return itemDisabled_ && index >= 0 && itemDisabled_(index); }
  ui::Rect FieldBox() const;
  /// Opens the list, as a click does.
  void OpenList();

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }

 private:
  double NormalizedForIndex(int index) const;
  void DrawDirectly(ui::Canvas& canvas) const;

  std::function<bool(int)> itemDisabled_;
  std::function<void(int)> choose_;
  std::function<int()> indexGetter_;
  int lastPolledIndex_ = -2;
  std::vector<std::string> items_, listLabels_;
  float fontSize_;
  int glyphKind_;
  std::vector<int> glyphKinds_;
  std::string caption_;
  float boxHeight_ = 0;
  std::vector<int> valueTable_;
  ui::KeptPixels kept_;
};

/// Draws a row's glyph into `box`.
using GlyphPainter = std::function<void(ui::Canvas& canvas, const ui::Rect& box, bool highlighted, int row)>;

/// The open list of a drop-down, laid over the whole editor: rows with an optional glyph column, the current row
/// marked. A click on a row that can be chosen chooses it and closes the list; a click outside closes it. Lists
/// taller than the editor scroll with the wheel.
class DropdownList : public Widget {
 public:
  struct Setup {
    ui::Rect anchor;  ///< the control that opens it
    std::vector<std::string> labels;
    int current = -1;
    GlyphPainter glyphs;  ///< reserves the glyph column when set
    std::function<void(int row)> choose;
    std::function<bool(int row)> disabled;
  };

  /// Opens the list among the scene's pop-ups.
  static DropdownList& Open(EditorContext& context, Setup setup);
  DropdownList(EditorContext& context, Setup setup);

  const ui::Rect& Box() const { return box_; }
  /// The first row shown.
  int FirstRow() const { return firstRow_; }
  int VisibleRows() const { return visibleRows_; }
  /// The row at height `y`, or -1; the horizontal position is not looked at.
  int RowAt(float y) const;
  ui::Rect RowRect(int row) const;
  bool IsRowDisabled(int row) const { return setup_.disabled && row >= 0 && setup_.disabled(row); }
  /// Closes it without a choice.
  void Close();

  void Draw(ui::Canvas& canvas) const override;
  ui::Rect DrawArea() const override { return Bounds(); }
  ui::Rect KeptArea() const override { return Bounds(); }
  bool IsHit(ui::Point) const override { return true; }
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;
  /// Escape closes it. It takes no other key: the computer keyboard plays on while a list is open, and its arrows move
  /// the piano's octave as they do without it.
  bool OnKeyDown(const ui::KeyEvent& event) override;
  bool TakesKeys() const override { return false; }
  /// Nor does a key reach the page beneath or a shortcut while it is open, as under a menu.
  bool HoldsKeysBack() const override { return true; }

 private:
  void ScrollTo(int firstRow);
  void Choose(int row);

  Setup setup_;
  ui::Rect box_;
  int firstRow_ = 0, visibleRows_ = 0;
  HoverPart hover_;
};

/// The field box of drop-downs and steppers: filled in the button colour, outlined in the menu-field colour.
void DrawFieldBox(ui::Canvas& canvas, const Palette& palette, const ui::Rect& box, bool hovered, float radius);
/// A chevron pointing down at the right end of `box`.
void DrawDropArrow(ui::Canvas& canvas, const Palette& palette, const ui::Rect& box);
/// The dot that marks the current row.
void DrawCurrentMark(ui::Canvas& canvas, const Palette& palette, const ui::Rect& rect);

}  // namespace editor
