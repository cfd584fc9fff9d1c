/*
 * Stands in for the system's desktop: what the code under test sends is stored in public fields,
 * and what it asks for is answered from them. StartChooser hands out a chooser and keeps a weak
 * link to its state, through which a test reads the request and sets the answer that Poll returns.
 */
#pragma once

#include "ui/desktop.h"

namespace test {

/// A desktop whose state a test sets and reads directly.
class FakeDesktop : public ui::Desktop {
 public:
  /// The last chooser that was opened; it stays open until it has an answer.
  struct OpenChooser {
    platform::ChooserRequest request;
    std::optional<platform::ChooserResult> answer;
  };

  std::string clipboard;
  std::optional<ui::Color> screenColor;
  std::vector<std::string> draggedFiles;
  ui::Cursor cursor = ui::Cursor::Arrow;
  bool pointerLocked = false;
  // Weak, so it expires once the chooser from StartChooser is destroyed and nothing else holds the
  // state.
  std::weak_ptr<OpenChooser> chooser;
  float pixelScale = 1;

  void SetClipboardText(const std::string& text) override { clipboard = text; }
  // Answers before returning; with an empty clipboard, done is not called.
  void RequestClipboardText(std::function<void(std::string)> done) override {
    if (!clipboard.empty()) done(clipboard);
  }
  std::optional<ui::Color> ScreenColorAt(ui::Point) override { return screenColor; }
  void DragFileOut(const std::string& path) override { draggedFiles.push_back(path); }
  float PixelScale() const override { return pixelScale; }
  void SetCursor(ui::Cursor shape) override { cursor = shape; }
  void SetPointerLocked(bool locked) override { pointerLocked = locked; }
  std::unique_ptr<platform::Chooser> StartChooser(const platform::ChooserRequest& request) override {
    auto started = std::make_unique<ScriptedChooser>();
    started->state->request = request;
    chooser = started->state;
    return started;
  }

 private:
  struct ScriptedChooser : platform::Chooser {
    std::optional<platform::ChooserResult> Poll() override { return state->answer; }
    std::shared_ptr<OpenChooser> state = std::make_shared<OpenChooser>();
  };
};

}  // namespace test
