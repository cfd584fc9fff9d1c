#include <gtest/gtest.h>

#include "files/library/user_data_folder.h"
#include "platform/files.h"
#include "support/ui/display.h"
#include "support/ui/linux/monitors.h"
#include "vst3/view/view_frame.h"

namespace vst3 {
namespace {

// The host's window stands at the screen's top left, so the middle of the largest editor lies on the lower monitor,
// to the right.
TEST(EditorOnScreen, FitsTheMonitorThatHoldsItsMiddle) {
  test::HoldDisplay();
  const platform::ScreenRect lower = {860, 0, 1700, 900};
  const test::SplitScreen screen({lower, {0, 0, 860, 1440}});
  ASSERT_TRUE(platform::WriteFileSafely(GetUserDataFolder() + "/preferences.cfg", AsBytes("guiScalePct=160\n")));
  test::TestHost host;
  ViewFrame frame(host);
  ASSERT_EQ(frame.Attach(), kOk);
  EXPECT_EQ(frame.ViewSize(), Size(2544, 1450));
  const auto [width, height] = frame.FramesWhileUnchanged();
  EXPECT_LE(height, lower.height);
  EXPECT_GE(height, lower.height - 2);
  EXPECT_NEAR(width, height * 1590.0 / 906, 2);
  EXPECT_TRUE(frame.Reaches({width, height}));
}

}  // namespace
}  // namespace vst3
