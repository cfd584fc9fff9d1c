#pragma once

#include <windows.h>

#include "app/app_host.h"
#include "editor/editor.h"

namespace app {

/// Shows a message box over whichever of our windows is active, and returns its answer.
int ShowNotice(HWND owner, const Notice& notice, UINT buttons = MB_OK);

/// The program's window: a dialog whose client area is the editor. It ends the program by posting `WM_QUIT` with the
/// exit code, so that nothing is destroyed under a handler that is still running.
class MainWindow {
 public:
  /// With a `screenshotPath` it saves a picture of itself there after a moment, and quits.
  MainWindow(AppHost& host, std::string screenshotPath) : host_(host), screenshotPath_(std::move(screenshotPath)) {}
  ~MainWindow();

  /// False when there is no OpenGL 3.3.
  bool Open();
  HWND Handle() const { return window_; }

  bool HandleMessage(HWND window, UINT id, WPARAM wParam, LPARAM lParam);

 private:
  void OnTimer(UINT_PTR timer);
  void OnCommand(int command);
  void SaveScreenshot();
  bool Capture(const std::string& path);

  ui::PixelSize EditorSize() const { return editor_->GetWindow().Size(); }
  ui::PixelSize ClientSize() const;
  /// What the window has around its client area.
  ui::PixelSize FrameSize() const;
  void CentreOnMonitor();
  void FitWindowToEditor();
  void FitEditorToWindow();
  void KeepAspectRatio(WPARAM edge, RECT& proposed) const;
  void LimitTracking(MINMAXINFO& limits) const;
  void PaintBars(HDC context) const;
  void OnDpiChanged(const RECT& suggested);

  AppHost& host_;
  const std::string screenshotPath_;
  HWND window_ = nullptr;
  std::unique_ptr<Editor> editor_;
  bool dragging_ = false, fitting_ = false;
  int framesShown_ = 0;
  bool screenshotDue_ = false;
};

}  // namespace app
