#include <gtest/gtest.h>
#include <windows.h>

#include "../child_process.h"
#include "app/windows/resource_ids.h"

namespace {

std::pair<long, long> ClientSize(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

TEST(Program, ItsWindowKeepsTheEditorsShapeAndQuits) {
  test::ChildProcess program({OSTRALUNE_PROGRAM, "--no-io"}, "");
  HWND window = nullptr;
  ASSERT_TRUE(test::Eventually([&] { return IsWindowVisible(window = FindWindowW(L"#32770", L"Ostralune")); }));
  RECT whole;
  GetWindowRect(window, &whole);
  const long frameWidth = whole.right - whole.left - ClientSize(window).first;
  const long frameHeight = whole.bottom - whole.top - ClientSize(window).second;

  RECT dragged = {0, 0, 1000 + frameWidth, 900};
  SendMessageW(window, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&dragged));
  EXPECT_EQ(dragged.bottom, 570 + frameHeight);

  SetWindowPos(window, nullptr, 0, 0, 1272 + frameWidth, 1000, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(test::Eventually([&] { return ClientSize(window) == std::pair(1272L, 725L); }));
  EXPECT_EQ(ClientSize(GetWindow(window, GW_CHILD)), ClientSize(window));

  PostMessageW(window, WM_COMMAND, ID_QUIT, 0);
  EXPECT_EQ(program.Wait(), 0);
}

}  // namespace
