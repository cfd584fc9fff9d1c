#pragma once

#include <optional>

#include "ui/dialogs/dialog.h"
#include "ui/dialogs/message.h"

namespace ui {

/// An open message box. See `ShowMessage`. It shades the whole scene, which the window keeps as it stood beneath it:
/// opening it draws only the shade and the box over that picture, and closing it shows the picture again with what
/// changed beneath meanwhile.
class MessagePopup : public Dialog {
 public:
  enum class KeysTo { Box, Scene };
  MessagePopup(Control& owner, std::string title, std::string text, Buttons buttons, std::function<void(Answer)> done,
               KeysTo keys = KeysTo::Box);

  const std::string& Title() const { return title_; }
  const std::string& Text() const { return text_; }
  /// Null when the box has no such button.
  const Control* ButtonFor(Answer answer) const;

  void Draw(Canvas& canvas) const override;
  Rect OpaqueArea() const override { return PanelOpaqueArea(box_); }
  Rect KeptArea() const override { return Bounds(); }
  void OnAttached() override;
  /// Enter gives the first answer and Escape the last. The others go on to the scene, where a keyboard that
  /// plays notes plays on.
  bool OnKeyDown(const KeyEvent& event) override;
  bool TakesKeys() const override { return keys_ == KeysTo::Box; }
  bool TakesTyping() const override { return false; }

 private:
  void Finish(Answer answer);

  std::string title_, text_;
  std::vector<Answer> answers_;
  std::function<void(Answer)> done_;
  KeysTo keys_;
  std::vector<std::string> lines_;
  Rect box_;
};

}  // namespace ui
