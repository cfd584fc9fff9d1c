/*
 * Runs the outer X11 window on a display connection of its own and tells its listener of new
 * sizes, keys and the wish to close. Adopt comes first, since the size limits and the window's
 * height count the bar. After that sizes travel two ways: FitContent asks the server for one, and
 * Poll reports those that come back different. Both go through size_, which leaves out the bar, so
 * that a size asked for here is not reported as news.
 */
#include "app/linux/frame_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/product.h"
#include "platform/linux/icon_words.h"
#include "platform/native_window.h"

namespace app {
namespace {

// Xlib hands over 32-bit items as an array of longs, whatever the size of a long. A property that
// is missing or has another format gives an empty list; one beyond 64 items is cut there.
std::vector<unsigned long> ReadWords(Display* display, Window window, Atom property) {
  constexpr long kMostWords = 64;
  Atom type;
  int format;
  unsigned long count = 0, left;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, window, property, 0, kMostWords, False, AnyPropertyType, &type, &format, &count, &left,
                     &data);
  const auto* first = reinterpret_cast<unsigned long*>(data);
  std::vector<unsigned long> words(first, first + (data && format == 32 ? count : 0));
  XFree(data);
  return words;
}

ui::KeyEvent ToKeyEvent(XKeyEvent& event) {
  const auto held = [&](unsigned mask) { return (event.state & mask) != 0; };
  // Index 0 is the key's symbol without Shift: Shift+S arrives as 's' with shift set, as the
  // command table spells it.
  return {ui::Key(XLookupKeysym(&event, 0)),
          {.shift = held(ShiftMask), .ctrl = held(ControlMask), .alt = held(Mod1Mask)}};
}

}  // namespace

std::unique_ptr<FrameWindow> FrameWindow::Open(const char* title, Listener listener) {
  Display* display = XOpenDisplay(nullptr);
  return display ? std::make_unique<FrameWindow>(display, title, std::move(listener)) : nullptr;
}

