/*
 * Reads and disturbs a window from outside through its handle. Positions count from the top left
 * of the client area, without frame and title, and are translated to the screen where pixels are
 * read or a cover is laid. Painting goes straight to the window's device context, so the window
 * gets no message to paint.
 */
#include "support/ui/window_screen.h"

#include <windows.h>

namespace test {
namespace {

HWND Of(uintptr_t window) { return reinterpret_cast<HWND>(window); }

POINT ScreenPlace(uintptr_t window) {
  POINT origin = {0, 0};
  ClientToScreen(Of(window), &origin);
  return origin;
}

}  // namespace

std::vector<uint32_t> ScreenPixels(uintptr_t window, int x, int y, int width, int height) {
  POINT origin = ScreenPlace(window);
  origin.x += x;
  origin.y += y;
  HDC screen = GetDC(nullptr);
  HDC copy = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ before = SelectObject(copy, bitmap);
  // Copies from the screen and not from the window, so whatever lies on top is in the picture.
  BitBlt(copy, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context.
  SelectObject(copy, before);
  // Top row first, four bytes a pixel: blue, green, red and one unused.
  BITMAPINFO format = {.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                                     .biWidth = width,
                                     .biHeight = -height,
                                     .biPlanes = 1,
                                     .biBitCount = 32,
                                     .biCompression = BI_RGB}};
  std::vector<uint32_t> colors(static_cast<size_t>(width) * static_cast<size_t>(height));
  // An empty result tells the caller that the pixels could not be read.
  if (!GetDIBits(copy, bitmap, 0, static_cast<UINT>(height), colors.data(), &format, DIB_RGB_COLORS)) colors.clear();
  // Read as one number, the bytes blue, green and red give 0xRRGGBB; the unused fourth is cleared.
  for (uint32_t& color : colors) color &= 0xFFFFFF;
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(nullptr, screen);
  return colors;
}

void PaintOverWindow(uintptr_t window, int x, int y, int width, int height, uint32_t rgb) {
  HDC dc = GetDC(Of(window));
  // RGB packs red into the lowest byte, so 0x112233 has to be taken apart and becomes 0x332211.
  HBRUSH brush = CreateSolidBrush(RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
  const RECT rect = {x, y, x + width, y + height};
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
  ReleaseDC(Of(window), dc);
}

void CoverAndUncover(uintptr_t window) {
  RECT client = {};
  GetClientRect(Of(window), &client);
  const POINT origin = ScreenPlace(window);
  HWND over = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP | WS_VISIBLE, origin.x,
                              origin.y, client.right, client.bottom, nullptr, nullptr, nullptr, nullptr);
  // Has the cover paint at once; otherwise it could be gone before its paint message is handled.
  UpdateWindow(over);
  DestroyWindow(over);
}

void SetWindowShown(uintptr_t window, bool shown) { ShowWindow(Of(window), shown ? SW_SHOWNOACTIVATE : SW_HIDE); }

void ResizeWindow(uintptr_t window, int width, int height) {
  RECT outer = {}, client = {};
  GetWindowRect(Of(window), &outer);
  GetClientRect(Of(window), &client);
  // The system wants the outer size, so the frame is added. With 816 by 639 outside and 800 by 600
  // inside, 1024 by 768 asks for 1040 by 807.
  SetWindowPos(Of(window), nullptr, 0, 0, width + (outer.right - outer.left) - client.right,
               height + (outer.bottom - outer.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// WGL offers no copy of part of a window's picture for the contexts in use.
bool ScreenTakesPartsOfPictures() { return false; }

}  // namespace test
