/*
 * Drives the real pointer and keyboard by running xdotool, and plays the host with a plain Xlib
 * window. Each input call blocks until its command exits, and throws if that fails. HostWindow has
 * its own display connection, on which Pump counts key presses.
 */
#include "../system_user.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <stdexcept>

namespace test {
namespace {

void Xdotool(const std::string& arguments) {
  if (std::system(("LC_ALL=C.UTF-8 xdotool " + arguments).c_str()) != 0) throw std::runtime_error("xdotool failed");
}

}  // namespace

void MovePointer(int x, int y) { Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)); }

void MovePointerBy(int dx, int dy) {
  // The -- ends the options, so that an offset such as -50 isn't read as one.
  Xdotool("mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
}

void SetLeftButton(bool down) { Xdotool(down ? "mousedown 1" : "mouseup 1"); }

void TurnWheelUp() { Xdotool("click 4"); }

void TapKey(char key, bool ctrl) {
  Xdotool(std::string(ctrl ? "key ctrl+" : "key ") + (key == '\r' ? "Return" : std::string(1, key)));
}

// The key is mapped only for the moment, so it is held long enough to be looked up.
void TypeUmlautA() { Xdotool("key --delay 400 adiaeresis"); }

bool ScreenShowsEmbeddedWindows() { return true; }

HostWindow::HostWindow(int x, int y, int width, int height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("no display: run the test under xvfb-run -a");
  display_ = display;
  handle_ = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, 0);
  XSelectInput(display, handle_, KeyPressMask);
  XMapWindow(display, handle_);
  // Waits until the server has handled the requests, so that other connections can use the handle.
  XSync(display, False);
}

// Closing the connection also destroys the window if it still exists, so this works after Destroy
// too.
HostWindow::~HostWindow() { XCloseDisplay(static_cast<Display*>(display_)); }

void HostWindow::Pump() {
  // XCheckTypedEvent doesn't block: the loop ends once no KeyPress is queued.
  for (XEvent event; XCheckTypedEvent(static_cast<Display*>(display_), KeyPress, &event);) ++keyPresses_;
}

void HostWindow::Destroy() {
  XDestroyWindow(static_cast<Display*>(display_), handle_);
  XSync(static_cast<Display*>(display_), False);
}

}  // namespace test
