/*
 * Runs an open menu as a stack of panels, the root first and each open submenu after the panel it
 * came from. Pointer and keyboard both set a row through Highlight, which closes deeper panels
 * when the row changes; Activate then opens that row's submenu or closes the menu with its action.
 * Tick supplies what depends on time: following the pointer after a delay and scrolling while it
 * rests on an arrow. The panels point into menu_ and its nested menus, so menu_ must stay
 * unchanged while they exist.
 */
#include "ui/dialogs/menu_popup.h"

#include "base/text.h"
#include "ui/canvas.h"
#include "ui/scene.h"

namespace ui {
namespace {

constexpr float kEdgeMargin = 4;
// Has to cover the shadow that DrawPanel casts, with its blur of 14 and drop of 3, since
// DrawArea() grows each box by this much.
constexpr float kShadowReach = 18;
constexpr float kWheelStep = 66;
constexpr float kArrowScrollPerMs = 0.6f;
// On its way to an open submenu the pointer crosses other rows, which must not close it at once.
constexpr int64_t kSubmenuGraceMs = 220;
constexpr int kNoRow = MenuPanel::kNoRow;

}  // namespace

MenuPopup::MenuPopup(Control& owner, Menu menu, const Rect& anchor)
    : Dialog(owner), menu_(std::move(menu)), lastTickMs_(owner.GetScene().NowMs()) {
  panels_.emplace_back(menu_, owner.GetScene().dialogStyle.textSize, Area()).PlaceBelow(anchor);
}

Rect MenuPopup::Area() const { return Bounds().Inset(kEdgeMargin); }

Rect MenuPopup::DrawArea() const {
  Rect area;
  for (const MenuPanel& panel : panels_) area = area.Union(panel.Box().Inset(-kShadowReach));
  return area;
}

void MenuPopup::Draw(Canvas& canvas) const {
  for (const MenuPanel& panel : panels_) {
    DrawPanel(canvas, panel.Box());
    panel.Draw(canvas, Style());
  }
}

std::optional<size_t> MenuPopup::LevelAt(Point pos) const {
  // Goes from the deepest panel back to the root, because later panels are drawn over earlier
  // ones.
  for (size_t level = panels_.size(); level-- > 0;)
    if (panels_[level].Box().Contains(pos)) return level;
  return std::nullopt;
}

void MenuPopup::KeepLevels(size_t count) {
  // Marked before the panels go, while DrawArea() still includes them; Activate marks after adding
  // one, so that the new panel is included.
  SetDirty();
  while (panels_.size() > count) panels_.pop_back();
}

void MenuPopup::Highlight(size_t level, int row) {
  // Stopping here keeps an open submenu open while the pointer moves within its row.
  if (panels_[level].highlighted == row) return;
  KeepLevels(level + 1);
  panels_[level].highlighted = row;
}

// Opens the highlighted row's submenu, or chooses the row.
void MenuPopup::Activate(size_t level) {
  const int row = panels_[level].highlighted;
  if (row == kNoRow) return;
  // Refers into the menu and not into the panel, so it stays valid when panels_ grows below.
  const MenuItem& item = panels_[level].Item(row);
  if (item.kind == MenuItem::Kind::Action) return Close(item.action);
  // The submenu is already open, so a click on its row does not stack a second copy.
  if (panels_.size() > level + 1) return;
  const Rect rowRect = panels_[level].RowRect(row);
  panels_.emplace_back(item.submenu, Style().textSize, Area()).PlaceBeside(rowRect);
  SetDirty();
}

void MenuPopup::FollowPointer() {
  followAtMs_.reset();
  const auto level = pointer_ ? LevelAt(*pointer_) : std::nullopt;
  // Off the menu, just the deepest panel loses its highlight; open submenus and the rows that lead
  // to them stay.
  if (!level) return Highlight(panels_.size() - 1, kNoRow);
  const int row = panels_[*level].SelectableRowAt(*pointer_);
  Highlight(*level, row);
  // Hovering opens submenus, but an action has to wait for a press or Enter.
  if (row != kNoRow && panels_[*level].Item(row).kind == MenuItem::Kind::Submenu) Activate(*level);
}

void MenuPopup::OnMouseOver(const MouseEvent& event) {
  // The first event has no earlier position and counts as no movement, so it is followed at once.
  const Point moved = event.pos - pointer_.value_or(event.pos);
  pointer_ = event.pos;
  const auto level = LevelAt(event.pos);
  const bool submenuOpen = level && *level + 1 < panels_.size();
  // Positive when the movement and the submenu lie in the same direction: with its centre at 300
  // and the pointer at 200, a move of 5 gives 500 and a move of -5 gives -500. This holds for a
  // submenu on the left too. Each move towards it restarts the grace period.
  const bool towardsSubmenu = submenuOpen && moved.x * (panels_[*level + 1].Box().CentreX() - event.pos.x) > 0;
  if (towardsSubmenu)
    followAtMs_ = GetScene().NowMs() + kSubmenuGraceMs;
  else
    FollowPointer();
}

void MenuPopup::OnMouseDown(const MouseEvent& event) {
  const auto level = LevelAt(event.pos);
  if (!level) return Close();
  pointer_ = event.pos;
  Highlight(*level, panels_[*level].SelectableRowAt(event.pos));
  Activate(*level);
}

void MenuPopup::Tick() {
  Dialog::Tick();
  const int64_t now = GetScene().NowMs();
  // Scaling by elapsed time keeps the arrow's speed independent of the frame rate: 16 ms scroll by
  // 9.6. Off the arrows the distance is 0 and nothing moves.
  const auto elapsedMs = static_cast<float>(now - std::exchange(lastTickMs_, now));
  if (followAtMs_ && now >= *followAtMs_) FollowPointer();
  if (const auto level = pointer_ ? LevelAt(*pointer_) : std::nullopt)
    Scroll(*level, static_cast<float>(panels_[*level].ScrollArrowAt(*pointer_)) * kArrowScrollPerMs * elapsedMs);
}

void MenuPopup::Scroll(size_t level, float distance) {
  // A submenu was placed beside its row, so it closes once that row has moved.
  if (panels_[level].ScrollBy(distance)) KeepLevels(level + 1);
}

bool MenuPopup::OnWheel(const WheelEvent& event) {
  if (const auto level = LevelAt(event.pos)) Scroll(*level, -event.delta * kWheelStep);
  return true;
}

void MenuPopup::HighlightFromKeyboard(int row) {
  if (row == kNoRow) return;
  // Drops a pending pointer follow, which would otherwise take the highlight back from the
  // keyboard.
  followAtMs_.reset();
  Highlight(panels_.size() - 1, row);
  panels_.back().Reveal(row);
}

void MenuPopup::EnterHighlighted() {
  const size_t levels = panels_.size();
  Activate(levels - 1);
  // The stack has grown just when a submenu was opened; its first selectable row is then
  // highlighted, so the arrow keys carry on from there.
  if (panels_.size() > levels) HighlightFromKeyboard(panels_.back().NextSelectable(kNoRow, 1));
}

bool MenuPopup::OnKeyDown(const KeyEvent& event) {
  const MenuPanel& panel = panels_.back();
  const int row = panel.highlighted;
  switch (event.key) {
    case Key::Down:
    case Key::Up: HighlightFromKeyboard(panel.NextSelectable(row, event.key == Key::Down ? 1 : -1)); break;
    case Key::Home:
    case Key::End: HighlightFromKeyboard(panel.NextSelectable(kNoRow, event.key == Key::Home ? 1 : -1)); break;
    case Key::Right:
      if (row != kNoRow && panel.Item(row).kind == MenuItem::Kind::Submenu) EnterHighlighted();
      break;
    case Key::Enter: EnterHighlighted(); break;
    case Key::Left:
      if (panels_.size() > 1) KeepLevels(panels_.size() - 1);
      break;
    // One level at a time, as Left, and the menu itself last.
    case Key::Escape: panels_.size() > 1 ? KeepLevels(panels_.size() - 1) : Close(); break;
    // The letter's text, which follows, moves the highlight.
    default: return ChoosesBy(event);
  }
  return true;
}

bool MenuPopup::ChoosesBy(const KeyEvent& event) const {
  const auto code = static_cast<char32_t>(event.key);
  const bool prints = code > ' ' && code != static_cast<char32_t>(Key::Delete) && code < static_cast<char32_t>(Key::F1);
  // Ctrl and Alt combinations are not letters for the menu, and it leaves them unclaimed.
  if (!prints || event.mods.ctrl || event.mods.alt) return false;
  std::string letter;
  AppendUtf8(letter, code);
  // Uses the same search as OnText, so the key is claimed exactly when its letter would find an
  // entry.
  return RowStartingWith(letter) != kNoRow;
}

int MenuPopup::RowStartingWith(std::string_view text) const {
  const MenuPanel& panel = panels_.back();
  int row = panel.highlighted;
  // Starts behind the highlighted row and comes to that row last, so a repeated letter cycles:
  // with "Copy" and "Cut", pressing c twice goes to one and then the other.
  for (size_t tried = 0; tried < panel.GetMenu().items.size(); ++tried) {
    row = panel.NextSelectable(row, 1);
    if (row != kNoRow && StartsWithIgnoreCase(panel.Item(row).text, text)) return row;
  }
  return kNoRow;
}

// A letter goes to the next entry that starts with it.
void MenuPopup::OnText(std::string_view text) { HighlightFromKeyboard(RowStartingWith(text)); }

}  // namespace ui
