#include "platform/native_window.h"

#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <bit>
#include <utility>

#include "platform/linux/window_place.h"
#include "platform/linux/xdnd.h"

namespace platform {
namespace {

constexpr const char* kClipboard = "CLIPBOARD";
constexpr const char* kTextType = "UTF8_STRING";

Cursor MakeCursor(Display* display, Window window, PointerShape shape) {
  constexpr unsigned kGlyphs[] = {
      XC_left_ptr, XC_xterm, XC_crosshair, XC_hand2, XC_sb_h_double_arrow, XC_sb_v_double_arrow, XC_bottom_right_corner,
      XC_fleur};
  if (shape != PointerShape::Hidden) return XCreateFontCursor(display, kGlyphs[static_cast<int>(shape)]);
  const char noBits = 0;
  const Pixmap blank = XCreateBitmapFromData(display, window, &noBits, 1, 1);
  XColor black{};
  const Cursor cursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display, blank);
  return cursor;
}

uint32_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

// The clipboard and both directions of drag and drop.
struct DataExchange {
  DataExchange(std::unique_ptr<X11Link> openLink, Window window, const NativeWindow::Listener& listener)
      : link(std::move(openLink)),
        drops(*link, window, listener.onDrop),
        drag(*link),
        onKeyboardLost(listener.onKeyboardLost) {
    // The toolkit that draws the window does not pass its focus changes on.
    XSelectInput(link->GetDisplay(), window, FocusChangeMask);
  }

  void Poll() {
    Display* display = link->GetDisplay();
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      drops.Handle(event);
      drag.Handle(event);
      HandleClipboard(event);
      if (event.type == FocusOut && event.xfocus.detail != NotifyInferior && onKeyboardLost) onKeyboardLost();
    }
    drag.Poll();
    XFlush(display);
  }

  void HandleClipboard(const XEvent& event) {
    if (event.type == SelectionRequest && event.xselectionrequest.selection == link->Intern(kClipboard))
      link->ServeSelection(event.xselectionrequest, kTextType, copiedText);
    if (event.type != SelectionNotify || event.xselection.selection != link->Intern(kClipboard)) return;
    const std::string text = link->TakeSelection(event.xselection);
    if (const auto done = std::exchange(onPasted, nullptr); done && !text.empty()) done(text);
  }

  std::unique_ptr<X11Link> link;
  XdndTarget drops;
  XdndSource drag;
  std::string copiedText;
  std::function<void(std::string)> onPasted;
  std::function<void()> onKeyboardLost;
};

class X11Window final : public NativeWindow {
 public:
  X11Window(const WindowHandles& handles, const Listener& listener)
      : display_(static_cast<Display*>(handles.display)), window_(handles.window), parent_(handles.parent) {
    XSync(display_, False);  // the other connection must find the window
    if (auto link = X11Link::Open(DisplayString(display_))) {
      exchange_.emplace(std::move(link), window_, listener);
      XSync(exchange_->link->GetDisplay(), False);
    }
  }

  void Poll() override {
    if (!exchange_) return;
    const bool wasDragging = exchange_->drag.IsDragging();
    exchange_->Poll();
    if (wasDragging && !exchange_->drag.IsDragging()) SetCursor(cursor_);
  }

  void SetCursor(PointerShape shape) override {
    const WindowErrorTrap trap;
    cursor_ = shape;
    const bool dragging = exchange_ && exchange_->drag.IsDragging();
    const Cursor cursor = MakeCursor(display_, window_, dragging ? PointerShape::Hand : shape);
    XDefineCursor(display_, window_, cursor);
    XFreeCursor(display_, cursor);
  }

  void WarpPointer(int x, int y) override {
    XWarpPointer(display_, None, window_, 0, 0, 0, 0, x, y);
    XFlush(display_);
  }

  std::optional<uint32_t> ScreenPixel(int x, int y) override {
    const WindowErrorTrap trap;
    const Window root = DefaultRootWindow(display_);
    Window child = None;
    if (!XTranslateCoordinates(display_, window_, root, x, y, &x, &y, &child)) return std::nullopt;
    XImage* image = XGetImage(display_, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const uint32_t rgb = Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
                         Channel(pixel, image->blue_mask);
    XDestroyImage(image);
    return rgb;
  }

  std::optional<float> ScreenScale() const override { return std::nullopt; }
  std::optional<int> DoubleClickMs() const override { return std::nullopt; }

  std::optional<WindowPlace> Place() const override {
    const WindowErrorTrap trap;
    return FindWindowPlace(display_, window_);
  }

  void MoveFrame(int left, int top) override {
    const WindowErrorTrap trap;
    MoveFrameOf(display_, window_, left, top);
    XSync(display_, False);
  }

  void TakeKeyboardFocus() override {
    // Fails while the window is not viewable, which cannot be ruled out beforehand.
    const WindowErrorTrap trap;
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  // The server sends keys straight to the window that has the focus.
  void CaptureKeyboard(bool) override {}

  void ForwardKey(const NativeKey& key) override {
    if (parent_ == None) return;
    const unsigned state = (key.shift ? ShiftMask : 0) | (key.ctrl ? ControlMask : 0) | (key.alt ? Mod1Mask : 0);
    XEvent event{};
    event.xkey = {.type = key.down ? KeyPress : KeyRelease,
                  .window = parent_,
                  .root = DefaultRootWindow(display_),
                  .state = state,
                  .keycode = key.code,
                  .same_screen = True};
    XSendEvent(display_, parent_, True, key.down ? KeyPressMask : KeyReleaseMask, &event);
  }

  void SetClipboardText(const std::string& text) override {
    if (!exchange_) return;
    const WindowErrorTrap trap;
    const X11Link& link = *exchange_->link;
    exchange_->copiedText = text;
    XSetSelectionOwner(link.GetDisplay(), link.Intern(kClipboard), link.Mailbox(), CurrentTime);
    XSync(link.GetDisplay(), False);
  }

  void RequestClipboardText(std::function<void(std::string)> done) override {
    if (!exchange_) return;
    const WindowErrorTrap trap;
    exchange_->onPasted = std::move(done);
    exchange_->link->RequestSelection(kClipboard, kTextType, CurrentTime);
  }

  void DragFileOut(const std::string& path) override {
    if (!exchange_) return;
    const WindowErrorTrap trap;
    exchange_->drag.Start(path);
    SetCursor(cursor_);
  }

 private:
  Display* display_;
  Window window_, parent_;
  PointerShape cursor_ = PointerShape::Arrow;
  std::optional<DataExchange> exchange_;
};

int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::unique_ptr<NativeWindow> NativeWindow::Attach(const WindowHandles& handles, Listener listener) {
  return std::make_unique<X11Window>(handles, listener);
}

WindowErrorTrap::WindowErrorTrap() : previousHandler_(reinterpret_cast<void (*)()>(XSetErrorHandler(IgnoreError))) {}

WindowErrorTrap::~WindowErrorTrap() { XSetErrorHandler(reinterpret_cast<XErrorHandler>(previousHandler_)); }

}  // namespace platform
