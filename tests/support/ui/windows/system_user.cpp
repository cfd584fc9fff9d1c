/*
 * Plays mouse and keyboard through the system's own input calls, so that events reach whichever
 * window is under the pointer or has the focus. The umlaut is the exception: it is posted to the
 * focused window as a character.
 */
#include "support/ui/system_user.h"

#include <windows.h>

#include <cctype>

namespace test {

void MovePointer(int x, int y) { SetCursorPos(x, y); }

void MovePointerBy(int dx, int dy) {
  POINT pointer{};
  GetCursorPos(&pointer);
  // Set as an absolute place, since relative mouse input is subject to the system's pointer
  // acceleration.
  SetCursorPos(pointer.x + dx, pointer.y + dy);
}

void SetLeftButton(bool down) { mouse_event(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP, 0, 0, 0, 0); }

void SetRightButton(bool down) { mouse_event(down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0); }

void DoubleClickLeft() {
  constexpr DWORD kGapMs = 60;
  for (int click = 0; click < 2; ++click) {
    if (click > 0) Sleep(kGapMs);
    SetLeftButton(true);
    SetLeftButton(false);
  }
}

void ClickOrEscapeThenDoubleClick(int x, int y, bool escape, int toX, int toY) {
  MovePointer(x, y);
  if (escape) {
    TapKey('\x1b');
  } else {
    SetLeftButton(true);
    SetLeftButton(false);
  }
  MovePointer(toX, toY);
  DoubleClickLeft();
}

void TurnWheelUp() { mouse_event(MOUSEEVENTF_WHEEL, 0, 0, WHEEL_DELTA, 0); }

void TapKey(char key, bool ctrl) {
  const auto send = [](int code, DWORD flags) { keybd_event(code, MapVirtualKeyW(code, MAPVK_VK_TO_VSC), flags, 0); };
  if (ctrl) send(VK_CONTROL, 0);
  // Key codes of letters are the capitals' character codes, so 'a' is sent as 0x41; Enter, Escape
  // and Space have their characters' codes, which toupper leaves alone.
  send(std::toupper(key), 0);
  send(std::toupper(key), KEYEVENTF_KEYUP);
  if (ctrl) send(VK_CONTROL, KEYEVENTF_KEYUP);
}

void SetKey(char key, bool down) {
  const int code = std::toupper(key);
  keybd_event(code, MapVirtualKeyW(code, MAPVK_VK_TO_VSC), down ? 0 : KEYEVENTF_KEYUP, 0);
}

void ReleaseThenPress(char released, char pressed) {
  SetKey(released, false);
  SetKey(pressed, true);
}

// The system repeats a held key as further presses with no release between them.
void HoldKey(char key) {
  // 20 presses, 40 ms apart, hold the key for about 800 ms.
  constexpr int kPresses = 20;
  constexpr DWORD kIntervalMs = 40;
  for (int i = 0; i < kPresses; ++i) {
    SetKey(key, true);
    Sleep(kIntervalMs);
  }
  SetKey(key, false);
}

void TypeUmlautA() {
  GUITHREADINFO info{.cbSize = sizeof info};
  // Thread 0 stands for the foreground thread.
  GetGUIThreadInfo(0, &info);
  // Needs no keyboard layout that has the letter.
  PostMessageW(info.hwndFocus, WM_CHAR, L'\u00E4', 0);
}

// Wine's ntdll exports this function; that of Windows does not.
bool ScreenShowsEmbeddedWindows() { return !GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"); }

}  // namespace test
