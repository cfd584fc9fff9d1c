/*
 * Checks how a skin travels between text files and the user's preferences. The first two tests
 * work on strings: ReadSkinFile parses text into an optional SkinFile, and WriteSkinFile turns one
 * back into text. The SkinStore tests use real files in a temporary folder: loading copies
 * colours, name and theme into the preferences, and saving goes the other way. In a SkinFile a
 * theme of -1 means that none was given.
 */
#include "editor/skins/skin_file.h"

#include <gtest/gtest.h>

#include "editor/skins/skin_store.h"
#include "files/library/preferences.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace editor {
namespace {

using enum SkinRole;

TEST(SkinFile, TheReaderTakesWhatItKnowsAndPassesOverTheRest) {
  // A name is cut to at most 64 bytes: of these 100 letters 64 stay, while accentedName keeps 63,
  // since half of a two-byte letter is not valid UTF-8.
  const std::string longName(100, 'n');
  // 63 bytes and then a two-byte letter: the letter would end past the 64th byte.
  const std::string accentedName = std::string(63, 'n') + "\xC3\xA9" + "tail";
  const struct {
    const char* what;
    std::string text;
    // No value means that the header was refused. After a good header a bad line refuses nothing:
    // a colour that is not six hex digits is dropped, while theme=dark counts as 0 and not as the
    // absent -1.
    std::optional<SkinFile> expected;
  } cases[] = {
      {"a later version", "Ostralune skin 2\nname=A\n", SkinFile{"A", -1, {}}},
      {"a bare header", "Ostralune skin", SkinFile{}},
      {"lower case", "ostralune skin 1\nname=A\n", std::nullopt},
      {"a leading space", " Ostralune skin 1\n", std::nullopt},
      {"nothing", "", std::nullopt},
      {"Windows line ends", "Ostralune skin 1\r\nname=Night\r\ntheme=4\r\nknobRing=28a050\r\n",
       SkinFile{"Night", 4, {{KnobRing, 0x28A050}}}},
      {"a long name", "Ostralune skin 1\nname=" + longName + "\n", SkinFile{longName.substr(0, 64), -1, {}}},
      {"a long name cut before a whole letter", "Ostralune skin 1\nname=" + accentedName + "\n",
       SkinFile{std::string(63, 'n'), -1, {}}},
      {"bad colours", "Ostralune skin 1\nknobRing=#28A050\npanel=28A0500\nmoon=123456\ntext=GGGGGG\n", SkinFile{}},
      {"any order, the last wins",
       "Ostralune skin 1\ntext=111111\ntheme=-2x\nname=B\nno equals\ntext=222222\nname=C\ntheme=5\n",
       SkinFile{"C", 5, {{Text, 0x222222}}}},
      {"a theme without digits", "Ostralune skin 1\ntheme=dark\n", SkinFile{"", 0, {}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadSkinFile(c.text), c.expected) << c.what;
}

TEST(SkinFile, WrittenFilesReadBackAndListTheRolesInOrder) {
  const SkinFile skin{"Night", -1, {{ArpPlaying, 0x0000AB}, {Background, 0x102030}, {KnobRing, 0xFFFFFFFF}}};
  const std::string text = WriteSkinFile(skin);
  EXPECT_EQ(text, "Ostralune skin 1\nname=Night\ntheme=-1\nbackground=102030\nknobRing=FFFFFF\narpPlaying=0000AB\n");
  SkinFile expected = skin;
  // A colour is written as six hex digits, so the top byte of 0xFFFFFFFF is lost and the value
  // read back differs from the one written.
  expected.colors[KnobRing] = 0xFFFFFF;
  EXPECT_EQ(ReadSkinFile(text), expected);
  EXPECT_EQ(FileStem("C:\\Skins\\Night.kvskin"), "Night");
  EXPECT_EQ(FileStem("/a.b/Night.KVSKIN.kvskin"), "Night.KVSKIN");
  EXPECT_EQ(FileStem("plain"), "plain");
}

// Members are built in the order declared, so data has to stand before the two that take their
// paths from it. The string folder creates nothing: the directory appears once a test writes into
// it or calls EnsureFolder.
struct SkinStore : testing::Test {
  test::TempFolder data;
  Preferences preferences{data.Path()};
  std::string folder = data / "Skins";
};

TEST_F(SkinStore, LoadingAFileMakesItTheSkinWithItsTheme) {
  const struct {
    const char* what;
    std::string text;
    int theme;
    std::string skin, name;
  } cases[] = {
      {"theme 4", "Ostralune skin 1\nname=Night\ntheme=4\ntext=ABCDEF\n", 4, "text=ABCDEF", "Night"},
      {"theme 9 is none", "Ostralune skin 1\ntheme=9\ntext=ABCDEF\n", 2, "text=ABCDEF", "Dusk"},
      {"no colours removes the skin", "Ostralune skin 1\nname=Night\n", 2, "", ""},
  };
  for (const auto& c : cases) {
    (void)preferences.Set(preference::kTheme, 2);
    // One path serves each case, so a file without a name line is called after its stem, Dusk. The
    // theme was just reset to 2, and theme=9 leaves that standing.
    const std::string path = data.Write("Skins/Dusk.kvskin", c.text);
    ASSERT_TRUE(LoadSkinFile(preferences, path)) << c.what;
    EXPECT_EQ(preferences.Get(preference::kTheme), c.theme) << c.what;
    EXPECT_EQ(preferences.Get(preference::kSkin), c.skin) << c.what;
    EXPECT_EQ(preferences.Get(preference::kSkinName), c.name) << c.what;
  }
  // Without a header nothing is applied; otherwise the theme checked at the end would be 4.
  const std::string foreign = data.Write("Skins/x.kvskin", "theme=4\n");
  EXPECT_EQ(LoadSkinFile(preferences, foreign).GetError().message, "This is not an Ostralune skin file.");
  EXPECT_FALSE(LoadSkinFile(preferences, data / "missing.kvskin"));
  EXPECT_EQ(preferences.Get(preference::kTheme), 2) << "a failed load changes nothing";
}

TEST_F(SkinStore, OnlyTheFirst64KiBAreRead) {
  std::string text = "Ostralune skin 1\n";
  // The header takes 17 bytes, so 65514 signs and a line end reach 65532. Just the word "text"
  // fits before 65536, which is no colour line.
  text += std::string(65536 - text.size() - 5, '#') + "\n";  // the next line starts 4 bytes before the limit
  text += "text=ABCDEF\npanel=123456\n";
  text += std::string(100000, '#');
  ASSERT_TRUE(LoadSkinFile(preferences, data.Write("Skins/big.kvskin", text)));
  EXPECT_EQ(preferences.Get(preference::kSkin), "") << "the colour line is cut at the limit";
  std::string fits = "Ostralune skin 1\n";
  // Here 17 + 65506 + 1 + 12 bytes come to exactly 65536, so the colour line ends with the last
  // byte read.
  fits += std::string(65536 - fits.size() - 13, '#') + "\ntext=ABCDEF\n" + std::string(100000, '#');
  ASSERT_TRUE(LoadSkinFile(preferences, data.Write("Skins/big.kvskin", fits)));
  EXPECT_EQ(preferences.Get(preference::kSkin), "text=ABCDEF");
}

TEST_F(SkinStore, SavingWritesTheCurrentSkinUnderTheFilesName) {
  (void)preferences.Set(preference::kTheme, 3);
  SetPreferenceSkin(preferences, "panel=010203;text=0A0B0C", "Old");
  const std::string path = WithSkinExtension(folder + "/Night");
  ASSERT_TRUE(EnsureFolder(folder));
  ASSERT_TRUE(SaveSkinFile(preferences, path));
  const auto bytes = platform::ReadFile(path);
  ASSERT_TRUE(bytes);
  const std::string text(bytes->begin(), bytes->end());
  EXPECT_EQ(text, "Ostralune skin 1\nname=Night\ntheme=3\npanel=010203\ntext=0A0B0C\n");
  EXPECT_EQ(preferences.Get(preference::kSkinName), "Night");
  // The extension is matched in its exact case, so .KVSKIN counts as part of the name.
  EXPECT_EQ(WithSkinExtension("Night.KVSKIN"), "Night.KVSKIN.kvskin");
  EXPECT_EQ(WithSkinExtension("Night.kvskin"), "Night.kvskin");

  EXPECT_FALSE(SaveSkinFile(preferences, data / "no folder/Dawn.kvskin"));
  EXPECT_EQ(preferences.Get(preference::kSkinName), "Night") << "a failed save changes nothing";
}

TEST_F(SkinStore, TheListHoldsTheFirst64FilesByNameInAnyCase) {
  for (int i = 0; i < 70; ++i)
    data.Write("Skins/" + std::string(i % 2 ? "s" : "S") + std::to_string(100 + i) + ".kvskin", "");
  // These three would sort before S100 if they were listed, so the check of the first entry proves
  // that they are left out.
  data.Write("Skins/Aa.KVSKIN", "");
  data.Write("Skins/Ab.txt", "");
  data.Write("Skins/sub/Ac.kvskin", "");
  const std::vector<std::string> listed = ListSkinFiles(folder);
  ASSERT_EQ(listed.size(), kMaxListedSkins);
  EXPECT_EQ(FileStem(listed.front()), "S100");
  // S and s compare equal, so the numbers decide; a sort by case would put S102 second.
  EXPECT_EQ(FileStem(listed[1]), "s101");
  EXPECT_EQ(FileStem(listed.back()), "s163");
  EXPECT_TRUE(ListSkinFiles(data / "none").empty());
}

TEST_F(SkinStore, AThemeTakesABuiltInSkinAlongButKeepsOneOfTheUsers) {
  const SkinPreset& preset = SkinPresets().front();
  (void)preferences.Set(preference::kTheme, 5);
  ApplySkinPreset(preferences, preset);
  EXPECT_EQ(preferences.Get(preference::kTheme), preset.theme);
  EXPECT_TRUE(IsBuiltInSkinSet(preferences));
  ChooseTheme(preferences, 1);
  EXPECT_EQ(preferences.Get(preference::kSkin), "");
  EXPECT_EQ(preferences.Get(preference::kTheme), 1);

  SetSkinRoleColor(preferences, Text, 0x123456);
  EXPECT_EQ(preferences.Get(preference::kSkinName), kDefaultSkinName);
  // A colour set by hand makes the skin the user's own, which a change of theme leaves in place,
  // unlike the preset cleared above.
  ChooseTheme(preferences, 2);
  EXPECT_EQ(preferences.Get(preference::kSkin), "text=123456");
}

}  // namespace
}  // namespace editor
