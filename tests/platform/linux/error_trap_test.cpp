#include <gtest/gtest.h>
// After the test framework, whose names the X11 macros would take.
#include <X11/Xlib.h>

#include "platform/native_window.h"

namespace platform {
namespace {

// Stands for the host's own handler, which errors outside our traps must still reach.
int hostErrors = 0;
int CountError(Display*, XErrorEvent*) {
  ++hostErrors;
  return 0;
}

// A window id that no client owns, so that every request on it fails.
constexpr Window kGone = 0x3fffffe;

class ErrorTrap : public testing::Test {
 protected:
  void SetUp() override {
    a_ = XOpenDisplay(nullptr);
    b_ = XOpenDisplay(nullptr);
    if (!a_ || !b_) GTEST_SKIP() << "no X server";
    hostErrors = 0;
    before_ = XSetErrorHandler(CountError);
  }
  void TearDown() override {
    if (a_) XCloseDisplay(a_);
    if (b_) XCloseDisplay(b_);
    if (before_) XSetErrorHandler(before_);
  }

  Display* a_ = nullptr;
  Display* b_ = nullptr;
  XErrorHandler before_ = nullptr;
};

TEST_F(ErrorTrap, WaitsForLateErrorsOnItsConnectionAndPassesOthersOn) {
  {
    const WindowErrorTrap outer(a_);
    {
      const WindowErrorTrap inner(a_);
      XMapWindow(a_, kGone);  // only queued: its error comes with a later answer
    }
    XUnmapWindow(b_, kGone);
    XSync(b_, False);
    EXPECT_EQ(hostErrors, 1) << "an error on another connection goes to the handler that was there";
    XMapWindow(a_, kGone);
    XFlush(a_);
  }
  XSync(a_, False);
  EXPECT_EQ(hostErrors, 1) << "the trap's own errors stay in it, even those answered after it ends";
  EXPECT_EQ(XSetErrorHandler(CountError), CountError) << "the host's handler is back";
  XMapWindow(a_, kGone);
  XSync(a_, False);
  EXPECT_EQ(hostErrors, 2);
}

// Every call on a window that has gone behind the program's back is survived, and leaves no error for later.
TEST_F(ErrorTrap, CoversEveryCallOnAWindowThatHasGone) {
  const Window window = XCreateSimpleWindow(a_, DefaultRootWindow(a_), 0, 0, 64, 64, 0, 0, 0);
  XMapWindow(a_, window);
  XSync(a_, False);
  auto native = NativeWindow::Attach({a_, window, 0}, {});
  XDestroyWindow(b_, window);
  XSync(b_, False);
  native->SetCursor(PointerShape::Hand);
  native->WarpPointer(3, 4);
  native->TakeKeyboardFocus();
  native->MoveFrame(10, 10);
  EXPECT_FALSE(native->ScreenPixel(1, 1));
  EXPECT_FALSE(native->Place());
  native->SetClipboardText("text");
  native->RequestClipboardText([](std::string) {});
  native->DragFileOut("/nonexistent/file.wav");
  for (int i = 0; i < 3; ++i) native->Poll();
  native.reset();
  XSync(a_, False);
  EXPECT_EQ(hostErrors, 0);
}

}  // namespace
}  // namespace platform
