/*
 * Opens a plain X11 window on a connection of its own, counts the keys pressed in it, and reads
 * back the size and pixels of what is embedded. The other methods need that connection, so the
 * constructor throws without a display.
 */
#include "support/ui/host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

#include "support/ui/window_screen.h"

namespace test {

HostWindow::HostWindow(int x, int y, int width, int height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("no display: run the test under scripts/with-display");
  display_ = display;
  handle_ = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, 0);
  XSelectInput(display, handle_, KeyPressMask);
  XMapWindow(display, handle_);
  // The server has handled the requests when this returns, so other connections can use the
  // window's handle.
  XSync(display, False);
}

// Closing the connection also makes the server destroy the window if it still exists.
HostWindow::~HostWindow() { XCloseDisplay(static_cast<Display*>(display_)); }

void HostWindow::Pump() {
  // Takes the queued key presses without waiting; other events stay in the queue.
  for (XEvent event; XCheckTypedEvent(static_cast<Display*>(display_), KeyPress, &event);) ++keyPresses_;
}

std::pair<int, int> HostWindow::ChildSize() const {
  auto* display = static_cast<Display*>(display_);
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  // Zeroed, so that with no child the size is 0 by 0.
  XWindowAttributes child = {};
  if (XQueryTree(display, handle_, &root, &parent, &children, &count) && count > 0)
    XGetWindowAttributes(display, children[0], &child);
  XFree(children);
  return {child.width, child.height};
}

uint32_t HostWindow::ColorAt(int x, int y) const {
  auto* display = static_cast<Display*>(display_);
  // The root's pixels, as the embedded window may have a visual of its own.
  int rootX = 0, rootY = 0;
  Window child;
  XTranslateCoordinates(display, handle_, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
  XImage* image = XGetImage(display, DefaultRootWindow(display), rootX, rootY, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const auto pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return pixel;
}

std::vector<uint32_t> HostWindow::ColorsIn(int x, int y, int width, int height) const {
  return ScreenPixels(handle_, x, y, width, height);
}

void HostWindow::Resize(int width, int height) {
  XResizeWindow(static_cast<Display*>(display_), handle_, width, height);
  XSync(static_cast<Display*>(display_), False);
}

void HostWindow::Destroy() {
  // The server destroys subwindows along with their parent; the connection stays open for the
  // destructor.
  XDestroyWindow(static_cast<Display*>(display_), handle_);
  XSync(static_cast<Display*>(display_), False);
}

}  // namespace test
