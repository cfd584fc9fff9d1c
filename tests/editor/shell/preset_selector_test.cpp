/*
 * Drives the header's preset selector through real clicks, wheel steps and menu choices, against
 * presets saved into a temporary folder. Each preset carries its own attack time, so reading that
 * parameter back shows which sound is loaded, while the shown name and the current path show what
 * the selector believes. Tests save first, then act, then run a frame before they check the
 * result. Steps go by the folder's present contents, and a load that fails must leave sound, name
 * and path alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "editor/header/history_button.h"
#include "editor/header/preset_selector.h"
#include "files/library/preferences.h"
#include "model/params/param_info.h"
#include "platform/files.h"
#include "plugin/session/preset_actions.h"
#include "shell_rig.h"
#include "support/temp_folder.h"

namespace test {
namespace {

class PresetSelectorTest : public ShellRig {
 protected:
  // The base class has already opened the editor on the synthesizer when this body runs, so the
  // preset folder changes under a live editor.
  PresetSelectorTest() { (void)Synth().UserPreferences().Stored().Set(preference::kPresets, folder.Path()); }

  PresetSelector& Selector() { return *Controls().header.presets; }
  /// Saves the sound as it is, with the attack as its mark.
  std::string SavePreset(std::string_view bank, std::string_view name, double attackMs) {
    // The synthesizer keeps this attack after saving, so the last preset saved matches the current
    // sound until something else is loaded or set.
    Synth().Params().Set(kAttack, attackMs);
    const Result<std::string> path = Synth().Presets().Save(bank, name, {});
    EXPECT_TRUE(path) << name;
    // A failed save fails the test without stopping it, and the caller gets an empty path.
    return path ? *path : std::string();
  }
  std::vector<std::string> ListedNames() {
    // Builds the list afresh, so that presets saved just before are in it.
    Selector().RebuildList();
    std::vector<std::string> names;
    for (const PresetSelector::Entry& entry : Selector().Entries()) names.push_back(entry.name + "/" + entry.bank);
    return names;
  }
  double Attack() { return Synth().Params().Get(kAttack); }

  const TempFolder folder;
};

TEST_F(PresetSelectorTest, ListsInitThenTheBanksAndTheirPresetsByName) {
  SavePreset("b", "Zeta", 10);
  SavePreset("a", "beta", 20);
  SavePreset("a", "Alpha", 30);
  SavePreset("", "root", 40);
  // The saving order was Zeta, beta, Alpha, root. An empty bank is listed as User, after b,
  // although comparing bytes would put the capital U first.
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Init/", "Alpha/a", "beta/a", "Zeta/b", "root/User"}));
}

TEST_F(PresetSelectorTest, TheArrowsStepAroundTheListAndTheNameFollows) {
  SavePreset("a", "One", 11);
  SavePreset("a", "Two", 22);
  (void)Synth().Presets().RequestFileAction(FileAction::Init, {}, "Init");
  user->Frame();
  // Fixed positions of the two arrows in the window; the later tests click the same points, so a
  // change of the header's layout must update them all.
  const ui::Point next(910, 32), previous(693, 32);
  user->Click(next);
  user->Frame();
  EXPECT_EQ(Selector().ShownName(), "One");
  EXPECT_NEAR(Attack(), 11, 1e-6);
  user->Click(next);
  // The list is Init, One, Two: from One these two clicks pass Two and wrap round to Init, with no
  // frame needed between them.
  user->Click(next);
  user->Frame();
  EXPECT_EQ(Selector().ShownName(), "Init");
  user->Click(previous);
  user->Frame();
  EXPECT_EQ(Selector().ShownName(), "Two");
  EXPECT_NEAR(Attack(), 22, 1e-6);
  // A wheel step of 1 goes back like the previous arrow, from Two to One.
  user->Wheel(Selector().Bounds().Centre(), 1);
  user->Frame();
  EXPECT_EQ(Selector().ShownName(), "One");
  user->Screenshot("preset-selector");
}

// A step takes the folder as it stands, a file put there by hand among the rest, and leaves the index, which reads the
// presets' headers on a thread of its own, as it was: a step that waited for its scan took over 100 ms of a large
// library.
TEST_F(PresetSelectorTest, AStepFindsWhatTheFolderHoldsNowWithoutWaitingForTheIndex) {
  const std::string one = SavePreset("a", "One", 11);
  SavePreset("a", "Two", 22);
  // The index knows One and Two from here on, but not the file written next.
  Synth().Presets().Index().ScanNow();
  const std::string byHand = Synth().Presets().Index().PathFor("a", "One and a half");
  const Result<Bytes> bytes = platform::ReadFile(one, 1 << 20);
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(platform::WriteFileSafely(byHand, *bytes));
  ASSERT_TRUE(Synth().Presets().RequestFileAction(FileAction::LoadPreset, one, "One"));
  user->Frame();
  // Taken after One has loaded, so that a change could only come from the steps below.
  const std::uint64_t generation = Synth().Presets().Index().Generation();
  user->Click({910, 32});
  user->Frame();
  // The copy holds the same bytes as One, attack included, so only name and path can tell the two
  // apart.
  EXPECT_EQ(Selector().ShownName(), "One and a half");
  EXPECT_EQ(Synth().Presets().CurrentPath(), byHand);
  EXPECT_EQ(Synth().Presets().Index().Generation(), generation);
  EXPECT_FALSE(Synth().Presets().Index().Find(byHand));
  user->Click({910, 32});
  user->Frame();
  EXPECT_EQ(Selector().ShownName(), "Two");
  EXPECT_NEAR(Attack(), 22, 1e-6);
}

TEST_F(PresetSelectorTest, TheMenuListsBanksWithTheCurrentPresetChecked) {
  SavePreset("Bass", "Deep", 5);
  const std::string lead = SavePreset("Lead", "Bright", 7);
  (void)Synth().Presets().RequestFileAction(FileAction::LoadPreset, lead, "Bright");
  user->Click(Selector().Bounds().Centre());
  const ui::Menu* menu = user->OpenMenu();
  ASSERT_TRUE(menu);
  const auto bank = std::ranges::find(menu->items, "Lead", &ui::MenuItem::text);
  ASSERT_NE(bank, menu->items.end());
  EXPECT_TRUE(bank->checked);
  EXPECT_TRUE(bank->submenu.items.front().checked);
  EXPECT_FALSE(std::ranges::find(menu->items, "Bass", &ui::MenuItem::text)->checked);
  user->Screenshot("preset-menu");
  user->ChooseMenuItem({"Bass", "Deep"});
  user->Frame();
  EXPECT_NEAR(Attack(), 5, 1e-6);
  EXPECT_EQ(Selector().ShownName(), "Deep");
}

TEST_F(PresetSelectorTest, TheMainMenuLoadsAPresetFileAndGoesBackToInit) {
  const std::string path = SavePreset("", "Bass.Lead", 15);
  // Moves the attack off 15, which can then only come back from the file.
  Synth().Params().Set(kAttack, 3);
  user->Click(*Controls().header.menu);
  user->ChooseMenuItem({"Load Preset"});
  ASSERT_TRUE(user->OpenChooser());
  EXPECT_EQ(user->OpenChooser()->extensions, std::vector<std::string>{"kvxp"});
  user->ChoosePath(path);
  user->Frame();
  EXPECT_NEAR(Attack(), 15, 1e-6);
  // The dot belongs to the name: only the file's extension is dropped.
  EXPECT_EQ(Selector().ShownName(), "Bass.Lead");
  user->Click(*Controls().header.menu);
  user->ChooseMenuItem({"Init Preset"});
  user->Frame();
  EXPECT_EQ(Selector().ShownName(), "Init");
  EXPECT_EQ(Attack(), GetParamInfo(kAttack).defaultValue);

  user->Click(*Controls().header.menu);
  user->ChooseMenuItem({"Load Preset"});
  user->ChoosePath(path + ".missing");
  EXPECT_EQ(user->MessageText(), std::string(platform::kMissingFile) + path + ".missing");
}

TEST_F(PresetSelectorTest, APresetThatCannotBeLoadedSaysSoAndKeepsTheSound) {
  const std::string good = SavePreset("a", "Good", 11);
  // Listed before Good by name, so one step back from Good lands on it.
  ASSERT_TRUE(platform::WriteFileSafely(Synth().Presets().Index().PathFor("a", "Broken"), AsBytes("no preset here")));
  ASSERT_TRUE(Synth().Presets().RequestFileAction(FileAction::LoadPreset, good, "Good"));
  user->Frame();
  const int sent = Synth().Presets().Preview().MessagesSent();
  const struct {
    const char* way;
    bool waits;
  } ways[] = {{"previous", false}, {"menu", false}, {"menu while a sample loads", true}};
  for (const auto& w : ways) {
    const int serial = editor->Notices().Serial();
    // Holding this count makes a sample load look pending while the preset is chosen; the other
    // two ways hold nothing.
    auto job = w.waits ? std::make_unique<UseCount::Use>(Synth().Audio().Conditions().pendingLoadJobs) : nullptr;
    if (std::string_view(w.way) == "previous") {
      user->Click({693, 32});
    } else {
      user->Click(Selector().Bounds().Centre());
      user->ChooseMenuItem({"a", "Broken"});
    }
    // Ends the pretended load before the idle rounds, so that a request held up by it can go on.
    job.reset();
    for (int i = 0; i < 5; ++i) {
      Synth().OnIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    user->Frame();
    const std::string* notice = editor->Notices().Current(editor->GetScene().NowMs());
    ASSERT_TRUE(notice) << w.way;
    EXPECT_EQ(*notice, FailedPresetLoadNotice("Broken")) << w.way;
    // The notice reads the same for all three ways, so only a higher serial proves that this way
    // raised its own.
    EXPECT_GT(editor->Notices().Serial(), serial) << w.way;
    EXPECT_EQ(Synth().Presets().CurrentPath(), good) << w.way;
    EXPECT_NEAR(Attack(), 11, 1e-6) << w.way;
    EXPECT_EQ(Selector().ShownName(), "Good") << w.way;
    EXPECT_EQ(Synth().Presets().Preview().MessagesSent(), sent) << w.way;
  }
  user->Screenshot("preset-selector-failed-load");
}

}  // namespace
}  // namespace test
