/*
 * Follows a skin through the preferences: choosing a preset stores its theme, colours and name,
 * later calls replace the colours, and the name is kept or reset along with them.
 */
#include "editor/skins/skin_store.h"

#include <gtest/gtest.h>

#include "editor/theme/look_poll.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "support/temp_folder.h"

namespace editor {
namespace {

using namespace preference;

TEST(SkinPreference, ABuiltInSkinSetsTheThemeAndIsStoredInRoleOrderUnderItsName) {
  const test::TempFolder folder;
  Preferences preferences(folder.Path());
  (void)preferences.Set(kTheme, 3);
  const SkinPreset preset{"Mixed", 0, "text=F6E3D3;background=0A1520"};
  ApplySkinPreset(preferences, preset);
  EXPECT_EQ(preferences.Get(kTheme), 0);
  EXPECT_EQ(preferences.Get(kSkin), "background=0A1520;text=F6E3D3");
  EXPECT_EQ(preferences.Get(kSkinName), "Mixed");
  EXPECT_TRUE(IsSkinPresetChosen(preferences, preset));
  EXPECT_FALSE(IsSkinPresetChosen(preferences, SkinPresets()[0]));

  // A second Preferences on the same folder shows that the skin reached the disk and not just the
  // first object's memory.
  const LookSettings look = ReadLookSettings(Preferences(folder.Path()));
  EXPECT_EQ(look.skin.at(SkinRole::Text), 0xF6E3D3u);
  EXPECT_EQ(look.customBackground, kNoCustomBackground);

  StoreSkinColors(preferences, {{SkinRole::Panel, 0x112233}});
  EXPECT_EQ(preferences.Get(kSkinName), "Mixed");
  // Without colours there is no skin, so the name passed here is dropped; the next colours stored
  // start over as "My Skin".
  SetPreferenceSkin(preferences, "", "My Skin");
  EXPECT_EQ(preferences.Get(kSkinName), "");
  EXPECT_FALSE(IsSkinPresetChosen(preferences, preset));
  StoreSkinColors(preferences, {{SkinRole::Panel, 0x112233}});
  EXPECT_EQ(preferences.Get(kSkinName), "My Skin");
  EXPECT_EQ(preferences.Get(kSkin), "panel=112233");
}

}  // namespace
}  // namespace editor
