/*
 * Stands in for a host program: a bare popup window in which a view can live as a child. The
 * window carries a pointer back to its object as a property, which the message loop uses to credit
 * key presses to the right host. The pointer holds from construction until Destroy, so the object
 * must stay where it is.
 */
#include "support/ui/host_window.h"

#include <windows.h>

#include "support/ui/window_screen.h"

namespace test {
namespace {

constexpr wchar_t kHostProperty[] = L"TestHostWindow";

}  // namespace

HostWindow::HostWindow(int x, int y, int width, int height) {
  // For a second host this registration fails, as the class name is taken, and the class
  // registered first serves it too.
  const WNDCLASSW type{.lpfnWndProc = DefWindowProcW, .lpszClassName = L"TestHost"};
  RegisterClassW(&type);
  handle_ =
      reinterpret_cast<uintptr_t>(CreateWindowExW(0, type.lpszClassName, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                                  x, y, width, height, nullptr, nullptr, nullptr, nullptr));
  SetPropW(reinterpret_cast<HWND>(handle_), kHostProperty, this);
}

HostWindow::~HostWindow() { Destroy(); }

void HostWindow::Pump() {
  for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
    // The thread has one queue for all its windows, so a key that a view hands on to its host may come out of another
    // host's loop: it counts for the host that it was posted to.
    if (auto* host =
            message.message == WM_KEYDOWN ? static_cast<HostWindow*>(GetPropW(message.hwnd, kHostProperty)) : nullptr)
      ++host->keyPresses_;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::pair<int, int> HostWindow::ChildSize() const {
  RECT child = {};
  // With no child the call fails and the size stays 0 by 0.
  GetClientRect(GetWindow(reinterpret_cast<HWND>(handle_), GW_CHILD), &child);
  return {child.right, child.bottom};
}

uint32_t HostWindow::ColorAt(int x, int y) const {
  const auto window = reinterpret_cast<HWND>(handle_);
  HDC screen = GetDC(nullptr);
  POINT point = {x, y};
  ClientToScreen(window, &point);
  const COLORREF color = GetPixel(screen, point.x, point.y);
  ReleaseDC(nullptr, screen);
  // The system's colours have red in the lowest byte, so 0x0000FF becomes 0xFF0000. A point off
  // the screen gives 0, the same as black.
  return color == CLR_INVALID ? 0 : (GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color));
}

std::vector<uint32_t> HostWindow::ColorsIn(int x, int y, int width, int height) const {
  return ScreenPixels(handle_, x, y, width, height);
}

void HostWindow::Resize(int width, int height) {
  SetWindowPos(reinterpret_cast<HWND>(handle_), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void HostWindow::Destroy() {
  // The property goes while the handle is still valid; destroying the window then takes its
  // children along.
  RemovePropW(reinterpret_cast<HWND>(handle_), kHostProperty);
  DestroyWindow(reinterpret_cast<HWND>(handle_));
}

}  // namespace test
