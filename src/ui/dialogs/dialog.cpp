#include "ui/dialogs/dialog.h"

#include "ui/canvas.h"
#include "ui/scene.h"

namespace ui {

Dialog::Dialog(Control& owner) : Control(owner.GetScene().Bounds()), owner_(&owner) {}

Control& Dialog::PopupsOf(Control& owner) { return owner.GetScene().Popups(); }

void Dialog::Tick() {
  if (!owner_) Remove();
}

void Dialog::Close(const std::function<void()>& completion) {
  if (!IsAttached()) return;
  Remove();
  if (owner_ && completion) completion();
}

const DialogStyle& Dialog::Style() const { return GetScene().dialogStyle; }

void Dialog::DrawPanel(Canvas& canvas, const Rect& box) const {
  constexpr float kRadius = 6, kShadowBlur = 14, kShadowDrop = 3;
  canvas.Shadow(box.Moved(0, kShadowDrop), kRadius, kShadowBlur, kBlack.WithAlpha(170));
  canvas.FillRoundRect(box, kRadius, Style().background);
  canvas.StrokeRoundRect(box.Inset(0.5f), kRadius, Style().frame);
}

}  // namespace ui
