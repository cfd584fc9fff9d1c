#include "editor/shell/modal_overlays.h"

#include <algorithm>
#include <utility>

#include "editor/shell/overlay_panel.h"
#include "ui/scene.h"

bool ModalOverlays::Covers(const ui::Rect& area) const {
  if (open_.empty()) return false;
  std::vector<ui::Rect> covers;
  for (const Open& open : open_)
    for (const ui::Rect& rect : open.areas()) covers.push_back(rect);
  return LiesWithin(area, covers);
}

void ModalOverlays::Register(const void* overlay, CoveredAreas areas) {
  Unregister(overlay);
  open_.push_back({overlay, std::move(areas)});
}

void ModalOverlays::Unregister(const void* overlay) {
  std::erase_if(open_, [&](const Open& o) { return o.overlay == overlay; });
}

// What is left of `area` once each cover has taken its part: at most four pieces for each piece and cover.
bool LiesWithin(const ui::Rect& area, const std::vector<ui::Rect>& covers) {
  if (area.IsEmpty()) return false;
  std::vector<ui::Rect> left{area};
  for (const ui::Rect& cover : covers) {
    std::vector<ui::Rect> next;
    for (const ui::Rect& piece : left) {
      const ui::Rect cut = piece.Intersection(cover);
      if (cut.IsEmpty()) {
        next.push_back(piece);
        continue;
      }
      for (const ui::Rect& rest :
           {ui::Rect(piece.left, piece.top, piece.right, cut.top),
            ui::Rect(piece.left, cut.bottom, piece.right, piece.bottom),
            ui::Rect(piece.left, cut.top, cut.left, cut.bottom), ui::Rect(cut.right, cut.top, piece.right, cut.bottom)})
        if (!rest.IsEmpty()) next.push_back(rest);
    }
    left = std::move(next);
    if (left.empty()) return true;
  }
  return false;
}

ui::Rect ModalOverlay::OpaqueArea() const { return OverlayPanelOpaqueArea(Pal(), PanelRect()); }

void ModalOverlay::Show() {
  const bool wasShown = std::exchange(shown_, true);
  SetHidden(false);
  SetRegistered(true);
  SetDirty();
  if (wasShown || !IsAttached()) return;
  focusBefore_ = GetScene().Input().Focused();
  TakeFocus();
}

void ModalOverlay::Close() {
  const bool wasShown = std::exchange(shown_, false);
  SetHidden(true);
  SetRegistered(false);
  if (!IsAttached()) return;
  GetScene().InvalidateAll();
  // The press that closed it may be the first of a double click whose second lands on a control beneath.
  if (wasShown) GetScene().Input().NotePopupClosed();
  // Back to what held the keys before, as a browser stepped by its arrows, unless it has gone or hides since.
  if (ui::Control* before = std::exchange(focusBefore_, {}).Get(); wasShown && before && before != this)
    before->TakeFocus();
}

bool ModalOverlay::OnKeyDown(const ui::KeyEvent& event) {
  if (!shown_ || event.key != ui::Key::Escape) return false;
  Close();
  return true;
}

void ModalOverlay::SetRegistered(bool registered) {
  if (registered_ == registered) return;
  registered_ = registered;
  if (registered)
    overlays_.Register(this, [this] { return std::vector{Bounds()}; });
  else
    overlays_.Unregister(this);
}
