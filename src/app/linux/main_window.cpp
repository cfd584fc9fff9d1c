#include "app/linux/main_window.h"

#include <array>

#include "app/linux/input_wait.h"
#include "app/preferences_panel.h"
#include "app/press_outside.h"
#include "app/screenshot.h"
#include "base/product.h"
#include "base/scope_guard.h"
#include "platform/processes.h"
#include "ui/dialogs/message.h"

namespace app {

MainWindow::MainWindow(AppHost& host)
    : host_(host), bar_([this](Command command) { Run(command); }), editor_(host.GetPlugin()) {}

bool MainWindow::Open() {
  frame_ = FrameWindow::Open(product::kName, {.onResize = [this](ui::PixelSize size) { OnFrameResized(size); },
                                              .onKey = [this](const ui::KeyEvent& event) { OnKey(event); },
                                              .onClose = [this] { Run(Command::Quit); }});
  if (!frame_ || !bar_.Open(frame_->Handle())) return false;
  if (!editor_.Open({.parent = frame_->Handle(), .onResize = [this](ui::PixelSize size) { OnEditorResized(size); }}))
    return false;
  // The server must know both windows before the frame's connection speaks of them.
  bar_.GetWindow().Pump();
  editor_.GetWindow().Pump();
  frame_->Adopt(bar_.GetWindow().NativeHandle(), bar_.GetWindow().Size().height, editor_.GetWindow().NativeHandle());
  OnEditorResized(editor_.GetWindow().Size());
  editor_.KeepWindowOnMonitor();
  editor_.FitWindowToMonitor();
  // The editor's new size reaches the server before the frame is shown around it.
  editor_.GetWindow().Pump();
  frame_->Show();
  return true;
}

void MainWindow::Pump() {
  frame_->Poll();
  bar_.GetWindow().Pump();
  editor_.GetWindow().Pump();
  host_.NoteWindowActions(editor_.GetScene().Input().Actions());
}

bool MainWindow::InputWaiting() { return WaitForInput(std::chrono::steady_clock::now()); }

bool MainWindow::WaitForInput(std::chrono::steady_clock::time_point until) {
  // The frame's, the bar's and the editor's: each speaks to the server on a connection of its own.
  const std::array<_XDisplay*, 3> connections = {frame_->Connection(),
                                                 reinterpret_cast<_XDisplay*>(bar_.GetWindow().NativeConnection()),
                                                 reinterpret_cast<_XDisplay*>(editor_.GetWindow().NativeConnection())};
  return app::WaitForInput(connections, until);
}

void MainWindow::OnFrameResized(ui::PixelSize size) {
  // The frame is not made to fit in turn: the window manager has the last word on its size.
  const ScopedValue following(followingFrame_, true);
  bar_.SetWidth(size.width);
  editor_.OnParentWindowResize(size);
}

void MainWindow::OnEditorResized(ui::PixelSize size) {
  if (followingFrame_) return;
  constexpr int kHuge = 1 << 15;
  frame_->SetContentLimits(editor_.ConstrainResize({1, 1}), editor_.ConstrainResize({kHuge, kHuge}));
  bar_.SetWidth(frame_->FitContent(size).width);
}

void MainWindow::OnKey(const ui::KeyEvent& event) {
  if (const std::optional<Command> command = CommandBar::CommandOfKey(event)) Run(*command);
}

void MainWindow::Run(Command command) {
  ui::Scene& scene = editor_.GetScene();
  switch (command) {
    case Command::Quit: quitRequested_ = true; break;
    case Command::SaveScreenshot: SaveScreenshot(); break;
    case Command::Preferences:
      EndWhatAPressOutsideEnds(scene);
      if (scene.Popups().All<PreferencesPanel>().empty()) ui::Dialog::Open<PreferencesPanel>(scene.Root(), host_);
      break;
    case Command::About:
      if (AskTheEditorForItsAbout(editor_)) Show(AboutNotice());
      break;
  }
}

void MainWindow::Show(const Notice& notice) { ui::ShowMessage(editor_.GetScene().Root(), notice.title, notice.text); }

// All below the bar, so that a maximised window's bars beside the editor are in the picture.
bool MainWindow::Capture(const std::string& path) {
  return CaptureWindowToPng(editor_.GetWindow(), frame_->ContentSize(), path);
}

void MainWindow::SaveScreenshot() {
  const std::string path = TimedScreenshotPath();
  if (!Capture(path)) return Show(ScreenshotFailedNotice());
  const Notice saved = ScreenshotSavedNotice(path);
  ui::ShowMessage(editor_.GetScene().Root(), saved.title, saved.text, ui::Buttons::YesNo, [path](ui::Answer answer) {
    if (answer == ui::Answer::Yes) platform::OpenDocument(path);
  });
}

}  // namespace app
