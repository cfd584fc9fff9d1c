/*
 * Shows the preset's name and turns clicks and wheel turns into preset loads. The menu and the
 * wheel both work on entries_, a list with Init at index 0 and the files after it, and both end in
 * LoadEntry, which hands the choice to the preset actions. CurrentIndex finds the place in that
 * list from which a step starts and which the menu checks. Tick and the hover handlers remember
 * what the icon should look like, and Draw paints from those remembered flags.
 */
#include "editor/header/preset_selector.h"

#include <algorithm>

#include "plugin/session/preset_actions.h"
#include "ui/canvas.h"
#include "ui/dialogs/menu.h"
#include "ui/scene.h"

namespace {

constexpr float kNameSize = 13;

// The empty path is what marks Init: LoadEntry and Step both test for it.
PresetSelector::Entry InitEntry() { return {"Init", {}, {}}; }

}  // namespace

PresetSelector::PresetSelector(editor::EditorContext& context, const ui::Rect& bounds, PresetActions& presets)
    : Widget(context, bounds), presets_(presets) {
  SetTooltip(
      "List icon or right-click: open the preset browser. Click the name: presets by category. Mouse wheel: previous / "
      "next preset.");
}

void PresetSelector::SetName(std::string name) {
  name_ = std::move(name);
  SetDirty();
}

// The folder as it stands, on the window's thread: waiting for the index's scan, which also reads every file's stamps
// and is made and started by its first use, held a step over 100 ms of a large library.
void PresetSelector::RebuildList() {
  // Drops the old list and puts Init back at index 0, which OpenMenu and CurrentIndex rely on.
  entries_.assign(1, InitEntry());
  for (ListedPreset& entry : presets_.ListFolder())
    entries_.push_back({std::move(entry.name), std::move(entry.path), std::move(entry.bank)});
}

// A preset that waits to be loaded counts before the loaded one, so quick wheel turns go on from
// the last choice. The path is matched first; the shown name serves when the path is empty or not
// in the list.
int PresetSelector::CurrentIndex() const {
  std::string pendingPath;
  const FileAction pending = presets_.PendingAction(&pendingPath);
  const std::string key = pending != FileAction::None ? pendingPath : presets_.CurrentPath();
  // A pending action without a path is taken as Init.
  if (pending != FileAction::None && key.empty()) return 0;
  const auto matches = [this](auto&& same) {
    const auto found = std::ranges::find_if(entries_, same);
    return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
  };
  if (!key.empty())
    if (const int index = matches([&key](const Entry& e) { return e.path == key; }); index >= 0) return index;
  // No match gives -1, which becomes 0, so Init is the fallback. Among equal names the first one
  // wins.
  return std::max(matches([this](const Entry& e) { return e.name == name_; }), 0);
}

void PresetSelector::LoadEntry(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  const Entry& entry = entries_[static_cast<size_t>(index)];
  (void)presets_.ChooseFromList(entry.path.empty() ? FileAction::Init : FileAction::LoadPreset, entry.path, entry.name);
}

void PresetSelector::Step(int direction) {
  const int64_t now = GetScene().NowMs();
  // The age counts from the last rebuild, not the last step: at 750 ms the list is still reused,
  // at 751 ms it is read again.
  if (entries_.empty() || now - lastRebuildMs_ > kListReuseMs) {
    RebuildList();
    lastRebuildMs_ = now;
  }
  const int count = static_cast<int>(entries_.size());
  // C++ keeps the sign of a remainder, hence the added count. With five entries, -1 becomes 4 and
  // 5 becomes 0.
  const auto wrap = [count](int index) { return (count + index % count) % count; };
  int target = wrap(CurrentIndex() + direction);
  // At most one round through the list, so the loop ends even if each file in it has failed. Init
  // has no path and stops the search.
  for (int moves = 0; moves < count; ++moves) {
    const Entry& entry = entries_[static_cast<size_t>(target)];
    if (entry.path.empty() || !presets_.HasFailed(entry.path)) break;
    target = wrap(target + direction);
  }
  LoadEntry(target);
}

