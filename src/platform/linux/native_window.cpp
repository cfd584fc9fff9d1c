/*
 * Carries out the window's platform services over X11, on two connections. The display from the
 * handles serves the pointer, focus, screen and frame; a second one, opened by the constructor and
 * owned by DataExchange, serves the clipboard and drag and drop, and its events are handled when
 * Poll is called. Requests are made under a WindowErrorTrap, because a window can vanish at any
 * moment and Xlib's default answer to an error is to end the process. The traps form one chain for
 * the whole process, behind a single error handler.
 */
#include "platform/native_window.h"

#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <bit>
#include <mutex>
#include <utility>

#include "platform/linux/window_place.h"
#include "platform/linux/xdnd.h"

namespace platform {
namespace {

constexpr const char* kClipboard = "CLIPBOARD";
constexpr const char* kTextType = "UTF8_STRING";

// The caller owns the cursor and must free it. The table is indexed by the shape's value, so its
// order must follow the enumeration, with Hidden outside the table.
Cursor MakeCursor(Display* display, Window window, PointerShape shape) {
  constexpr unsigned kGlyphs[] = {
      XC_left_ptr, XC_xterm, XC_crosshair, XC_hand2, XC_sb_h_double_arrow, XC_sb_v_double_arrow, XC_bottom_right_corner,
      XC_fleur};
  if (shape != PointerShape::Hidden) return XCreateFontCursor(display, kGlyphs[static_cast<int>(shape)]);
  // One zero bit serves as both picture and mask; a mask without set bits lets nothing be drawn.
  const char noBits = 0;
  const Pixmap blank = XCreateBitmapFromData(display, window, &noBits, 1, 1);
  XColor black{};
  const Cursor cursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display, blank);
  return cursor;
}

// Scales one colour channel to 0 to 255, whatever its width. With mask 0xF800, pixel 0x8410 gives
// 16 out of 31, which becomes 131. A zero mask must leave early, since its shift would be as wide
// as the type.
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

  // Each event is offered to all handlers, which pick out their own. The drag is polled even when
  // no event came, and the flush sends what the handlers have queued.
  void Poll() {
    Display* display = link->GetDisplay();
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      drops.Handle(event);
      drag.Handle(event);
      HandleClipboard(event);
      // NotifyInferior means that the focus went to a child of this window, so the keyboard is
      // still inside it.
      if (event.type == FocusOut && event.xfocus.detail != NotifyInferior && onKeyboardLost) onKeyboardLost();
    }
    drag.Poll();
    XFlush(display);
  }

  // Plays both sides of the clipboard: as its owner it hands out the copied text, as a requester
  // it collects the answer to an earlier paste.
  void HandleClipboard(const XEvent& event) {
    if (event.type == SelectionRequest && event.xselectionrequest.selection == link->Intern(kClipboard))
      link->ServeSelection(event.xselectionrequest, kTextType, copiedText);
    if (event.type != SelectionNotify || event.xselection.selection != link->Intern(kClipboard)) return;
    const std::string text = link->TakeSelection(event.xselection);
    // The callback is taken out before it runs, so it runs once at most and may itself ask for
    // another paste. An empty answer drops it without a call.
    if (const auto done = std::exchange(onPasted, nullptr); done && !text.empty()) done(text);
  }

  // Stands before drops and drag because both are built from it; members are destroyed in reverse,
  // so it also outlives them.
  std::unique_ptr<X11Link> link;
  XdndTarget drops;
  XdndSource drag;
  // An X selection stores no data on the server, so the text must stay here for as long as others
  // may ask for it.
  std::string copiedText;
  std::function<void(std::string)> onPasted;
  std::function<void()> onKeyboardLost;
};

class X11Window final : public NativeWindow {
 public:
  X11Window(const WindowHandles& handles, const Listener& listener)
      : display_(static_cast<Display*>(handles.display)), window_(handles.window), parent_(handles.parent) {
    const WindowErrorTrap trap(display_);
    XSync(display_, False);  // the other connection must find the window
    if (auto link = X11Link::Open(DisplayString(display_))) {
      // Traps match errors by connection, so the second one needs its own. The display stays open
      // after the move below, as exchange_ then owns the link.
      const WindowErrorTrap linkTrap(link->GetDisplay());
      exchange_.emplace(std::move(link), window_, listener);
    }
  }

