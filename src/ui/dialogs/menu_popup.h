#pragma once

#include <optional>

#include "ui/dialogs/dialog.h"
#include "ui/dialogs/menu_panel.h"

namespace ui {

/// An open menu with its open submenus. See `ShowMenu`.
class MenuPopup : public Dialog {
 public:
  MenuPopup(Control& owner, Menu menu, const Rect& anchor);

  /// The menu first, then each open submenu.
  std::vector<MenuPanel>& Panels() { return panels_; }

  void Draw(Canvas& canvas) const override;
  Rect DrawArea() const override;
  void Tick() override;
  void OnMouseOver(const MouseEvent& event) override;
  void OnMouseOut() override { pointer_.reset(); }
  void OnMouseDown(const MouseEvent& event) override;
  bool OnWheel(const WheelEvent& event) override;
  /// The arrows, Home, End, Enter, and Escape, which closes the open submenu or else the menu. A letter that an entry
  /// starts with jumps to the next such entry and is kept from the scene; any other is not, so that a keyboard that
  /// plays notes plays on while a menu is open.
  bool OnKeyDown(const KeyEvent& event) override;
  bool TakesTyping() const override { return false; }
  void OnText(std::string_view text) override;

 private:
  std::optional<size_t> LevelAt(Point pos) const;
  Rect Area() const;
  void KeepLevels(size_t count);
  void Highlight(size_t level, int row);
  void FollowPointer();
  void Activate(size_t level);
  void Scroll(size_t level, float distance);
  void HighlightFromKeyboard(int row);
  void EnterHighlighted();
  /// Whether the key is a letter that one of the innermost level's entries starts with.
  bool ChoosesBy(const KeyEvent& event) const;
  /// The next entry of the innermost level after the highlighted one that starts with `text`, going round.
  int RowStartingWith(std::string_view text) const;

  const Menu menu_;
  std::vector<MenuPanel> panels_;
  std::optional<Point> pointer_;
  std::optional<int64_t> followAtMs_;
  int64_t lastTickMs_;
};

}  // namespace ui
