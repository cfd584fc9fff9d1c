#include <gtest/gtest.h>

#include "../child_process.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "support/temp_folder.h"
#include "support/ui/display.h"
#include "ui/image.h"

namespace {

// The user's scale makes the editor taller than the screen: by the time of the screenshot it has shrunk, with the bar
// above it, to fit, and that is not stored as the user's scale.
TEST(Program, ItsWindowShrinksToFitTheScreen) {
  test::HoldDisplay();
  const auto [workWidth, workHeight] = test::WorkAreaSize();
  ASSERT_LT(workHeight, 1450) << "the screen holds the largest editor";
  const test::TempFolder folder;
  const std::string preferences = platform::EnvironmentValue("KVX_LIBRARY_DIR").value() + "/preferences.cfg";
  ASSERT_TRUE(platform::WriteFileSafely(preferences, AsBytes("guiScalePct=160\n")));
  ASSERT_EQ(test::ChildProcess(
                {"env", "XDG_CONFIG_HOME=" + folder.Path(), OSTRALUNE_PROGRAM, "--screenshot", folder / "fitted.png"},
                folder / "log")
                .Wait(),
            0);

  const Result<Bytes> file = platform::ReadFile(folder / "fitted.png");
  ASSERT_TRUE(file);
  const ui::Image image = ui::DecodeImage(*file).value();
  // Less the command bar.
  EXPECT_LT(image.height, workHeight);
  EXPECT_GT(image.height, workHeight - 100);
  EXPECT_LE(image.width, workWidth);
  EXPECT_NEAR(image.width, image.height * 1590.0 / 906, 2);
  const Result<Bytes> stored = platform::ReadFile(preferences);
  ASSERT_TRUE(stored);
  EXPECT_NE(std::string(stored->begin(), stored->end()).find("guiScalePct=160"), std::string::npos);
}

}  // namespace
