/*
 * Puts the plugin's editor inside a dialog window, drives it from timers and keeps the two the
 * same size. Messages come through `DialogProcedure` to `HandleMessage`, which handles nothing
 * until `Open` has set `editor_`. Sizes travel both ways: a resized window is offered to the
 * editor, and a resized editor pulls the window after it. `fitting_` keeps one from setting off
 * the other again, and `dragging_` holds the editor's resizing back until the user lets go of the
 * frame.
 */
#include "app/windows/main_window.h"

#include "app/press_outside.h"
#include "app/screenshot.h"
#include "app/windows/dialog_procedure.h"
#include "app/windows/preferences_dialog.h"
#include "app/windows/resource_ids.h"
#include "base/scope_guard.h"
#include "platform/processes.h"
#include "platform/window_icon.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/window_scale.h"

namespace app {
namespace {

// Timers, as they also run while a menu, a dialog or a drag of the frame has the message loop.
constexpr UINT_PTR kScreenshotTimer = 1001, kIdleTimer = 1002, kFrameTimer = 1003;
constexpr UINT kFrameMs = 15;  // one tick of the system's clock; 16 would take two

/// Larger than any editor: what `Editor::ConstrainResize` shrinks to its largest size.
constexpr ui::PixelSize kHugeSize = {1 << 15, 1 << 15};

ui::PixelSize SizeOf(const RECT& rect) {
  return {static_cast<int>(rect.right - rect.left), static_cast<int>(rect.bottom - rect.top)};
}

}  // namespace

// A notice raised while a modal dialog is open belongs to that dialog, not to the disabled window
// beneath it, hence the last active popup. Returns the button that was pressed, which matters when
// `buttons` offers a choice.
int ShowNotice(HWND owner, const Notice& notice, UINT buttons) {
  return MessageBoxW(owner ? GetLastActivePopup(owner) : nullptr, platform::ToWide(notice.text).c_str(),
                     platform::ToWide(notice.title).c_str(), buttons | (notice.warning ? MB_ICONWARNING : 0));
}

MainWindow::~MainWindow() {
  // The editor goes first, as its window lives inside `window_` and would otherwise be destroyed
  // under it. With `editor_` null, the messages that `DestroyWindow` sends are left to the system.
  editor_.reset();
  if (window_) DestroyWindow(window_);
}

bool MainWindow::Open() {
  window_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MAIN), GetDesktopWindow(),
                               DialogProcedure<MainWindow>, reinterpret_cast<LPARAM>(this));
  // Kept in a local until it has opened: messages and resize calls that arrive meanwhile find
  // `editor_` null and do nothing. On failure the editor is freed here, and `window_` by the
  // destructor.
  auto editor = std::make_unique<Editor>(host_.GetPlugin());
  const auto onResize = [this](ui::PixelSize) { FitWindowToEditor(); };
  if (!window_ || !editor->Open({.parent = reinterpret_cast<uintptr_t>(window_), .onResize = onResize})) return false;
  editor_ = std::move(editor);
  editor_->KeepWindowOnMonitor();
  platform::SetProgramWindowIcon(editor_->GetWindow().NativeHandle(), IDI_PROGRAM);
  SetWindowPos(reinterpret_cast<HWND>(editor_->GetWindow().NativeHandle()), nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
  CentreOnMonitor();
  ShowWindow(window_, SW_SHOW);
  SetTimer(window_, kIdleTimer, kIdleInterval.count(), nullptr);
  SetTimer(window_, kFrameTimer, kFrameMs, nullptr);
  if (!screenshotPath_.empty()) SetTimer(window_, kScreenshotTimer, kScreenshotDelay.count(), nullptr);
  return true;
}

