#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/geometry.h"

namespace ui {

class Control;
struct MenuItem;

/// The entries of a pop-up menu. The item that a call returns is valid until the next one is added:
/// `menu.Add("Bipolar", toggle).Checked(bipolar).Enabled(routed);`.
struct Menu {
  std::vector<MenuItem> items;

  MenuItem& Add(std::string text, std::function<void()> action);
  /// Disabled while the submenu is empty.
  MenuItem& AddSubmenu(std::string text, Menu submenu);
  void AddTitle(std::string text);
  void AddSeparator();
};

struct MenuItem {
  enum class Kind { Action, Submenu, Title, Separator };

  Kind kind = Kind::Action;
  std::string text;
  std::function<void()> action;
  Menu submenu;
  bool checked = false;
  bool enabled = true;

  MenuItem& Checked(bool on = true);
  MenuItem& Enabled(bool on);
  bool IsSelectable() const;
};

/// Opens the menu below `anchor`, or above it where there is no room. The chosen entry's action runs after the menu has
/// closed, and only while `owner` is still in its scene.
void ShowMenu(Control& owner, Menu menu, const Rect& anchor);
inline void ShowMenu(Control& owner, Menu menu, Point at) { ShowMenu(owner, std::move(menu), Rect::Around(at, 0, 0)); }

}  // namespace ui