  void Poll() override {
    if (!exchange_) return;
    const bool wasDragging = exchange_->drag.IsDragging();
    {
      // The drag asks after windows under the pointer, any of which may go meanwhile.
      const WindowErrorTrap trap(exchange_->link->GetDisplay());
      exchange_->Poll();
    }
    // SetCursor shows a hand during a drag; once the drag has ended, this brings back the shape
    // last asked for.
    if (wasDragging && !exchange_->drag.IsDragging()) SetCursor(cursor_);
  }

  void SetCursor(PointerShape shape) override {
    const WindowErrorTrap trap(display_);
    // Remembered even during a drag, when the hand is shown in its place.
    cursor_ = shape;
    const bool dragging = exchange_ && exchange_->drag.IsDragging();
    const Cursor cursor = MakeCursor(display_, window_, dragging ? PointerShape::Hand : shape);
    XDefineCursor(display_, window_, cursor);
    // The server keeps the cursor until the window no longer uses it, so only our name for it
    // goes.
    XFreeCursor(display_, cursor);
  }

  void WarpPointer(int x, int y) override {
    const WindowErrorTrap trap(display_);
    // No flush is needed: the trap's destructor finds an unanswered request and syncs, which also
    // sends it.
    XWarpPointer(display_, None, window_, 0, 0, 0, 0, x, y);
  }

  std::optional<bool> PointerInside() override {
    const WindowErrorTrap trap(display_);
    Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XWindowAttributes attributes{};
    // False from the query: the pointer is on another screen.
    if (!XQueryPointer(display_, window_, &root, &child, &rootX, &rootY, &x, &y, &mask)) return false;
    if (!XGetWindowAttributes(display_, window_, &attributes)) return true;
    return x >= 0 && y >= 0 && x < attributes.width && y < attributes.height;
  }

  // Reads from the root window, so another window lying over this one at that point supplies the
  // colour. The result is 0xRRGGBB.
  std::optional<uint32_t> ScreenPixel(int x, int y) override {
    const WindowErrorTrap trap(display_);
    const Window root = DefaultRootWindow(display_);
    Window child = None;
    if (!XTranslateCoordinates(display_, window_, root, x, y, &x, &y, &child)) return std::nullopt;
    // A point outside the screen makes this request fail; the trap takes the error and the null
    // image becomes an empty result.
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
    const WindowErrorTrap trap(display_);
    return FindWindowPlace(display_, window_);
  }

  void MoveFrame(int left, int top) override {
    const WindowErrorTrap trap(display_);
    MoveFrameOf(display_, window_, left, top);
  }

  void TakeKeyboardFocus() override {
    // Fails while the window is not viewable, which cannot be ruled out beforehand.
    const WindowErrorTrap trap(display_);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  }

  // The server sends keys straight to the window that has the focus.
  void CaptureKeyboard(bool) override {}

