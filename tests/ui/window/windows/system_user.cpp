/*
 * Plays the part of a user through Windows' own injected input and gives tests a bare window to
 * work with. Pointer, button, wheel and key calls name no window: the system picks the target, so
 * focus and pointer position must be set beforehand. What reaches this thread's windows is handled
 * when HostWindow::Pump runs.
 */
#include "../system_user.h"

#include <windows.h>

#include <cctype>

namespace test {

void MovePointer(int x, int y) { SetCursorPos(x, y); }

void MovePointerBy(int dx, int dy) {
  POINT pointer{};
  GetCursorPos(&pointer);
  SetCursorPos(pointer.x + dx, pointer.y + dy);
}

void SetLeftButton(bool down) { mouse_event(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP, 0, 0, 0, 0); }

void TurnWheelUp() { mouse_event(MOUSEEVENTF_WHEEL, 0, 0, WHEEL_DELTA, 0); }

void TapKey(char key, bool ctrl) {
  // Virtual key codes of letters equal their capitals, so 'a' must go out as 0x41.
  const auto send = [](int code, DWORD flags) { keybd_event(code, MapVirtualKeyW(code, MAPVK_VK_TO_VSC), flags, 0); };
  if (ctrl) send(VK_CONTROL, 0);
  send(std::toupper(key), 0);
  send(std::toupper(key), KEYEVENTF_KEYUP);
  if (ctrl) send(VK_CONTROL, KEYEVENTF_KEYUP);
}

void TypeUmlautA() {
  // GetGUIThreadInfo fails unless cbSize is filled in; thread 0 means the foreground thread.
  GUITHREADINFO info{.cbSize = sizeof info};
  GetGUIThreadInfo(0, &info);
  // Posting the finished character bypasses the keyboard layout, which may have no such key.
  PostMessageW(info.hwndFocus, WM_CHAR, L'\u00E4', 0);
}

bool ScreenShowsEmbeddedWindows() { return !GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"); }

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
    // Keys that go to a child window are not counted.
    keyPresses_ += message.message == WM_KEYDOWN && reinterpret_cast<uintptr_t>(message.hwnd) == handle_;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void HostWindow::Destroy() { DestroyWindow(reinterpret_cast<HWND>(handle_)); }

}  // namespace test
