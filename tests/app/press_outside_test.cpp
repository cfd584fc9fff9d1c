#include <gtest/gtest.h>

#include <string>

#include "app/press_outside.h"
#include "editor/editor.h"
#include "editor/shell/about_overlay.h"
#include "fake_devices.h"
#include "plugin/make_plug.h"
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

// The bar's "About" ends a menu as a press outside would and shows the synthesizer's about view. Beneath a question
// still waiting for its answer it shows nothing, neither the view, which the question would hide, nor the program's
// notice.
TEST(AboutOnTheBar, ShowsTheViewOverWhatAPressEndsAndNothingBeneathAQuestion) {
  test::FakeDevices devices;
  AppHost host(devices, {.makePlugin = MakePlug, .noIo = true});
  Editor editor(host.GetPlugin());
  ui::Scene& scene = editor.GetScene();
  test::UiDriver user{scene};
  AboutOverlay* about = editor.Controls().overlays.about;
  ASSERT_NE(about, nullptr);
  ui::Menu menu;
  menu.Add("Item", [] {});
  ui::ShowMenu(scene.Root(), std::move(menu), ui::Point{120, 120});
  ASSERT_TRUE(scene.TopPopup());
  EXPECT_FALSE(AskTheEditorForItsAbout(editor)) << "the program's notice beside the synthesizer's view";
  user.Frame();
  EXPECT_FALSE(scene.TopPopup()) << "the menu stayed over the about view";
  EXPECT_TRUE(about->IsShown());
  about->Close();

  ui::ShowMessage(scene.Root(), "Title", "Text", ui::Buttons::YesNo, [](ui::Answer) {});
  const ui::Control* question = scene.TopPopup();
  ASSERT_TRUE(question);
  EXPECT_FALSE(AskTheEditorForItsAbout(editor));
  user.Frame();
  EXPECT_EQ(scene.TopPopup(), question);
  EXPECT_FALSE(about->IsShown()) << "the about view opened beneath the question";
}

}  // namespace
}  // namespace app
