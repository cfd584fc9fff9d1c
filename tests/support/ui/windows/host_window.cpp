#include "support/ui/host_window.h"

#include <windows.h>

namespace test {

HostWindow::HostWindow(int x, int y, int width, int height) {
  const WNDCLASSW type{.lpfnWndProc = DefWindowProcW, .lpszClassName = L"TestHost"};
  RegisterClassW(&type);
  handle_ =
      reinterpret_cast<uintptr_t>(CreateWindowExW(0, type.lpszClassName, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                                  x, y, width, height, nullptr, nullptr, nullptr, nullptr));
}

HostWindow::~HostWindow() { Destroy(); }

void HostWindow::Pump() {
  for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
    keyPresses_ += message.message == WM_KEYDOWN && reinterpret_cast<uintptr_t>(message.hwnd) == handle_;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::pair<int, int> HostWindow::ChildSize() const {
  RECT child = {};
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
  return color == CLR_INVALID ? 0 : (GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color));
}

void HostWindow::Resize(int width, int height) {
  SetWindowPos(reinterpret_cast<HWND>(handle_), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void HostWindow::Destroy() { DestroyWindow(reinterpret_cast<HWND>(handle_)); }

}  // namespace test
