/*
 * Measures a window together with the captioned frame around it, and moves that frame. Both jobs
 * find the frame through `CaptionedAncestor`; without one, the place keeps its default frame
 * fields and the move falls to the top-level window.
 */
#include "platform/windows/window_place.h"

namespace platform {
namespace {

ScreenRect ToScreenRect(const RECT& rect) {
  return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right - rect.left),
          static_cast<int>(rect.bottom - rect.top)};
}

}  // namespace

HWND CaptionedAncestor(HWND window) {
  const HWND desktop = GetDesktopWindow();
  // WS_CAPTION consists of two bits, one of which is WS_BORDER, so the whole mask is compared: a
  // window with just a border does not count. The walk ends at the desktop, the parent of
  // top-level windows.
  for (HWND current = window; current && current != desktop; current = GetAncestor(current, GA_PARENT))
    if ((GetWindowLongPtrW(current, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) return current;
  return nullptr;
}

std::optional<WindowPlace> FindWindowPlace(HWND window) {
  RECT client = {};
  MONITORINFO monitor = {.cbSize = sizeof monitor};
  const HMONITOR nearest = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  if (!GetClientRect(window, &client) || !nearest || !GetMonitorInfoW(nearest, &monitor)) return std::nullopt;
  // A client rectangle starts at 0, 0, so its right and bottom are the size.
  WindowPlace place = {.width = static_cast<int>(client.right),
                       .height = static_cast<int>(client.bottom),
                       .workArea = ToScreenRect(monitor.rcWork)};
  if (const HWND frame = CaptionedAncestor(window)) {
    RECT outer = {};
    if (GetWindowRect(frame, &outer)) place.frame = ToScreenRect(outer);
    place.frameMaximised = IsZoomed(frame);
    place.frameMinimised = IsIconic(frame);
  }
  return place;
}

void MoveFrameOf(HWND window, int left, int top) {
  const HWND frame = CaptionedAncestor(window);
  SetWindowPos(frame ? frame : GetAncestor(window, GA_ROOT), nullptr, left, top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace platform