bool MainWindow::HandleMessage(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
  if (!editor_) return false;
  switch (id) {
    case WM_TIMER: OnTimer(wParam); return true;
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return true;
    case WM_CLOSE: PostQuitMessage(0); return true;
    case WM_SETFOCUS: SetFocus(reinterpret_cast<HWND>(editor_->GetWindow().NativeHandle())); return true;
    case WM_ENTERSIZEMOVE: dragging_ = true; return true;
    case WM_EXITSIZEMOVE:
      dragging_ = false;
      FitEditorToWindow();
      return true;
    case WM_SIZE:
      // Minimising is passed over, since the editor should not shrink to an empty client area.
      if (!dragging_ && (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)) FitEditorToWindow();
      return true;
    case WM_SIZING: KeepAspectRatio(wParam, *reinterpret_cast<RECT*>(lParam)); break;
    case WM_GETMINMAXINFO: LimitTracking(*reinterpret_cast<MINMAXINFO*>(lParam)); return true;
    case WM_ERASEBKGND: PaintBars(reinterpret_cast<HDC>(wParam)); break;
    case WM_DPICHANGED: OnDpiChanged(*reinterpret_cast<RECT*>(lParam)); return true;
    default: return false;
  }
  // Reached by the messages that `break`, whose own result the system reads. A dialog procedure's
  // return value only says that the message was handled; the result goes into this slot, set last
  // so that nested messages cannot overwrite it.
  SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
  return true;
}

void MainWindow::OnTimer(UINT_PTR timer) {
  if (timer == kFrameTimer) {
    editor_->GetWindow().Pump();
    host_.NoteWindowActions(editor_->GetScene().Input().Actions());
    ++framesShown_;
  }
  if (timer == kIdleTimer) host_.Tick();
  if (timer == kScreenshotTimer) {
    KillTimer(window_, kScreenshotTimer);
    screenshotDue_ = true;
  }
  // Needs both the delay and enough frames, whichever comes last, so the check runs on every
  // timer. The flag is cleared first so that the picture is taken once, and the exit code tells
  // whether it was saved.
  if (screenshotDue_ && framesShown_ >= kScreenshotFrames) {
    screenshotDue_ = false;
    PostQuitMessage(Capture(screenshotPath_) ? 0 : 1);
  }
}

void MainWindow::OnCommand(int command) {
  // The dialog is modal: a menu or a text line left open in the editor beneath it ends first, as a press outside ends
  // it.
  if (command == ID_PREFERENCES) {
    EndWhatAPressOutsideEnds(editor_->GetScene());
    RunPreferencesDialog(window_, host_);
  }
  if (command == ID_QUIT) PostQuitMessage(0);
  if (command == ID_SAVE_SCREENSHOT) SaveScreenshot();
  if (command == ID_ABOUT && AskTheEditorForItsAbout(*editor_)) ShowNotice(window_, AboutNotice());
}

void MainWindow::SaveScreenshot() {
  const std::string path = TimedScreenshotPath();
  if (!Capture(path)) {
    ShowNotice(window_, ScreenshotFailedNotice());
  } else if (ShowNotice(window_, ScreenshotSavedNotice(path), MB_YESNO) == IDYES) {
    platform::OpenDocument(path);
  }
}

bool MainWindow::Capture(const std::string& path) {
  return CaptureWindowToPng(editor_->GetWindow(), ClientSize(), path);
}

ui::PixelSize MainWindow::ClientSize() const {
  RECT client = {};
  GetClientRect(window_, &client);
  return SizeOf(client);
}

// What borders, title and menu add around the client area: a window of 816 by 659 with a client
// area of 800 by 600 gives 16 by 59.
ui::PixelSize MainWindow::FrameSize() const {
  RECT whole = {};
  GetWindowRect(window_, &whole);
  return {SizeOf(whole).width - ClientSize().width, SizeOf(whole).height - ClientSize().height};
}

void MainWindow::CentreOnMonitor() {
  MONITORINFO monitor = {.cbSize = sizeof monitor};
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const ui::PixelSize work = SizeOf(monitor.rcWork);
  const int width = EditorSize().width + FrameSize().width, height = EditorSize().height + FrameSize().height;
  // A window taller than the work area, say 1200 on 1040, would start 80 pixels above it; the zero
  // keeps its title bar within reach.
  SetWindowPos(window_, nullptr, monitor.rcWork.left + std::max(0, (work.width - width) / 2),
               monitor.rcWork.top + std::max(0, (work.height - height) / 2), width, height, 0);
}

