/*
 * Opens and closes the plug-in's editor in a host window on a real X display and checks which icon
 * that window carries at each step. The fixture gives the window an owner and a one-pixel icon,
 * and Open and Close take a view through its life. The tests then read the icon property back from
 * the X server. Changes made to the window before an opening are synced first, so that the view
 * meets them whatever connection it uses.
 */
#include <gtest/gtest.h>
// After the test framework, whose names its macros would take.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>
#include <vector>

#include "support/host/test_host.h"
#include "support/ui/display.h"
#include "support/ui/host_window.h"

namespace vst3 {
namespace {

using Icon = std::vector<unsigned long>;

/// Lends a view the run loop of the host's context, and takes every size.
class RunLoopFrame final : public Unknown {
 public:
  explicit RunLoopFrame(test::HostContext& context) : context_(context) {}
  v3_plugin_frame** Get() { return facet_.As<v3_plugin_frame>(); }

 private:
  void* FindInterface(const v3_tuid iid) override {
    void* found = nullptr;
    context_.QueryInterface(iid, &found);
    return found;
  }
  // Grants a request at once by handing the same rectangle back to the view, whose answer becomes
  // the result; the window itself keeps its size.
  v3_result ResizeView(v3_plugin_view** view, v3_view_rect* rect) { return Call(view, &v3_plugin_view::on_size, rect); }

  static constexpr Table<v3_plugin_frame> kTable = {kUnknownTable, {kThunk<&RunLoopFrame::ResizeView>}};
  Facet facet_ = {&kTable, this, this};
  test::HostContext& context_;
};

/// A host's plug-in window with the host's icon, transient for the host's main window as hosts make them.
class HostIcon : public testing::Test {
 protected:
  HostIcon() : display_(XOpenDisplay(nullptr)), owner_(XCreateSimpleWindow(display_, Root(), 0, 0, 300, 200, 0, 0, 0)) {
    test::HoldDisplay();
    XSetTransientForHint(display_, Window(), owner_);
    SetIcon(kHosts);
  }
  ~HostIcon() override {
    // The environment belongs to the whole process, so a value left set would reach the tests that
    // run after this one.
    unsetenv("KVX_HOSTICON_OFF");
    XDestroyWindow(display_, owner_);
    XCloseDisplay(display_);
  }

  ::Window Root() const { return DefaultRootWindow(display_); }
  ::Window Window() const { return static_cast<::Window>(window_.Handle()); }

  std::optional<Icon> IconShown() const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, Window(), Property(), 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &left,
                       &data);
    // Null means that the window has no such property; one that exists but is empty gives an empty
    // icon instead.
    if (!data) return std::nullopt;
    const auto* words = reinterpret_cast<const unsigned long*>(data);
    Icon icon;
    // Xlib returns 32-bit items in longs. Where a long has 64 bits, 0xFF00FF00 may come back
    // sign-extended, and the mask makes it equal to the value that was set.
    for (unsigned long i = 0; i < count; ++i) icon.push_back(words[i] & 0xFFFFFFFFu);
    XFree(data);
    return icon;
  }
  void SetIcon(const Icon& icon) {
    XChangeProperty(display_, Window(), Property(), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
    XSync(display_, False);
  }
  Atom Property() const { return XInternAtom(display_, "_NET_WM_ICON", False); }
  /// Ours holds images of 16, 32 and 48 pixels.
  bool ShowsOurs() const {
    const std::optional<Icon> shown = IconShown();
    // Each image is a width, a height and its pixels: 6 + 256 + 1024 + 2304 = 3590 words, the
    // first being the width 16.
    return shown && shown->size() == 3 * 2 + 16 * 16 + 32 * 32 + 48 * 48 && (*shown)[0] == 16;
  }

  // The frame is set before attaching, so that the view can already reach the run loop then. A
  // failed assertion leaves only this method, and the calling test goes on.
  void Open() {
    view = Ref<v3_plugin_view>::Adopt(Call(host.EditController(), &v3_edit_controller::create_view, "editor"));
    Call(view, &v3_plugin_view::set_frame, frame.Get());
    ASSERT_EQ(
        Call(view, &v3_plugin_view::attached, reinterpret_cast<void*>(window_.Handle()), V3_VIEW_PLATFORM_TYPE_NATIVE),
        kOk);
  }
  void Close() {
    EXPECT_EQ(Call(view, &v3_plugin_view::removed), kOk);
    view = {};
  }

  const Icon kHosts = {1, 1, 0xFF00FF00};
  Display* display_;
  test::HostWindow window_{40, 40, 1700, 1000};
  ::Window owner_;
  test::TestHost host;
  // Built from the host's context, so it must stay declared after the host; destruction runs in
  // reverse, the view first.
  RunLoopFrame frame{host.Context()};
  Ref<v3_plugin_view> view;
};

TEST_F(HostIcon, TheHostsWindowShowsOursWhileTheEditorIsOpen) {
  for (int opening = 0; opening < 2; ++opening) {
    Open();
    EXPECT_TRUE(ShowsOurs()) << opening;
    Close();
    EXPECT_EQ(IconShown(), kHosts) << opening;
  }
  // A window that had no icon has none again.
  XDeleteProperty(display_, Window(), Property());
  XSync(display_, False);
  Open();
  EXPECT_TRUE(ShowsOurs());
  Close();
  EXPECT_EQ(IconShown(), std::nullopt);
}

TEST_F(HostIcon, AnIconThatTheHostSetMeanwhileStays) {
  Open();
  // Red, unlike the fixture's green, so that an icon kept can be told from the earlier one put
  // back.
  const Icon hosts = {1, 1, 0xFFFF0000};
  SetIcon(hosts);
  Close();
  EXPECT_EQ(IconShown(), hosts);
}

TEST_F(HostIcon, IsLeftAloneWhenSwitchedOffOrInAWindowThatNothingOwns) {
  setenv("KVX_HOSTICON_OFF", "", 1);
  Open();
  EXPECT_EQ(IconShown(), kHosts) << "switched off by an empty value";
  Close();
  unsetenv("KVX_HOSTICON_OFF");
  XDeleteProperty(display_, Window(), XA_WM_TRANSIENT_FOR);
  XSync(display_, False);
  Open();
  EXPECT_EQ(IconShown(), kHosts) << "a window of the host's own";
  Close();
}

}  // namespace
}  // namespace vst3
