/*
 * Builds menus as trees of items, where a submenu is a whole Menu held by value, and opens them as
 * a MenuPopup.
 */
#include "ui/dialogs/menu.h"

#include "ui/dialogs/menu_popup.h"

namespace ui {

MenuItem& Menu::Add(std::string text, std::function<void()> action) {
  MenuItem& item = items.emplace_back();
  item.text = std::move(text);
  item.action = std::move(action);
  return item;
}

MenuItem& Menu::AddSubmenu(std::string text, Menu submenu) {
  MenuItem& item = Add(std::move(text), {});
  item.kind = MenuItem::Kind::Submenu;
  item.submenu = std::move(submenu);
  return item;
}

void Menu::AddTitle(std::string text) { Add(std::move(text), {}).kind = MenuItem::Kind::Title; }

void Menu::AddSeparator() { Add({}, {}).kind = MenuItem::Kind::Separator; }

MenuItem& MenuItem::Checked(bool on) {
  checked = on;
  return *this;
}

MenuItem& MenuItem::Enabled(bool on) {
  enabled = on;
  return *this;
}

bool MenuItem::IsSelectable() const {
  // Titles and separators come out false, and so does a submenu without items, so an empty panel
  // is not opened.
  return enabled && (kind == Kind::Action || (kind == Kind::Submenu && !submenu.items.empty()));
}

void ShowMenu(Control& owner, Menu menu, const Rect& anchor) {
  // The menu is moved into the pop-up, whose panels point into it while they are open.
  if (!menu.items.empty()) Dialog::Open<MenuPopup>(owner, std::move(menu), anchor);
}

}  // namespace ui
