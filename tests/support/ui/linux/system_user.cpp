#include "support/ui/system_user.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace test {
namespace {

void Xdotool(const std::string& arguments) {
  if (std::system(("LC_ALL=C.UTF-8 xdotool " + arguments).c_str()) != 0) throw std::runtime_error("xdotool failed");
}

}  // namespace

void MovePointer(int x, int y) { Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)); }

void MovePointerBy(int dx, int dy) {
  Xdotool("mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
}

void SetLeftButton(bool down) { Xdotool(down ? "mousedown 1" : "mouseup 1"); }

void SetRightButton(bool down) { Xdotool(down ? "mousedown 3" : "mouseup 3"); }

void DoubleClickLeft() { Xdotool("click --repeat 2 --delay 60 1"); }

void ClickOrEscapeThenDoubleClick(int x, int y, bool escape, int toX, int toY) {
  Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + (escape ? " key Escape" : " click 1") +
          " mousemove " + std::to_string(toX) + " " + std::to_string(toY) + " click --repeat 2 --delay 60 1");
}

void TurnWheelUp() { Xdotool("click 4"); }

void TapKey(char key, bool ctrl) {
  const std::string name = key == '\r'     ? "Return"
                           : key == '\x1b' ? "Escape"
                           : key == ' '    ? "space"
                                           : std::string(1, key);
  Xdotool(std::string(ctrl ? "key ctrl+" : "key ") + name);
}

void SetKey(char key, bool down) { Xdotool(std::string(down ? "keydown " : "keyup ") + key); }

void ReleaseThenPress(char released, char pressed) {
  Xdotool(std::string("keyup ") + released + " keydown " + pressed);
}

// The server repeats the key itself, as a release and a press at the same time, as it does for a person's hand. The
// server's own rate and setting come back afterwards.
void HoldKey(char key) {
  constexpr unsigned kDelayMs = 250, kIntervalMs = 40;
  constexpr auto kHeld = std::chrono::milliseconds(900);
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("no display");
  XKeyboardState before = {};
  XGetKeyboardControl(display, &before);
  unsigned delayBefore = 0, intervalBefore = 0;
  XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delayBefore, &intervalBefore);
  XAutoRepeatOn(display);
  XkbSetAutoRepeatRate(display, XkbUseCoreKbd, kDelayMs, kIntervalMs);
  XSync(display, False);
  SetKey(key, true);
  std::this_thread::sleep_for(kHeld);
  SetKey(key, false);
  XkbSetAutoRepeatRate(display, XkbUseCoreKbd, delayBefore, intervalBefore);
  if (before.global_auto_repeat == AutoRepeatModeOff) XAutoRepeatOff(display);
  XCloseDisplay(display);
}

// The key is mapped only for the moment, so it is held long enough to be looked up.
void TypeUmlautA() { Xdotool("key --delay 400 adiaeresis"); }

bool ScreenShowsEmbeddedWindows() { return true; }

}  // namespace test
