/*
 * Draws a button that brightens under the pointer and runs its action on a left release inside it.
 */
#include "ui/dialogs/dialog_button.h"

#include "ui/canvas.h"
#include "ui/scene.h"

namespace ui {

DialogButton::DialogButton(const Rect& bounds, std::string label, bool isDefault, std::function<void()> action)
    : Control(bounds), label_(std::move(label)), isDefault_(isDefault), action_(std::move(action)) {
  SetRedrawsOnHover(true);
}

void DialogButton::Draw(Canvas& canvas) const {
  const DialogStyle& style = GetScene().dialogStyle;
  const Color fill = isDefault_ ? style.highlight : Mix(style.background, style.frame, 0.4f);
  canvas.FillRoundRect(Bounds(), 4, IsHovered() ? Mix(fill, kWhite, 0.12f) : fill);
  canvas.StrokeRoundRect(Bounds().Inset(0.5f), 4, isDefault_ ? style.accent.Faded(0.5f) : style.frame);
  canvas.Text(label_, Bounds(), {style.textSize, style.highlightText});
}

void DialogButton::OnMouseUp(const MouseEvent& event) {
  // A release that was cancelled or lands outside does nothing. Calling an empty std::function
  // throws, so whoever creates the button has to supply an action.
  if (event.IsLeft() && !event.cancelled && Bounds().Contains(event.pos)) action_();
}

}  // namespace ui
