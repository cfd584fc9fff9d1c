#pragma once

#include "ui/dialog_style.h"
#include "ui/dialogs/menu.h"

namespace ui {

class Canvas;

/// One level of an open menu: its box, its rows and how far they are scrolled.
class MenuPanel {
 public:
  static constexpr int kNoRow = -1;

  /// Sized to fit into `area`, and scrolled to its first ticked entry.
  MenuPanel(const Menu& menu, float textSize, const Rect& area);
  void PlaceBelow(const Rect& anchor);
  void PlaceBeside(const Rect& row);

  const Menu& GetMenu() const { return *menu_; }
  const MenuItem& Item(int row) const { return menu_->items[static_cast<size_t>(row)]; }
  const Rect& Box() const { return box_; }
  Rect RowRect(int row) const;
  /// The row there if it can be chosen.
  int SelectableRowAt(Point pos) const;
  /// The next row that can be chosen, going round; `direction` is 1 or -1.
  int NextSelectable(int from, int direction) const;

  /// -1 on the arrow that scrolls up, 1 on the other, else 0.
  int ScrollArrowAt(Point pos) const;
  /// False when it could not move.
  bool ScrollBy(float distance);
  void Reveal(int row);

  void Draw(Canvas& canvas, const DialogStyle& style) const;

  int highlighted = kNoRow;

 private:
  int RowCount() const { return static_cast<int>(menu_->items.size()); }
  Rect RowArea() const;
  float MaxScroll() const { return std::max(0.0f, rowTops_.back() - RowArea().Height()); }
  void DrawRow(Canvas& canvas, const DialogStyle& style, int row) const;
  void DrawScrollMarks(Canvas& canvas, const DialogStyle& style) const;

  const Menu* menu_;
  Rect area_, box_;
  std::vector<float> rowTops_;  // and the bottom of the last
  bool scrolls_ = false;
  float scroll_ = 0;
};

}  // namespace ui
