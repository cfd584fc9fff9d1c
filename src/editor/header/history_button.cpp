/*
 * Turns presses on the header's icon buttons into undo steps, redo steps or menus, and draws the
 * icons. The menu kind acts on mouse down; undo and redo note the time there, and mouse up chooses
 * between one step and the list of steps by how long the press lasted. Tick compares the current
 * look with the one last shown and asks for a redraw when they differ, and Draw paints that
 * remembered look.
 */
#include "editor/header/history_button.h"

#include <cmath>
#include <numbers>

#include "base/text.h"
#include "plugin/undo/undo_history.h"
#include "ui/canvas.h"
#include "ui/scene.h"

namespace {

// Counted in UTF-8 bytes, not characters: the dash alone takes three.
constexpr size_t kMaxEntryBytes = 95;
constexpr float kIconInset = 4, kStroke = 2.2f;

// The number is the distance from the current state, so a label "Cutoff" two steps back reads
// "Undo 2  —  Cutoff".
std::string EntryText(const char* verb, int number, const std::string& label) {
  std::string text = std::string(verb) + " " + std::to_string(number) + "  \u2014  " + (label.empty() ? "edit" : label);
  // Cut where a character begins, as labels may hold any.
  return std::string(TruncateUtf8(text, kMaxEntryBytes));
}

}  // namespace

HeaderIconButton::HeaderIconButton(editor::EditorContext& context, const ui::Rect& bounds, Kind kind,
                                   UndoHistory& history, std::string tooltip)
    : Widget(context, bounds), kind_(kind), history_(&history) {
  SetTooltip(std::move(tooltip));
}

// This kind has no history: history_ stays null, which is why the methods that use it outside the
// undo and redo paths check it first.
HeaderIconButton::HeaderIconButton(editor::EditorContext& context, const ui::Rect& bounds,
                                   std::function<ui::Menu()> buildMenu, std::string tooltip)
    : Widget(context, bounds), kind_(Kind::Menu), buildMenu_(std::move(buildMenu)) {
  SetTooltip(std::move(tooltip));
}

// The cursor is the index of the current state. With three states, undo needs a cursor of 1 or 2
// and redo one of 0 or 1.
bool HeaderIconButton::IsEnabled() const {
  if (kind_ == Kind::Menu || !history_) return true;
  if (kind_ == Kind::Undo) return history_->Cursor() > 0;
  return history_->Count() >= 1 && history_->Cursor() < history_->Count() - 1;
}

ui::Menu HeaderIconButton::HistoryMenu() const {
  ui::Menu menu;
  if (!history_) return menu;
  UndoHistory& history = *history_;
  const int cursor = history.Cursor(), count = history.Count();
  if (kind_ == Kind::Undo) {
    // Nearest step first. Going back to state k undoes the change that led to k + 1, hence the
    // label of k + 1. From cursor 20 the list ends at k = 4, sixteen steps back.
    for (int k = cursor - 1; k >= 0 && cursor - k <= kMaxHistoryEntries; --k)
      menu.Add(EntryText("Undo", cursor - k, history.UndoLabelAt(k + 1)), [&history, k] { history.JumpToUndoStep(k); });
  } else if (kind_ == Kind::Redo) {
    // Going forward to state k repeats the change that led to it, so here the label is that of k
    // itself.
    for (int k = cursor + 1; k < count && k - cursor <= kMaxHistoryEntries; ++k)
      menu.Add(EntryText("Redo", k - cursor, history.UndoLabelAt(k)), [&history, k] { history.JumpToUndoStep(k); });
  }
  return menu;
}

ui::Rect HeaderIconButton::MenuAnchor() const { return ui::Rect::Sized(Bounds().left, Bounds().bottom + 2, 0, 0); }

HeaderIconButton::Look HeaderIconButton::CurrentLook() const {
  return !IsEnabled() ? Look::Dimmed : IsHovered() ? Look::Lit : Look::Plain;
}

// A dimmed icon stays as it is under the pointer.
void HeaderIconButton::Tick() {
  if (const Look look = CurrentLook(); look != shownLook_) {
    shownLook_ = look;
    SetDirty();
  }
}

void HeaderIconButton::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  if (kind_ == Kind::Menu) {
    if (buildMenu_) ui::ShowMenu(*this, buildMenu_(), MenuAnchor());
    return;
  }
  // A disabled button leaves pressMs_ at -1, and the release then does nothing.
  if (IsEnabled()) pressMs_ = GetScene().NowMs();
}

void HeaderIconButton::OnMouseUp(const ui::MouseEvent& event) {
  if (kind_ == Kind::Menu || pressMs_ < 0) return;
  // The exchange clears the press before the early returns below, so an abandoned press cannot
  // count towards a later release.
  const int64_t held = GetScene().NowMs() - std::exchange(pressMs_, -1);
  // Asked again here, as the history may have changed while the button was held.
  if (event.cancelled || !IsEnabled() || !Bounds().Contains(event.pos)) return;
  if (held < kHoldMs) {
    kind_ == Kind::Undo ? history_->Undo() : history_->Redo();
    SetDirty();
    return;
  }
  if (ui::Menu menu = HistoryMenu(); !menu.items.empty()) ui::ShowMenu(*this, std::move(menu), MenuAnchor());
}

void HeaderIconButton::Draw(ui::Canvas& canvas) const {
  const ui::Color color = Skin(editor::SkinRole::Text, shownLook_ == Look::Dimmed ? ui::Argb(70, 168, 172, 184)
                                                       : shownLook_ == Look::Lit  ? ui::Argb(255, 235, 235, 245)
                                                                                  : ui::Argb(255, 168, 172, 184));
  const ui::Rect area = Bounds().Inset(kIconInset);
  if (kind_ != Kind::Menu) return DrawArrow(canvas, area, color);
  for (int i = -1; i <= 1; ++i) {
    // The bars lie 0.26 of the height apart: 5.2 px in an area 20 px high.
    const float y = area.CentreY() + static_cast<float>(i) * 0.26f * area.Height();
    canvas.FillRoundRect(
        {area.CentreX() - 0.43f * area.Width(), y - 1.1f, area.CentreX() + 0.43f * area.Width(), y + 1.1f}, 1, color);
  }
}

// An arc with its arrowhead: angles count clockwise from straight up.
void HeaderIconButton::DrawArrow(ui::Canvas& canvas, const ui::Rect& area, ui::Color color) const {
  const bool undo = kind_ == Kind::Undo;
  const ui::Point centre(area.CentreX(), area.CentreY() + 2);
  const float radius = 0.38f * area.Width();
  const auto fromUp = [](float degrees) { return static_cast<float>((degrees - 90) * std::numbers::pi / 180); };
  // The two arcs mirror each other: 360 - 305 = 55 and 360 - 80 = 280. Each stops 10 degrees short
  // of the diagonal where its arrowhead sits.
  canvas.StrokeArc(centre, radius, fromUp(undo ? 80.f : 55.f), fromUp(undo ? 305.f : 280.f), color, kStroke);
  // 0.7071 is the sine and cosine of 45 degrees, which puts the arrowhead at the upper left for
  // undo and the upper right for redo.
  const float d = 0.7071f * radius, s = undo ? -1.f : 1.f;
  const float x0 = centre.x + s * d, y0 = centre.y - d;
  canvas.FillTriangle({x0 - s, y0 - 5.5f}, {x0 - s, y0 + 2.5f}, {x0 + 5.5f * s, y0 - 1.5f}, color);
}