FrameWindow::FrameWindow(Display* display, const char* title, Listener listener)
    : display_(display), listener_(std::move(listener)) {
  const unsigned long black = BlackPixel(display_, DefaultScreen(display_));
  // X refuses a size of zero, so the window starts at one pixel; FitContent gives it its real
  // size.
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, black, black);
  XSelectInput(display_, window_, StructureNotifyMask | KeyPressMask | FocusChangeMask);
  XStoreName(display_, window_, title);
  std::string name = product::kName;
  XClassHint kind = {name.data(), name.data()};
  XSetClassHint(display_, window_, &kind);
  XWMHints hints = {.flags = InputHint, .input = True};
  XSetWMHints(display_, window_, &hints);
  // Without this protocol a window manager would typically cut the connection instead of sending a
  // message that Poll can pass on.
  Atom close = Intern("WM_DELETE_WINDOW");
  XSetWMProtocols(display_, window_, &close, 1);
  if (const std::vector<unsigned long> icon = platform::ProductIconWords(); !icon.empty())
    XChangeProperty(display_, window_, Intern("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
  // Its children are made on other connections.
  XSync(display_, False);
}

// Closing the connection also destroys the window, and with it any child still inside.
FrameWindow::~FrameWindow() { XCloseDisplay(display_); }

unsigned long FrameWindow::Intern(const char* name) const { return XInternAtom(display_, name, False); }

void FrameWindow::Adopt(uintptr_t bar, int barHeight, uintptr_t content) {
  bar_ = bar;
  barHeight_ = barHeight;
  content_ = content;
  XMoveWindow(display_, bar_, 0, 0);
  XMoveWindow(display_, content_, 0, barHeight_);
  // Event masks are kept per connection, so this leaves what the bar's own connection listens for
  // as it is.
  XSelectInput(display_, bar_, FocusChangeMask);
  ForwardDrops();
}

// Many programs look no further than the top-level window for a place to drop on.
void FrameWindow::ForwardDrops() {
  // Copied once, at adoption: the content must have set these properties by then.
  const std::pair<const char*, Atom> properties[] = {{"XdndAware", XA_ATOM}, {"XdndProxy", XA_WINDOW}};
  for (const auto& [name, type] : properties) {
    const std::vector<unsigned long> words = ReadWords(display_, content_, Intern(name));
    if (words.empty()) return;
    XChangeProperty(display_, window_, Intern(name), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(words.data()), 1);
  }
}

// The two ratios leave a pixel of slack on either side: for a largest size of 1600 x 900 they run
// from 1600/901 to 1601/900. Without it, rounding to whole pixels could make a good size break the
// ratio.
void FrameWindow::SetContentLimits(ui::PixelSize smallest, ui::PixelSize largest) {
  // No largest size is named, as window managers would then refuse to maximise. The base size is left out of the ratio.
  XSizeHints hints = {.flags = PMinSize | PAspect | PBaseSize,
                      .min_width = smallest.width,
                      .min_height = smallest.height + barHeight_,
                      .min_aspect = {largest.width, largest.height + 1},
                      .max_aspect = {largest.width + 1, largest.height},
                      .base_height = barHeight_};
  XSetWMNormalHints(display_, window_, &hints);
}

ui::PixelSize FrameWindow::FitContent(ui::PixelSize size) {
  if (size == size_ || IsMaximised()) return size_;
  // Noted before the server answers, so that the matching ConfigureNotify is no change to Poll and
  // onResize is not called for it.
  size_ = size;
  XResizeWindow(display_, window_, size.width, size.height + barHeight_);
  XSync(display_, False);
  return size_;
}

bool FrameWindow::IsMaximised() const {
  return std::ranges::any_of(ReadWords(display_, window_, Intern("_NET_WM_STATE")), [this](Atom state) {
    return state == Intern("_NET_WM_STATE_MAXIMIZED_HORZ") || state == Intern("_NET_WM_STATE_FULLSCREEN");
  });
}

void FrameWindow::Show() {
  const Screen* screen = DefaultScreenOfDisplay(display_);
  // Never above or left of the screen: with 1080 pixels of height, a content of 1040 and a bar of
  // 60, the sum gives -10 and the window goes to 0.
  XMoveWindow(display_, window_, std::max(0, (WidthOfScreen(screen) - size_.width) / 2),
              std::max(0, (HeightOfScreen(screen) - size_.height - barHeight_) / 2));
  XMapRaised(display_, window_);
  XFlush(display_);
}

void FrameWindow::Poll() {
  // Of several changes of size only the last still holds.
  ui::PixelSize size = size_;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    // The event has the whole window's height: 726 with a bar of 26 is a content of 700.
    if (event.type == ConfigureNotify) size = {event.xconfigure.width, event.xconfigure.height - barHeight_};
    HandleEvent(event);
  }
  // The new size is stored before the call, so that a listener asking for ContentSize already gets
  // it.
  if (std::exchange(size_, size) != size) listener_.onResize(size);
}

void FrameWindow::HandleEvent(XEvent& event) {
  if (event.type == KeyPress) listener_.onKey(ToKeyEvent(event.xkey));
  if (event.type == FocusIn) FocusContent();
  if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == Intern("WM_DELETE_WINDOW"))
    listener_.onClose();
}

void FrameWindow::FocusContent() {
  Window focus = None;
  int revert;
  XGetInputFocus(display_, &focus, &revert);
  // FocusIn also comes when the focus passes through to a child. Only focus resting on the frame
  // or the bar is moved on; elsewhere it is left alone.
  if (focus != window_ && focus != bar_) return;
  // The server answers with an error if the content is not viewable at that moment, and Xlib's
  // default handler would end the process.
  const platform::WindowErrorTrap trap(display_);
  XSetInputFocus(display_, content_, RevertToParent, CurrentTime);
}

}  // namespace app
