#pragma once

#include "app/preferences_layout.h"
#include "ui/dialogs/dialog.h"

namespace app {

/// The preferences dialog drawn with our own toolkit, for systems that have no dialogs of their own.
class PreferencesPanel final : public ui::Dialog {
 public:
  PreferencesPanel(ui::Control& owner, AppHost& host);

  void OnAttached() override;
  void Draw(ui::Canvas& canvas) const override;
  ui::Rect KeptArea() const override { return Bounds(); }
  /// Enter is OK and Escape Cancel. The others go on to the scene, where a keyboard that plays notes plays on, as under
  /// a message box.
  bool OnKeyDown(const ui::KeyEvent& event) override;
  bool TakesTyping() const override { return false; }

  /// Where a box of the layout lies in the scene.
  ui::Rect Place(const layout::Box& box) const;

 private:
  ui::Rect Panel() const;
  void Run(layout::Action action);

  PreferencesForm form_;
};

}  // namespace app
