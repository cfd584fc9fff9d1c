#pragma once

#include "ui/control.h"
#include "ui/dialog_style.h"

namespace ui {

/// A pop-up that covers the scene on behalf of a control. It goes, unanswered, when that control does, so its
/// callbacks may safely capture the control. For one that belongs to no control, pass the scene's root.
class Dialog : public Control {
 public:
  explicit Dialog(Control& owner);

  void Tick() override;
  bool OnWheel(const WheelEvent&) override { return true; }

  /// Shows a `T` made from `owner` and `args`, unless the owner is not in a scene.
  template <class T, class... Args>
  static void Open(Control& owner, Args&&... args) {
    if (owner.IsAttached()) PopupsOf(owner).Add<T>(owner, std::forward<Args>(args)...);
  }

 protected:
  /// Removes the dialog, then runs `completion` if the owner is still there.
  void Close(const std::function<void()>& completion = {});
  Control* Owner() const { return owner_.Get(); }
  const DialogStyle& Style() const;
  /// A raised box with its shadow.
  void DrawPanel(Canvas& canvas, const Rect& box) const;
  /// Where such a box hides all beneath it: between its round corners, out to its sides; nothing where the style's
  /// background is translucent.
  Rect PanelOpaqueArea(const Rect& box) const;

 private:
  static Control& PopupsOf(Control& owner);

  ControlRef owner_;
};

}  // namespace ui