void MainWindow::FitWindowToEditor() {
  // A maximised window keeps its size and shows bars instead, and equal sizes end the exchange
  // between window and editor.
  if (!editor_ || fitting_ || IsZoomed(window_) || IsIconic(window_) || ClientSize() == EditorSize()) return;
  // `SetWindowPos` sends `WM_SIZE` before it returns, which leads back to `FitEditorToWindow`; the
  // flag stops it there.
  const ScopedValue fitting(fitting_, true);
  SetWindowPos(window_, nullptr, 0, 0, EditorSize().width + FrameSize().width, EditorSize().height + FrameSize().height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::FitEditorToWindow() {
  if (fitting_) return;
  editor_->OnParentWindowResize(ClientSize());
  FitWindowToEditor();
}

// Works on the area inside the frame, as only the editor has a fixed shape. With an editor of 800
// by 600 and a frame of 16 by 39, a proposed width of 1016 leaves 1000, which asks for 750 and so
// a height of 789.
void MainWindow::KeepAspectRatio(WPARAM edge, RECT& proposed) const {
  const double aspect = static_cast<double>(EditorSize().width) / std::max(EditorSize().height, 1);
  const ui::PixelSize frame = FrameSize(), whole = SizeOf(proposed);
  const long fittingHeight = std::lround((whole.width - frame.width) / aspect) + frame.height;
  // Only the height follows the mouse here, so the width is derived from it. At the upper corners
  // the top edge moves, which leaves the bottom one in place; otherwise the bottom edge gives way.
  if (edge == WMSZ_TOP || edge == WMSZ_BOTTOM) {
    proposed.right = proposed.left + std::lround((whole.height - frame.height) * aspect) + frame.width;
  } else if (edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) {
    proposed.top = proposed.bottom - fittingHeight;
  } else {
    proposed.bottom = proposed.top + fittingHeight;
  }
}

// The editor's own smallest and largest sizes on this monitor, with the frame around them: a window dragged past
// them would hold an editor that cannot follow, and snap back at the end of the drag.
void MainWindow::LimitTracking(MINMAXINFO& limits) const {
  const ui::PixelSize frame = FrameSize();
  const auto window = [&](ui::PixelSize editor) {
    return POINT{static_cast<LONG>(editor.width + frame.width), static_cast<LONG>(editor.height + frame.height)};
  };
  limits.ptMinTrackSize = window(editor_->ConstrainResize({1, 1}));
  limits.ptMaxTrackSize = window(editor_->ConstrainResize(kHugeSize));
}

// Beside and below the editor, while the window is maximised or being dragged larger.
void MainWindow::PaintBars(HDC context) const {
  const ui::PixelSize client = ClientSize(), editor = EditorSize();
  // The two never overlap: with a client area of 1920 by 1000 and an editor of 1600 by 900, the
  // first covers 320 by 1000 on the right and the second 1600 by 100 below. An editor that fills
  // the window leaves both empty.
  const RECT bars[] = {{editor.width, 0, client.width, client.height},
                       {0, editor.height, std::min(editor.width, client.width), client.height}};
  for (const RECT& bar : bars)
    if (!IsRectEmpty(&bar)) FillRect(context, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void MainWindow::OnDpiChanged(const RECT& suggested) {
  {
    // One step for place and size: resizing in place could push the window back to the monitor that it came from.
    const ScopedValue fitting(fitting_, true);
    // Comes before the sizes are read, so that the window is measured around the editor as it is
    // at the new scale.
    editor_->GetWindow().SetScreenScale(platform::GetWindowScale(window_));
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, EditorSize().width + FrameSize().width,
                 EditorSize().height + FrameSize().height, 0);
  }
  // The frame has taken its new thickness only now.
  FitWindowToEditor();
}

}  // namespace app
