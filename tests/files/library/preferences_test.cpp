/*
 * Checks how settings and favourites are kept in small text files that may be damaged, shared by
 * several writers or impossible to write. Each test changes values through one object, then looks
 * at the file itself or at a newly made object, which knows only what was saved. The fixture's
 * folder stands in for the user's library.
 */
#include "files/library/preferences.h"

#include <thread>

#include "files/library/favourites.h"
#include "support/library_fixture.h"

namespace {

using namespace preference;
using UserLibrary = test::LibraryFixture;

TEST_F(UserLibrary, PreferencesSurviveDamageAndKeepUnknownKeys) {
  using namespace std::string_literals;
  // The s at the end matters: the text holds a zero byte, at which a plain literal would be cut
  // off.
  library.Write("preferences.cfg",
                "\xEF\xBB\xBFtheme=99\r\nfuture=a=b\nengineQuality=x\ninvertWheels=yes\nskin=\0\1\n\xFF"s);
  Preferences preferences;
  // A number out of range, words where numbers belong and a key the file lacks all still give a
  // usable value.
  EXPECT_EQ(preferences.Get(kTheme), 6);
  EXPECT_EQ(preferences.Get(kEngineQuality), 2);
  EXPECT_FALSE(preferences.Get(kInvertWheels));
  EXPECT_TRUE(preferences.Get(kTooltipsOn));
  EXPECT_EQ(preferences.Get(kSkin), "");

  // Written as it is, the line break would turn the rest of the name into a setting of its own,
  // and tooltips would be off at the next start.
  ASSERT_TRUE(preferences.Set(kSkinName, "Mine\ntooltipsOn=0"));
  EXPECT_TRUE(Preferences().Get(kTooltipsOn));
  EXPECT_NE(Contents("preferences.cfg").find("future=a=b\n"), std::string::npos);
}

// Each thread has its own object and learns of the other's key only through the file. A Set that
// wrote back just what its object had read at first would lose the other key.
TEST_F(UserLibrary, TwoWritersOfDifferentKeysLoseNeither) {
  const auto count = [](NumberPreference key) {
    Preferences own;
    for (int value = 1; value <= 15; ++value) {
      EXPECT_TRUE(own.Set(key, value));
    }
  };
  { const std::jthread first(count, kMultiCoreWorkers), second(count, kGuiScalePct); }
  EXPECT_EQ(Contents("preferences.cfg"), "guiScalePct=15\nmulticoreWorkers=15\n");
}

TEST_F(UserLibrary, AChangeThatCannotBeSavedHoldsAndIsSavedLater) {
  // With a file where the folder should be, nothing can be created under that path.
  const std::string blocked = library.Write("data", "a file in the folder's place");
  Preferences preferences(blocked);
  EXPECT_FALSE(preferences.Set(kTheme, 3));
  EXPECT_EQ(preferences.Get(kTheme), 3);
  platform::RemoveFile(blocked);
  // Saving one key also brings the earlier unsaved theme to the file.
  EXPECT_TRUE(preferences.Set(kSimpleView, true));
  EXPECT_EQ(Preferences(blocked).Get(kTheme), 3);
  EXPECT_EQ(Preferences("").GetLibraryFolderPath(kPresets), "");
}

TEST_F(UserLibrary, FoldersAreMadeOnDemandAndCanBeMoved) {
  Preferences preferences;
  EXPECT_TRUE(platform::IsMissing(library / "Sampler IRs"));
  // Called for its effect: asking for the path is what makes the folder.
  preferences.GetLibraryFolderPath(kSamplerIrs);
  EXPECT_FALSE(platform::IsMissing(library / "Sampler IRs"));
  ASSERT_TRUE(preferences.Set(kPresets, library / "wö/anders//"));
  EXPECT_EQ(Preferences().GetLibraryFolderPath(kPresets), library / "wö/anders");
}

// Separators and a leading dot become underscores, so "../../x" turns into "_._.._x", a single
// name. Windows reserves "nul" even with an extension, hence the underscore in front.
TEST(SafeFileName, KeepsANameInItsFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {" Pad é 2 ", "Pad é 2"}, {"../../x", "_._.._x"}, {"C:\\a", "C__a"}, {"..", "__"}, {"", "_"},
      {"nul.wav", "_nul.wav"}};
  for (const auto& [name, safe] : cases) EXPECT_EQ(SafeFileName(name), safe);
}

TEST_F(UserLibrary, FavouritesMergeAndNeverReplaceAFileTheyCouldNotRead) {
  Favourites first(library / "favorites.cfg"), second(library / "favorites.cfg");
  // The && keeps the four changes in order. Each object must take up the other's changes before it
  // writes, or b or c would be lost or a would come back.
  ASSERT_TRUE(first.Set("a", true) && second.Set("b", true) && first.Set("c", true) && second.Set("a", false));
  EXPECT_EQ(Contents("favorites.cfg"), "b\nc\n");

  const std::string huge = library.Write("huge.cfg", "kept\n");
  // Stretches the file to 65 MiB, too large to be read. Rewriting it with the new entry alone
  // would shrink it, so the unchanged size shows that it was left alone.
  std::filesystem::resize_file(platform::ToPath(huge), 65 << 20);
  EXPECT_FALSE(Favourites(huge).Set("new", true));
  EXPECT_EQ(platform::InputFile::Open(huge)->Size(), 65u << 20);
}

}  // namespace
