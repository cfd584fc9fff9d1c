/*
 * Drives the save and load dialogs and the skin menu through a simulated user, then checks the
 * resulting files, messages and preferences. Each test gets a fresh folder that serves both as the
 * library directory and as the home of the preferences.
 */
#include "editor/skins/skin_dialogs.h"

#include <gtest/gtest.h>

#include "editor/skins/skin_store.h"
#include "files/library/preferences.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#include "support/ui/fake_params.h"
#include "support/ui/ui_driver.h"

namespace editor {
namespace {

struct SkinDialogs : testing::Test {
  // Members are initialised before this body runs, so preferences gets its path directly; the
  // variable only has to be set before a test body asks for SkinFolder.
  SkinDialogs() { test::SetEnvironment("KVX_LIBRARY_DIR", data.Path()); }
  // The environment outlives the fixture, so this folder's path must not stay behind for later
  // tests.
  ~SkinDialogs() override { test::SetEnvironment("KVX_LIBRARY_DIR", ""); }

  test::TempFolder data;
  Preferences preferences{data.Path()};
  test::FakeParams params;
  ui::Scene scene{400, 300, params};
  test::UiDriver user{scene};
  ui::Control& owner = scene.Root().Add<ui::Control>(ui::Rect(0, 0, 10, 10));

  std::string Read(const std::string& path) {
    const auto bytes = platform::ReadFile(path);
    // The marker tells a missing file from an empty one and lets a comparison fail with readable
    // text.
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
  }
};

TEST_F(SkinDialogs, SavingAddsTheExtensionBeforeAskingToReplace) {
  SetPreferenceSkin(preferences, "text=ABCDEF", "Dusk");
  SaveSkinDialog(owner, preferences);
  ASSERT_TRUE(user.OpenChooser());
  EXPECT_EQ(user.OpenChooser()->name, "Dusk");
  EXPECT_EQ(user.OpenChooser()->folder, SkinFolder());
  // The ending is compared by case: .KVSKIN does not count as the extension, so .kvskin is
  // appended and the skin's name keeps the upper-case part.
  user.ChoosePath(SkinFolder() + "/Night.KVSKIN");
  EXPECT_EQ(Read(SkinFolder() + "/Night.KVSKIN.kvskin"), "Ostralune skin 1\nname=Night.KVSKIN\ntheme=0\ntext=ABCDEF\n");

  SetPreferenceSkin(preferences, "text=123456", "Dusk");
  SaveSkinDialog(owner, preferences);
  user.ChoosePath(SkinFolder() + "/Night.KVSKIN");
  EXPECT_NE(user.MessageText().find("already exists"), std::string::npos);
  user.AnswerMessage(ui::Answer::No);
  EXPECT_NE(Read(SkinFolder() + "/Night.KVSKIN.kvskin").find("ABCDEF"), std::string::npos) << "kept";
  SaveSkinDialog(owner, preferences);
  user.ChoosePath(SkinFolder() + "/Night.KVSKIN");
  user.AnswerMessage(ui::Answer::Yes);
  EXPECT_NE(Read(SkinFolder() + "/Night.KVSKIN.kvskin").find("123456"), std::string::npos) << "replaced";
  EXPECT_EQ(preferences.Get(preference::kSkinName), "Night.KVSKIN");
}

TEST_F(SkinDialogs, AFailedSaveOrLoadSaysSo) {
  SaveSkinDialog(owner, preferences);
  EXPECT_EQ(user.OpenChooser()->name, "My Skin");
  // The parent folder doesn't exist, so the write fails. With no skin set, the proposed name above
  // is "My Skin".
  user.ChoosePath(data / "missing folder/Night.kvskin");
  EXPECT_EQ(user.MessageText(), "The skin could not be saved.");
  user.AnswerMessage(ui::Answer::Ok);

  LoadSkinDialog(owner, preferences);
  // The extension is right but the first line is not, so the content decides.
  user.ChoosePath(data.Write("foreign.kvskin", "Ostralune preset 1\n"));
  EXPECT_EQ(user.MessageText(), "This is not an Ostralune skin file.");
}

TEST_F(SkinDialogs, TheMenuOffersTheSkinsAndChecksTheCurrentOne) {
  data.Write("Skins/Night.kvskin", "Ostralune skin 1\nname=Night\ntext=111111\n");
  data.Write("Skins/beach.kvskin", "Ostralune skin 1\ntext=222222\n");
  int toggled = 0;
  const auto build = [&] {
    ui::Menu menu;
    AppendSkinMenuEntries(menu, owner, preferences, false, [&] { ++toggled; });
    return menu;
  };
  ui::Menu menu = build();
  ASSERT_EQ(menu.items.size(), 5u);
  EXPECT_EQ(menu.items[3].text, "Remove Skin");
  EXPECT_FALSE(menu.items[3].enabled);
  const ui::Menu& skins = menu.items[4].submenu;
  // With N presets, the entries are the presets at 0 to N-1, one more at N, then beach at N+1 and
  // Night at N+2. Plain byte order would put Night first, as capitals sort before small letters.
  ASSERT_EQ(skins.items.size(), SkinPresets().size() + 3);
  EXPECT_EQ(skins.items[SkinPresets().size() + 1].text, "beach");
  skins.items.back().action();
  EXPECT_EQ(preferences.Get(preference::kSkinName), "Night");

  // A built menu keeps its old texts and check marks, so it is built again. The skins reference
  // points into the replaced items and must not be used after this.
  menu = build();
  EXPECT_EQ(menu.items[3].text, "Remove Skin (Night)");
  EXPECT_TRUE(menu.items[4].submenu.items.back().checked);
  menu.items[0].action();
  EXPECT_EQ(toggled, 1);
  menu.items[3].action();
  EXPECT_EQ(preferences.Get(preference::kSkin), "");
}

}  // namespace
}  // namespace editor
