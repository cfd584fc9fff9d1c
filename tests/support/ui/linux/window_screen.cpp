/*
 * Looks at and disturbs a window from outside, as another client of the X server does. Each public
 * function opens a connection for that one call, and closing it waits for the server. Reading
 * pixels and laying a cover work on the root window, so the window's place is translated to root
 * coordinates first.
 */
#include "support/ui/window_screen.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace test {
namespace {

struct Connection {
  Connection() : display(XOpenDisplay(nullptr)) {
    if (!display) throw std::runtime_error("no display: run the test under scripts/with-display");
  }
  ~Connection() {
    // Waits until the server has handled the requests of this connection, so they are not still
    // queued when the caller goes on.
    XSync(display, False);
    XCloseDisplay(display);
  }
  Display* display;
};

// Where the window's top left lies on the screen.
std::pair<int, int> RootPlace(Display* display, uintptr_t window) {
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return {x, y};
}

}  // namespace

std::vector<uint32_t> ScreenPixels(uintptr_t window, int x, int y, int width, int height) {
  const Connection connection;
  Display* display = connection.display;
  // The root's pixels, as the window may have a visual of its own.
  const auto [left, top] = RootPlace(display, window);
  // The rectangle must lie wholly on the screen: otherwise the server answers with a BadMatch
  // error.
  XImage* image = XGetImage(display, DefaultRootWindow(display), left + x, top + y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  std::vector<uint32_t> colors;
  if (!image) return colors;
  // Row by row, so in a rectangle 10 wide the pixel at column 3 of row 2 is element 23.
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      colors.push_back(static_cast<uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
  XDestroyImage(image);
  return colors;
}

void PaintOverWindow(uintptr_t window, int x, int y, int width, int height, uint32_t rgb) {
  const Connection connection;
  GC gc = XCreateGC(connection.display, window, 0, nullptr);
  // The number is used as a raw pixel value, so it is 0xRRGGBB only on a visual with eight bits a
  // channel in that order.
  XSetForeground(connection.display, gc, rgb);
  XFillRectangle(connection.display, window, gc, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFreeGC(connection.display, gc);
}

void CoverAndUncover(uintptr_t window) {
  const Connection connection;
  Display* display = connection.display;
  XWindowAttributes attributes = {};
  XGetWindowAttributes(display, window, &attributes);
  const auto [x, y] = RootPlace(display, window);
  XSetWindowAttributes cover = {};
  // Keeps the window manager from placing or framing the cover, which then lies exactly over the
  // window.
  cover.override_redirect = True;
  cover.background_pixel = 0xFF00FF;
  const Window over = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(attributes.width),
                                    static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput,
                                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
  XMapRaised(display, over);
  // The server has mapped the cover before the request to destroy it goes out.
  XSync(display, False);
  XDestroyWindow(display, over);
}

void SetWindowShown(uintptr_t window, bool shown) {
  const Connection connection;
  if (shown)
    XMapWindow(connection.display, window);
  else
    XUnmapWindow(connection.display, window);
}

void ResizeWindow(uintptr_t window, int width, int height) {
  const Connection connection;
  XResizeWindow(connection.display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

bool ScreenTakesPartsOfPictures() {
  const Connection connection;
  const char* extensions = glXQueryExtensionsString(connection.display, DefaultScreen(connection.display));
  // The added spaces make this match a whole name, also at either end of the list, and not the
  // start of a longer one.
  return extensions && std::strstr((" " + std::string(extensions) + " ").c_str(), " GLX_MESA_copy_sub_buffer ");
}

}  // namespace test
