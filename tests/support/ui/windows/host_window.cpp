#include "support/ui/host_window.h"

#include <windows.h>

namespace test {
namespace {

constexpr wchar_t kHostProperty[] = L"TestHostWindow";

}  // namespace

HostWindow::HostWindow(int x, int y, int width, int height) {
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

std::vector<uint32_t> HostWindow::ColorsIn(int x, int y, int width, int height) const {
  POINT origin = {x, y};
  ClientToScreen(reinterpret_cast<HWND>(handle_), &origin);
  HDC screen = GetDC(nullptr);
  HDC copy = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ before = SelectObject(copy, bitmap);
  BitBlt(copy, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
  SelectObject(copy, before);
  // Top row first, four bytes a pixel: blue, green, red and one unused.
  BITMAPINFO format = {.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                                     .biWidth = width,
                                     .biHeight = -height,
                                     .biPlanes = 1,
                                     .biBitCount = 32,
                                     .biCompression = BI_RGB}};
  std::vector<uint32_t> colors(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (!GetDIBits(copy, bitmap, 0, static_cast<UINT>(height), colors.data(), &format, DIB_RGB_COLORS)) colors.clear();
  for (uint32_t& color : colors) color &= 0xFFFFFF;
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(nullptr, screen);
  return colors;
}

void HostWindow::Resize(int width, int height) {
  SetWindowPos(reinterpret_cast<HWND>(handle_), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void HostWindow::Destroy() {
  RemovePropW(reinterpret_cast<HWND>(handle_), kHostProperty);
  DestroyWindow(reinterpret_cast<HWND>(handle_));
}

}  // namespace test
