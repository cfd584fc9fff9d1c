#include <gtest/gtest.h>

#include <string>

#include "app/press_outside.h"
#include "editor/editor.h"
#include "fake_devices.h"
#include "support/ui/ui_driver.h"
#include "ui/dialogs/line_editor.h"
#include "ui/dialogs/menu.h"
#include "ui/dialogs/message.h"

namespace app {
namespace {

// A command of the bar ends what a press outside the editor ends, and presses nothing beneath.
class PressOnTheBar : public testing::Test {
 protected:
  struct StartedRig : test::AppRig {
    StartedRig() { Start(); }
  } rig;
  Editor editor{rig.Synth()};
  ui::Scene& scene = editor.GetScene();
  test::UiDriver user{scene};
};

TEST_F(PressOnTheBar, EndsATextLineAsCommittedAndMenusAboveIt) {
  std::string committed;
  bool cancelled = false, chosen = false;
  ui::EditLine(scene.Root(), {.box = ui::Rect::Sized(100, 100, 200, 20),
                              .text = "Old",
                              .onCommit = [&](const std::string& text) { committed = text; },
                              .onCancel = [&] { cancelled = true; }});
  user.Type("Warm Pad");
  ui::Menu menu;
  menu.Add("Item", [&] { chosen = true; });
  ui::ShowMenu(scene.Root(), std::move(menu), ui::Point{120, 120});
  ASSERT_TRUE(scene.TopPopup());

  EndWhatAPressOutsideEnds(scene);
  user.Frame();
  EXPECT_FALSE(scene.TopPopup());
  EXPECT_EQ(committed, "Warm Pad");
  EXPECT_FALSE(cancelled);
  EXPECT_FALSE(chosen);
}

TEST_F(PressOnTheBar, LeavesAQuestionWaitingForItsAnswer) {
  bool answered = false;
  ui::ShowMessage(scene.Root(), "Title", "Text", ui::Buttons::YesNo, [&](ui::Answer) { answered = true; });
  const ui::Control* question = scene.TopPopup();
  ASSERT_TRUE(question);
  EndWhatAPressOutsideEnds(scene);
  user.Frame();
  EXPECT_EQ(scene.TopPopup(), question);
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace app
