#pragma once

#include <optional>

#include "app/linux/command.h"
#include "ui/scene.h"
#include "ui/window.h"

namespace app {

/// The strip above the editor that takes the place of a menu bar.
class CommandBar final : private ui::ParamHost {
 public:
  explicit CommandBar(std::function<void(Command)> onCommand);

  bool Open(uintptr_t parent);
  ui::Window& GetWindow() { return *window_; }
  void SetWidth(int pixels);

  static std::optional<Command> CommandOfKey(const ui::KeyEvent& event);

 private:
  // None of its controls has a parameter.
  double Value(int) const override { return 0; }
  double DefaultValue(int) const override { return 0; }
  void BeginEdit(int) override {}
  void Edit(int, double) override {}
  void EndEdit(int) override {}

  ui::Scene scene_;
  ui::Control& background_;
  std::unique_ptr<ui::Window> window_;
};

}  // namespace app
