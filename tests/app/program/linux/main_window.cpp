#include <gtest/gtest.h>
// After the test framework, whose names its macros would take.
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "../child_process.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "support/temp_folder.h"
#include "support/ui/display.h"

namespace {

struct Sizes {
  XWindowAttributes frame = {}, editor = {};
};

/// The program's shown window and the largest of its children, which is the editor.
std::optional<Sizes> ProgramWindow(Display* display) {
  const auto children = [display](Window window) {
    Window root, parent, *list = nullptr;
    unsigned count = 0;
    XQueryTree(display, window, &root, &parent, &list, &count);
    std::vector<Window> found(list, list + count);
    XFree(list);
    return found;
  };
  for (const Window window : children(DefaultRootWindow(display))) {
    char* name = nullptr;
    const bool ours = XFetchName(display, window, &name) && std::strcmp(name, "Ostralune") == 0;
    XFree(name);
    Sizes sizes;
    if (!ours || !XGetWindowAttributes(display, window, &sizes.frame) || sizes.frame.map_state != IsViewable) continue;
    for (const Window child : children(window)) {
      XWindowAttributes attributes = {};
      if (XGetWindowAttributes(display, child, &attributes) && attributes.height > sizes.editor.height)
        sizes.editor = attributes;
    }
    return sizes;
  }
  return std::nullopt;
}

// The user's scale makes the editor taller than the screen: it shrinks, with the bar above it, to fit, and that is not
// stored as the user's scale.
TEST(Program, ItsWindowShrinksToFitTheScreen) {
  test::HoldDisplay();
  const auto [workWidth, workHeight] = test::WorkAreaSize();
  ASSERT_LT(workHeight, 1450) << "the screen holds the largest editor";
  const test::TempFolder folder;
  const std::string preferences = platform::EnvironmentValue("KVX_LIBRARY_DIR").value() + "/preferences.cfg";
  ASSERT_TRUE(platform::WriteFileSafely(preferences, AsBytes("guiScalePct=160\n")));
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  test::ChildProcess program({"env", "XDG_CONFIG_HOME=" + folder.Path(), OSTRALUNE_PROGRAM, "--no-io"}, folder / "log");

  std::optional<Sizes> sizes;
  EXPECT_TRUE(test::Eventually([&] {
    sizes = ProgramWindow(display);
    return sizes && sizes->frame.height <= workHeight;
  }));
  ASSERT_TRUE(sizes);
  EXPECT_LE(sizes->frame.width, workWidth);
  EXPECT_GT(sizes->frame.height, workHeight - 100);
  EXPECT_LT(sizes->editor.height, sizes->frame.height);
  EXPECT_NEAR(sizes->editor.width, sizes->editor.height * 1590.0 / 906, 2);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(program.Stop(), 0);
  XCloseDisplay(display);
  const Result<Bytes> stored = platform::ReadFile(preferences);
  ASSERT_TRUE(stored);
  EXPECT_NE(std::string(stored->begin(), stored->end()).find("guiScalePct=160"), std::string::npos);
}

}  // namespace