  // X repeats a held key as pairs of release and press unless a client asks otherwise.
  bool RepeatsKeysWithRelease() const override { return true; }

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
    const WindowErrorTrap trap(display_);  // the host may have destroyed its window
    // True lets the event climb to the nearest ancestor that listens for keys if the parent itself
    // does not.
    XSendEvent(display_, parent_, True, key.down ? KeyPressMask : KeyReleaseMask, &event);
  }

  void SetClipboardText(const std::string& text) override {
    if (!exchange_) return;
    const X11Link& link = *exchange_->link;
    const WindowErrorTrap trap(link.GetDisplay());
    // Stored before ownership is claimed, so that a request for the selection finds the new text.
    exchange_->copiedText = text;
    XSetSelectionOwner(link.GetDisplay(), link.Intern(kClipboard), link.Mailbox(), CurrentTime);
  }

  // Returns at once; the answer comes through a later Poll. A second request before then replaces
  // the first callback.
  void RequestClipboardText(std::function<void(std::string)> done) override {
    if (!exchange_) return;
    const WindowErrorTrap trap(exchange_->link->GetDisplay());
    exchange_->onPasted = std::move(done);
    exchange_->link->RequestSelection(kClipboard, kTextType, CurrentTime);
  }

  void DragFileOut(const std::string& path) override {
    if (!exchange_) return;
    {
      const WindowErrorTrap trap(exchange_->link->GetDisplay());
      exchange_->drag.Start(path);
    }
    SetCursor(cursor_);
  }

 private:
  Display* display_;
  Window window_, parent_;
  PointerShape cursor_ = PointerShape::Arrow;
  // Empty when the second connection could not be opened; clipboard and drag calls then do
  // nothing.
  std::optional<DataExchange> exchange_;
};

}  // namespace

// The traps alive, innermost first, and the handler that was there before the outermost. Xlib calls the handler from
// whichever thread met the error, so the chain is read under a lock; no X call is made while it is held.
struct TrapChain {
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static WindowErrorTrap*& Innermost() {
    static WindowErrorTrap* innermost = nullptr;
    return innermost;
  }
  static XErrorHandler& Before() {
    static XErrorHandler before = nullptr;
    return before;
  }

  // Swallows an error if a living trap covers its connection; a trap without a display covers them
  // all. Other errors go to the earlier handler after the lock is released, so that a handler
  // which enters a trap itself does not block on the mutex.
  static int OnError(Display* display, XErrorEvent* error) {
    XErrorHandler passOn = nullptr;
    {
      const std::lock_guard hold(Lock());
      bool ours = false;
      for (const WindowErrorTrap* trap = Innermost(); trap && !ours; trap = trap->outer_)
        ours = !trap->display_ || trap->display_ == display;
      if (!ours) passOn = Before();
    }
    return passOn ? passOn(display, error) : 0;
  }
};

std::unique_ptr<NativeWindow> NativeWindow::Attach(const WindowHandles& handles, Listener listener) {
  return std::make_unique<X11Window>(handles, listener);
}

WindowErrorTrap::WindowErrorTrap(void* display) : display_(display) {
  if (display_) firstRequest_ = NextRequest(static_cast<Display*>(display_));
  bool outermost = false;
  {
    const std::lock_guard hold(TrapChain::Lock());
    outer_ = std::exchange(TrapChain::Innermost(), this);
    outermost = !outer_;
  }
  if (outermost) {
    const XErrorHandler before = XSetErrorHandler(TrapChain::OnError);
    const std::lock_guard hold(TrapChain::Lock());
    TrapChain::Before() = before;
  }
}

// Unlinking puts outer_ back as the innermost, so nested traps must end in the reverse order of
// their making, as local variables do.
WindowErrorTrap::~WindowErrorTrap() {
  // Errors arrive with the answers to requests; wait for those sent inside the trap and not answered yet. A trap that
  // sent nothing costs no round trip, which keeps the window's idle polling cheap.
  if (auto* display = static_cast<Display*>(display_)) {
    const unsigned long next = NextRequest(display);
    // If the trap began at request 10 and the next is 13, an answer up to 12 means nothing is
    // outstanding; after an answer up to 9 only, a sync is due.
    if (next != firstRequest_ && LastKnownRequestProcessed(display) + 1 < next) XSync(display, False);
  }
  XErrorHandler before = nullptr;
  {
    const std::lock_guard hold(TrapChain::Lock());
    TrapChain::Innermost() = outer_;
    if (!outer_) before = std::exchange(TrapChain::Before(), nullptr);
  }
  if (outer_) return;
  // A handler that the host set meanwhile stays.
  const XErrorHandler current = XSetErrorHandler(before);
  // Xlib has no call that merely reads the handler, so it is swapped out first and put back if it
  // is not ours.
  if (current != TrapChain::OnError) XSetErrorHandler(current);
}

}  // namespace platform
