#include "support/ui/host_window.h"

#include <X11/Xlib.h>

#include <stdexcept>

namespace test {

HostWindow::HostWindow(int x, int y, int width, int height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("no display: run the test under xvfb-run -a");
  display_ = display;
  handle_ = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, 0);
  XSelectInput(display, handle_, KeyPressMask);
  XMapWindow(display, handle_);
  XSync(display, False);
}

HostWindow::~HostWindow() { XCloseDisplay(static_cast<Display*>(display_)); }

void HostWindow::Pump() {
  for (XEvent event; XCheckTypedEvent(static_cast<Display*>(display_), KeyPress, &event);) ++keyPresses_;
}

std::pair<int, int> HostWindow::ChildSize() const {
  auto* display = static_cast<Display*>(display_);
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  XWindowAttributes child = {};
  if (XQueryTree(display, handle_, &root, &parent, &children, &count) && count > 0)
    XGetWindowAttributes(display, children[0], &child);
  XFree(children);
  return {child.width, child.height};
}

void HostWindow::Destroy() {
  XDestroyWindow(static_cast<Display*>(display_), handle_);
  XSync(static_cast<Display*>(display_), False);
}

}  // namespace test
