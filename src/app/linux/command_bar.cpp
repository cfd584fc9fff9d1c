/*
 * Lays out a row of buttons from a fixed table of commands, over a plain strip. The same table
 * answers key presses, so that a command can have a key without a button. A click reaches the
 * onCommand callback directly, while CommandOfKey only names the command and leaves running it to
 * the caller. GetWindow needs an Open that has returned true.
 */
#include "app/linux/command_bar.h"

#include "editor/editor_size.h"
#include "ui/canvas.h"
#include "ui/dialogs/dialog_button.h"

namespace app {
namespace {

constexpr float kHeight = 26, kPadding = 12, kHintGap = 8;

struct Entry {
  Command command;
  const char* text;
  const char* keyHint = "";
  char key = 0;  ///< With Ctrl.
  // Must match exactly: Ctrl+S without Shift does not ask for a screenshot.
  bool shift = false;
  bool onBar = true;
};

// The screenshot is a tool for the program's own pictures: it has a key, and no place on the bar.
constexpr Entry kEntries[] = {{Command::Preferences, "Preferences...", "Ctrl+,", ','},
                              {Command::SaveScreenshot, "Save Screenshot", "Ctrl+Shift+S", 's', true, false},
                              {Command::About, "About"},
                              {Command::Quit, "Quit"}};

class Strip final : public ui::Control {
 public:
  using Control::Control;
  void Draw(ui::Canvas& canvas) const override { canvas.FillRect(Bounds(), GetScene().dialogStyle.background); }
};

class BarButton final : public ui::DialogButton {
 public:
  BarButton(const ui::Rect& bounds, const Entry& entry, std::function<void()> action)
      : DialogButton(bounds, entry.text, false, std::move(action)), entry_(entry) {}

  static float Width(const Entry& entry, float textSize) {
    const float hint = *entry.keyHint ? kHintGap + ui::TextWidth(entry.keyHint, textSize) : 0;
    // Rounded up so that the next button starts at a whole unit: a text 30.4 wide without a hint
    // gives 24 + 30.4 = 54.4, so 55.
    return std::ceil(2 * kPadding + ui::TextWidth(entry.text, textSize) + hint);
  }

  void Draw(ui::Canvas& canvas) const override {
    const ui::DialogStyle& style = GetScene().dialogStyle;
    if (IsHovered()) canvas.FillRect(Bounds(), style.highlight);
    const ui::Rect box = Bounds().Inset(kPadding, 0);
    canvas.Text(entry_.text, box, {style.textSize, IsHovered() ? style.highlightText : style.text, ui::Align::Left});
    canvas.Text(entry_.keyHint, box, {style.textSize, IsHovered() ? style.text : style.dimText, ui::Align::Right});
  }

 private:
  const Entry& entry_;
};

}  // namespace

CommandBar::CommandBar(std::function<void(Command)> onCommand)
    : scene_(kEditorWidth, kHeight, *this), background_(scene_.Root().Add<Strip>(scene_.Bounds())) {
  float left = 0;
  for (const Entry& entry : kEntries) {
    if (!entry.onBar) continue;
    const auto bounds = ui::Rect::Sized(left, 0, BarButton::Width(entry, scene_.dialogStyle.textSize), kHeight);
    // The entry may be held by reference, as the table is static; the callback is copied into each
    // button.
    scene_.Root().Add<BarButton>(bounds, entry, [onCommand, &entry] { onCommand(entry.command); });
    left = bounds.right;
  }
}

bool CommandBar::Open(uintptr_t parent) {
  window_ = ui::Window::Open(scene_, {.parent = parent});
  return window_ != nullptr;
}

void CommandBar::SetWidth(int pixels) {
  // Pixels become scene units: at a scale of 2, a window 1000 pixels wide makes a scene of 500.
  // The height is in units already.
  scene_.SetSize(static_cast<float>(pixels) / scene_.GetDesktop().ScreenScale(), kHeight);
  background_.SetBounds(scene_.Bounds());
}

std::optional<Command> CommandBar::CommandOfKey(const ui::KeyEvent& event) {
  for (const Entry& entry : kEntries)
    if (entry.key && event.IsCtrl(entry.key) && event.mods.shift == entry.shift) return entry.command;
  return std::nullopt;
}

}  // namespace app
