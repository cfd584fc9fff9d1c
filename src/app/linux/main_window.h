#pragma once

#include <chrono>

#include "app/app_host.h"
#include "app/linux/command_bar.h"
#include "app/linux/frame_window.h"
#include "editor/editor.h"

namespace app {

/// The program's window: the command bar above the editor. Dialogs and messages appear over the editor.
class MainWindow {
 public:
  explicit MainWindow(AppHost& host);

  /// False when there is no display or no OpenGL 3.3.
  bool Open();
  /// About 60 times a second.
  void Pump();
  /// Whether the server has sent any of the windows something that `Pump` has not yet handled.
  bool InputWaiting();
  /// Until one of the windows has something from the server, or until `until`; false when nothing came.
  bool WaitForInput(std::chrono::steady_clock::time_point until);
  bool QuitRequested() const { return quitRequested_; }

  void Show(const Notice& notice);
  /// Saves a picture of the editor's area.
  bool Capture(const std::string& path);

 private:
  void Run(Command command);
  void SaveScreenshot();
  void OnKey(const ui::KeyEvent& event);
  void OnFrameResized(ui::PixelSize size);
  void OnEditorResized(ui::PixelSize size);

  AppHost& host_;
  bool quitRequested_ = false;
  bool followingFrame_ = false;
  std::unique_ptr<FrameWindow> frame_;
  CommandBar bar_;
  Editor editor_;
};

}  // namespace app
