/*
 * Gives pop-ups their shared life and look: a dialog takes the bounds of its owner's scene, leaves
 * on a Tick that finds the owner gone, and draws its panels in the scene's style.
 */
#include "ui/dialogs/dialog.h"

#include "ui/canvas.h"
#include "ui/scene.h"

namespace ui {
namespace {

constexpr float kPanelRadius = 6;

}  // namespace

Dialog::Dialog(Control& owner) : Control(owner.GetScene().Bounds()), owner_(&owner) {}

Control& Dialog::PopupsOf(Control& owner) { return owner.GetScene().Popups(); }

void Dialog::Tick() {
  if (!owner_) Remove();
}

void Dialog::Close(const std::function<void()>& completion) {
  // A second Close finds the dialog detached and stops here, so the completion does not run twice.
  // Below, owner_ and completion, which may be a member of this dialog, are read after Remove(),
  // so the object must outlive that call.
  if (!IsAttached()) return;
  Remove();
  if (owner_ && completion) completion();
}

const DialogStyle& Dialog::Style() const { return GetScene().dialogStyle; }

void Dialog::DrawPanel(Canvas& canvas, const Rect& box) const {
  constexpr float kShadowBlur = 14, kShadowDrop = 3;
  canvas.Shadow(box.Moved(0, kShadowDrop), kPanelRadius, kShadowBlur, kBlack.WithAlpha(170));
  canvas.FillRoundRect(box, kPanelRadius, Style().background);
  canvas.StrokeRoundRect(box.Inset(0.5f), kPanelRadius, Style().frame);
}

Rect Dialog::PanelOpaqueArea(const Rect& box) const {
  return Style().background.a == 255 ? box.Inset(0, kPanelRadius) : Rect();
}

}  // namespace ui
