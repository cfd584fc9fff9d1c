/*
 * Starts the program and examines its main window from another process, through window messages,
 * window rectangles and the exit status. Each window test finds the window by class and title, and
 * ends the program with ID_QUIT so that its status can be checked. The icon test needs no running
 * program and reads the executable as data.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "../child_process.h"
#include "app/windows/resource_ids.h"
#include "platform/files.h"
#include "platform/user_folders.h"

namespace {

// A client rectangle starts at 0, 0, so its right and bottom are the width and height.
std::pair<long, long> ClientSize(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

TEST(Program, ItsWindowKeepsTheEditorsShapeAndQuits) {
  test::ChildProcess program({OSTRALUNE_PROGRAM, "--no-io"}, "");
  HWND window = nullptr;
  // FindWindowW gives null until the window exists, and null is not visible, so the wait goes on
  // until it is both made and shown.
  ASSERT_TRUE(test::Eventually([&] { return IsWindowVisible(window = FindWindowW(L"#32770", L"Ostralune")); }));
  RECT whole;
  GetWindowRect(window, &whole);
  // The frame's size depends on the system's theme, so it is measured and added to each expected
  // client size.
  const long frameWidth = whole.right - whole.left - ClientSize(window).first;
  const long frameHeight = whole.bottom - whole.top - ClientSize(window).second;

  MINMAXINFO limits = {};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  // The editor at 0.7 and 1.6 times its size, the smallest and largest it takes, in the frame.
  EXPECT_EQ(limits.ptMinTrackSize.x, 1113 + frameWidth);
  EXPECT_EQ(limits.ptMaxTrackSize.x, 2544 + frameWidth);

  RECT dragged = {0, 0, 1000 + frameWidth, 900};
  // With the right edge dragged the width leads: 1000 * 906 / 1590 is 569.8, so the height of 900
  // must become 570 plus the frame.
  SendMessageW(window, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&dragged));
  EXPECT_EQ(dragged.bottom, 570 + frameHeight);

  // 1272 is 0.8 of 1590, and 0.8 of 906 rounds to 725; the height of 1000 asked for here must give
  // way.
  SetWindowPos(window, nullptr, 0, 0, 1272 + frameWidth, 1000, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(test::Eventually([&] { return ClientSize(window) == std::pair(1272L, 725L); }));
  EXPECT_EQ(ClientSize(GetWindow(window, GW_CHILD)), ClientSize(window));

  PostMessageW(window, WM_COMMAND, ID_QUIT, 0);
  EXPECT_EQ(program.Wait(), 0);
}

std::string StoredPreferences(const std::string& path) {
  const Result<Bytes> file = platform::ReadFile(path);
  return file ? std::string(file->begin(), file->end()) : std::string();
}

// Wine answers no other process's WM_GETICON, so the program's icon is looked for in its file.
TEST(Program, CarriesTheIconThatItsWindowShows) {
  const std::wstring program = platform::ToPath(OSTRALUNE_PROGRAM).wstring();
  const HMODULE file =
      LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(file, nullptr);
  for (const int size : {16, 32, 48}) {
    const HANDLE icon = LoadImageW(file, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON, size, size, 0);
    EXPECT_NE(icon, nullptr) << size;
    // An icon loaded without LR_SHARED belongs to the caller.
    DestroyIcon(static_cast<HICON>(icon));
  }
  FreeLibrary(file);
}

// The user's scale makes the window larger than the monitor: it shrinks to fit, and that is not stored as their scale.
TEST(Program, ItsWindowShrinksToFitTheMonitor) {
  const std::string preferences = platform::EnvironmentValue("KVX_LIBRARY_DIR").value() + "/preferences.cfg";
  // The scale must be in the file before the program starts and reads it.
  ASSERT_TRUE(platform::WriteFileSafely(preferences, AsBytes("guiScalePct=160\n")));
  test::ChildProcess program({OSTRALUNE_PROGRAM, "--no-io"}, "");
  HWND window = nullptr;
  ASSERT_TRUE(test::Eventually([&] { return IsWindowVisible(window = FindWindowW(L"#32770", L"Ostralune")); }));

  MONITORINFO monitor = {.cbSize = sizeof monitor};
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT work = monitor.rcWork;
  // At 160 % the editor is 906 * 1.6, about 1450 high. On a taller work area it might fit as it
  // is, and the test would prove nothing.
  ASSERT_LT(work.bottom - work.top, 1450) << "the monitor holds the largest editor";
  EXPECT_TRUE(test::Eventually([&] {
    RECT whole = {};
    GetWindowRect(window, &whole);
    return whole.left >= work.left && whole.top >= work.top && whole.right <= work.right && whole.bottom <= work.bottom;
  }));
  const auto [width, height] = ClientSize(window);
  EXPECT_NEAR(width, height * 1590.0 / 906, 2);
  EXPECT_EQ(ClientSize(GetWindow(window, GW_CHILD)), ClientSize(window));
  // Gives a late save of the shrunken scale time to reach the file; read at once, the file could
  // still show 160 by luck.
  Sleep(1000);
  EXPECT_NE(StoredPreferences(preferences).find("guiScalePct=160"), std::string::npos);

  PostMessageW(window, WM_COMMAND, ID_QUIT, 0);
  EXPECT_EQ(program.Wait(), 0);
}

}  // namespace
