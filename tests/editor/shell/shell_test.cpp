#include <gtest/gtest.h>

#include "editor/header/header_controls.h"
#include "editor/header/history_button.h"
#include "editor/keys/mini_keys.h"
#include "editor/keys/wheel.h"
#include "editor/shell/about_overlay.h"
#include "editor/shell/preferences_overlay.h"
#include "editor/shell/tooltip_overlay.h"
#include "shell_rig.h"

namespace test {
namespace {

using Shell = ShellRig;

TEST_F(Shell, OpensWithItsFrame) {
  EXPECT_EQ(editor->GetScene().Bounds(), ui::Rect(0, 0, 1590, 906));
  user->Screenshot("editor");
}

}  // namespace
}  // namespace test
