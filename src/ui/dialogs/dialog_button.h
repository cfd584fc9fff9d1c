#pragma once

#include "ui/control.h"

namespace ui {

/// A push button in the scene's dialog style.
class DialogButton : public Control {
 public:
  DialogButton(const Rect& bounds, std::string label, bool isDefault, std::function<void()> action);

  void Draw(Canvas& canvas) const override;
  void OnMouseUp(const MouseEvent& event) override;

 private:
  std::string label_;
  bool isDefault_;
  std::function<void()> action_;
};

}  // namespace ui