void PresetSelector::OpenMenu() {
  // The menu reads the folder at each opening. It leaves lastRebuildMs_ alone, so a wheel step
  // soon after may read it again.
  RebuildList();
  const int current = CurrentIndex();
  ui::Menu menu;
  menu.AddTitle("Presets");
  menu.Add("Init", [this] { LoadEntry(0); }).Checked(current == 0);
  // Each pass gathers one run of neighbours with the same bank, so the list must be sorted by
  // bank; a split bank would appear twice. Banks A, A, B give A the indexes 1 and 2 and B the
  // index 3.
  for (size_t first = 1; first < entries_.size();) {
    const std::string& bank = entries_[first].bank;
    ui::Menu bankMenu;
    bool holdsCurrent = false;
    size_t next = first;
    for (; next < entries_.size() && entries_[next].bank == bank; ++next) {
      const int index = static_cast<int>(next);
      holdsCurrent |= index == current;
      bankMenu.Add(entries_[next].name, [this, index] { LoadEntry(index); }).Checked(index == current);
    }
    menu.AddSubmenu(bank, std::move(bankMenu)).Checked(holdsCurrent);
    first = next;
  }
  ui::ShowMenu(*this, std::move(menu), Bounds());
}

ui::Rect PresetSelector::IconRect() const {
  const ui::Rect& b = Bounds();
  // A selector 24 px high gets an 18 px icon with 3 px around it; below 16 px the side stays at
  // 10.
  const float side = std::max(10.f, b.Height() - 6);
  return ui::Rect::Sized(b.left + 3, b.CentreY() - side / 2, side, side);
}

void PresetSelector::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsLeft() && IconRect().Contains(event.pos)) {
    if (showBrowser) showBrowser(!BrowserOpen());
    return SetDirty();
  }
  // A right click opens the browser but does not close it, whereas the icon toggles it.
  if (event.IsRight()) {
    if (showBrowser && !BrowserOpen()) showBrowser(true);
    return;
  }
  OpenMenu();
}

bool PresetSelector::OnWheel(const ui::WheelEvent& event) {
  if (event.delta == 0) return false;
  // A positive delta goes to the previous preset, a negative one to the next.
  Step(event.delta > 0 ? -1 : +1);
  return true;
}

void PresetSelector::Tick() {
  // Asked at each tick, so the icon also follows a browser that was opened or closed elsewhere.
  const bool open = BrowserOpen();
  if (open == browserOpenSeen_) return;
  browserOpenSeen_ = open;
  SetDirty();
}

// The icon of an open browser looks the same under the pointer or not.
void PresetSelector::OnMouseOver(const ui::MouseEvent& event) {
  const bool over = IconRect().Contains(event.pos);
  if (over == iconHovered_) return;
  // Noted even while the browser is open and no redraw is needed, so the icon is right once the
  // browser closes and Tick redraws it.
  iconHovered_ = over;
  if (!browserOpenSeen_) SetDirty();
}

void PresetSelector::OnMouseOut() {
  if (!std::exchange(iconHovered_, false)) return;
  if (!browserOpenSeen_) SetDirty();
}

void PresetSelector::Draw(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  using editor::SkinRole;
  canvas.FillRoundRect(b, 3, Skin(SkinRole::Button, ui::Argb(60, 20, 24, 35)));
  canvas.StrokeRoundRect(b, 3, Skin(SkinRole::Frame, ui::Argb(80, 60, 70, 100)), 1);
  const bool open = browserOpenSeen_, iconHover = iconHovered_;
  const ui::Rect icon = IconRect();
  canvas.FillRoundRect(
      icon, 3, open ? Pal(editor::Col::Accent0).WithAlpha(210) : Skin(SkinRole::Button, ui::Argb(255, 26, 32, 48)));
  canvas.StrokeRoundRect(icon, 3, Skin(SkinRole::Frame, ui::Argb(iconHover || open ? 220 : 150, 120, 150, 200)), 1);
  const ui::Color glyph =
      open ? ui::Argb(255, 12, 16, 26) : Skin(SkinRole::Text, ui::Argb(iconHover ? 255 : 220, 180, 240, 220));
  // Three rows at 30, 50 and 70% of the icon's height, each a short mark and a longer line.
  for (int k = 0; k < 3; ++k) {
    const float y = icon.top + (0.3f + 0.2f * static_cast<float>(k)) * icon.Height();
    canvas.FillRect({icon.left + 0.22f * icon.Width(), y - 1, icon.left + 0.32f * icon.Width(), y + 1}, glyph);
    canvas.FillRect({icon.left + 0.4f * icon.Width(), y - 1, icon.right - 0.22f * icon.Width(), y + 1}, glyph);
  }
  // The text starts 2 px right of the icon and its width is cut by 6, which leaves 4 px free at
  // the right edge.
  if (!name_.empty())
    canvas.Text(ui::Ellipsized(name_, b.right - icon.right - 6, kNameSize),
                {icon.right + 2, b.top + 2, b.right, b.bottom - 2}, {kNameSize, Pal(editor::Col::Text0)});
}
