/*
 * Attaches the editor view to a real Win32 window that already has icons, then compares the icon
 * handles that the window reports while the view is open and after it is removed. The fixture
 * makes a new host and window for each test, and a test closes the view before it opens another.
 * The cases cover icons put back on closing, one that the host replaced meanwhile, and windows
 * whose icons must not change.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "support/host/test_host.h"

namespace vst3 {
namespace {

HICON IconOf(HWND window, WPARAM which) { return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0)); }

void SetIcon(HWND window, WPARAM which, HICON icon) {
  SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
}

/// A host's plug-in window, with a title bar and the host's icons, owned by the host's main window.
struct PluginWindow {
  PluginWindow() {
    const WNDCLASSW type{.lpfnWndProc = DefWindowProcW, .lpszClassName = L"TestHostFrame"};
    // Fails from the second test in a process on, as the name is then taken; the class registered
    // first serves all the windows.
    RegisterClassW(&type);
    owner = CreateWindowExW(0, type.lpszClassName, L"Host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
    window = CreateWindowExW(0, type.lpszClassName, L"Ostralune", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 1700, 1000,
                             owner, nullptr, nullptr, nullptr);
    SetIcon(window, ICON_BIG, big);
    SetIcon(window, ICON_SMALL, little);
  }
  ~PluginWindow() {
    // Goes before its owner, since destroying an owner destroys the windows it owns and would
    // leave this handle dead.
    DestroyWindow(window);
    DestroyWindow(owner);
  }

  HWND owner, window;
  // Shared system icons: loading one again gives the same handle, so comparing handles is enough,
  // and they are not destroyed.
  const HICON big = LoadIconW(nullptr, IDI_APPLICATION), little = LoadIconW(nullptr, IDI_INFORMATION);
};

class HostIcon : public testing::Test {
 protected:
  // Runs after a failed assertion too, so the variable does not reach the next test.
  void TearDown() override { SetEnvironmentVariableW(L"KVX_HOSTICON_OFF", nullptr); }

  void Open() {
    view = Ref<v3_plugin_view>::Adopt(Call(host.EditController(), &v3_edit_controller::create_view, "editor"));
    ASSERT_EQ(
        Call(view, &v3_plugin_view::attached, reinterpret_cast<void*>(frame.window), V3_VIEW_PLATFORM_TYPE_NATIVE),
        kOk);
  }
  void Close() {
    EXPECT_EQ(Call(view, &v3_plugin_view::removed), kOk);
    view = {};
  }
  bool HasHostIcons() const {
    return IconOf(frame.window, ICON_BIG) == frame.big && IconOf(frame.window, ICON_SMALL) == frame.little;
  }

  test::TestHost host;
  PluginWindow frame;
  Ref<v3_plugin_view> view;
};

TEST_F(HostIcon, TheHostsWindowShowsOursWhileTheEditorIsOpen) {
  Open();
  for (const WPARAM which : {ICON_BIG, ICON_SMALL}) {
    const HICON shown = IconOf(frame.window, which);
    EXPECT_NE(shown, nullptr);
    EXPECT_NE(shown, which == ICON_BIG ? frame.big : frame.little);
  }
  EXPECT_NE(IconOf(frame.window, ICON_BIG), IconOf(frame.window, ICON_SMALL));
  Close();
  EXPECT_TRUE(HasHostIcons());
  Open();
  EXPECT_FALSE(HasHostIcons());
  Close();
  EXPECT_TRUE(HasHostIcons());
}

TEST_F(HostIcon, AnIconThatTheHostSetMeanwhileStays) {
  Open();
  const HICON hosts = LoadIconW(nullptr, IDI_WARNING);
  SetIcon(frame.window, ICON_BIG, hosts);
  Close();
  EXPECT_EQ(IconOf(frame.window, ICON_BIG), hosts);
  EXPECT_EQ(IconOf(frame.window, ICON_SMALL), frame.little);
}

TEST_F(HostIcon, IsLeftAloneWhenSwitchedOffOrInAWindowThatNothingOwns) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"KVX_HOSTICON_OFF", L""));
  Open();
  EXPECT_TRUE(HasHostIcons()) << "switched off by an empty value";
  Close();
  ASSERT_TRUE(SetEnvironmentVariableW(L"KVX_HOSTICON_OFF", nullptr));
  // Clears the owner, not a parent, as this is a top-level window.
  SetWindowLongPtrW(frame.window, GWLP_HWNDPARENT, 0);
  Open();
  EXPECT_TRUE(HasHostIcons()) << "a window of the host's own";
  Close();
}

}  // namespace
}  // namespace vst3
