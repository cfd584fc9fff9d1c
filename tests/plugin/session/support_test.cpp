/*
 * Checks what the plugin does when something has gone wrong around it: bug reports and where they
 * are saved, crash notices, a library folder that cannot be made, and a build with no update site.
 * The tests steer the folders through environment variables and block a location by putting a
 * plain file where a folder would have to be. Whoever changes a variable has to put it back, since
 * the whole process shares it.
 */
#include <gtest/gtest.h>

#include "../plugin_rig.h"
#include "base/product.h"
#include "files/library/session_lock.h"
#include "files/library/update_check.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "plugin/session/support_requests.h"
#include "support/crash_helpers.h"
#include "support/library_fixture.h"
#include "support/measure.h"

namespace {

using test::PluginRig;
using SupportTest = test::LibraryFixture;

TEST_F(SupportTest, AReportTellsOfTheInstanceAndHoldsItsSound) {
  PluginRig rig, fresh;
  rig.Set({{kVolume, 0.25}, {kMaxVoices, 7}});
  rig.Flush();
  rig.Plug().Sound().EditDetails([](SoundDetails& details) { details.presetName = "Reported"; });
  // Stands in for a crash of an earlier run; gathering the facts picks the notice up from this
  // path.
  ASSERT_TRUE(platform::WriteFileSafely(CrashReportPath(), AsBytes("crashed\n")));

  const BugReportFacts facts = GatherBugReportFacts(rig.Plug());
  EXPECT_EQ(facts.presetName, "Reported");
  EXPECT_EQ(facts.sampleRate, 48000);
  EXPECT_GT(facts.maxBlockFrames, 0);
  EXPECT_EQ(facts.maxVoices, rig.Text(kMaxVoices));
  EXPECT_EQ(facts.lastCrash, "crashed\n");
  // The state inside the report is a complete saved sound: restored into an untouched instance, it
  // makes that instance save the same bytes as the reported one.
  ASSERT_TRUE(fresh.Restore(facts.state));
  EXPECT_TRUE(fresh.Save() == rig.Save());
  // The notice goes into one report only.
  EXPECT_EQ(GatherBugReportFacts(rig.Plug()).lastCrash, "");
}

/// The user's own list of folders names the desktop, in a settings folder of the test's.
class UserDesktop {
 public:
  // The old value is read in the initialiser list, before the body replaces it; an unset variable
  // is remembered as an empty one.
  UserDesktop(const test::TempFolder& library, const std::string& desktop)
      : library_(library), before_(platform::EnvironmentValue("XDG_CONFIG_HOME").value_or("")) {
    test::SetEnvironment("XDG_CONFIG_HOME", library / "settings");
    Move(desktop);
  }
  ~UserDesktop() { test::SetEnvironment("XDG_CONFIG_HOME", before_); }
  // Rewrites the list in place, so a test can send the desktop elsewhere while the object lives.
  void Move(const std::string& desktop) {
    library_.Write("settings/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop + "\"\n");
  }

 private:
  // Held by reference, so the folder must outlive this object; the tests pass the fixture's own.
  const test::TempFolder& library_;
  const std::string before_;
};

TEST_F(SupportTest, AReportGoesToTheDesktopMadeWhenMissingElseToTheUserDataFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "The Desktop is a known folder of the system's.";
#endif
  PluginRig rig;
  const BugReportFacts facts = GatherBugReportFacts(rig.Plug());
  // The folder named here does not exist yet, so the report has to create it.
  UserDesktop desktop(library, library / "Schreibtisch");
  const Result<WrittenBugReport> onDesktop = WriteBugReportForUser(facts, 0);
  ASSERT_TRUE(onDesktop) << onDesktop.GetError().message;
  EXPECT_EQ(platform::ToPath(onDesktop->path).parent_path(), platform::ToPath(library / "Schreibtisch"));
  EXPECT_FALSE(platform::IsMissing(onDesktop->path));
  EXPECT_NE(BugReportSavedMessage("help@example.com", *onDesktop).find("saved to your Desktop"), std::string::npos);

  // Nothing can be made below a file.
  desktop.Move(library.Write("blocked", "") + "/Desktop");
  // Still a success: a desktop that cannot be made sends the report to the user data folder
  // instead of failing.
  const Result<WrittenBugReport> elsewhere = WriteBugReportForUser(facts, 0);
  ASSERT_TRUE(elsewhere) << elsewhere.GetError().message;
  EXPECT_EQ(platform::ToPath(elsewhere->path).parent_path(), platform::ToPath(GetUserDataFolder()));
  EXPECT_FALSE(platform::IsMissing(elsewhere->path));
  EXPECT_NE(BugReportSavedMessage("help@example.com", *elsewhere).find("saved to the folder " + GetUserDataFolder()),
            std::string::npos);
  // The same sentence as in the message, but percent-encoded for a mail address, where a space
  // becomes %20.
  EXPECT_NE(BugReportMailAddress("help@example.com", *elsewhere).find("saved%20to%20the%20folder%20"),
            std::string::npos);
}

TEST_F(SupportTest, AReportWithNowhereToGoSaysSo) {
#ifdef _WIN32
  GTEST_SKIP() << "The Desktop is a known folder of the system's.";
#endif
  PluginRig rig;
  const std::string blocked = library.Write("blocked", "");
  const UserDesktop desktop(library, blocked + "/Desktop");
  // The desktop is blocked already; with the library below the same plain file, the fallback has
  // no place either.
  test::SetEnvironment("KVX_LIBRARY_DIR", blocked + "/Ostralune");
  const Result<BugReportDone> report = WriteBugReport(rig.Plug());
  // Restored ahead of the assertions, because a failing ASSERT leaves the test at once.
  test::SetEnvironment("KVX_LIBRARY_DIR", library.Path());
  ASSERT_FALSE(report);
  EXPECT_EQ(report.GetError().message, kBugReportFailedMessage);
}

TEST_F(SupportTest, ACrashWhileAnInstanceLivesLeavesANoticeAndTheHandlerGoesWithTheLast) {
  // Installed before any instance, so that it is the handler the plugin finds and has to pass
  // crashes on to.
  const test::EarlierHandler earlier;
  {
    // A second instance comes and goes while this one lives; its end must not take the handler
    // along.
    PluginRig first;
    { PluginRig second; }
    test::Crash();
    EXPECT_EQ(int{earlier.calls}, 1);
    EXPECT_TRUE(ReadLastCrashInfo().starts_with("Exception 0x"));
  }
  // With no instance left, the crash reaches the earlier handler alone. The empty notice also
  // shows that reading the first one above used it up.
  test::Crash();
  EXPECT_EQ(int{earlier.calls}, 2);
  EXPECT_EQ(ReadLastCrashInfo(), "");
}

TEST_F(SupportTest, WithoutAFolderThatCanBeWrittenTheSynthesizerStillPlays) {
  // Nothing can be made below a file.
  const std::string blocked = library.Write("blocked", "") + "/Ostralune";
  test::SetEnvironment("KVX_LIBRARY_DIR", blocked);
  {
    PluginRig rig;
    rig.NoteOn(60);
    EXPECT_GT(test::Rms(rig.Render(4800).left), 0.01);
    EXPECT_FALSE(rig.Plug().Presets().Save("", "Lost", {}));
    rig.Plug().Presets().Index().ScanNow();
    EXPECT_TRUE(rig.Plug().Presets().Index().Entries().empty());
    // The choice cannot be stored in this folder, yet it must still reach the running engine.
    rig.Plug().UserPreferences().SetEngineQuality(1);
    EXPECT_EQ(rig.Plug().Audio().Conditions().engineQuality, 1);
    EXPECT_TRUE(UpdateCheckDue(1000));
    rig.Idle();
    EXPECT_TRUE(rig.Restore(rig.Save()));
  }
  // None of the calls above may have left anything at the blocked path.
  EXPECT_TRUE(platform::IsMissing(blocked));
  test::SetEnvironment("KVX_LIBRARY_DIR", library.Path());
}

TEST_F(SupportTest, WithoutABuiltInSiteThereIsNoUpdateCheck) {
  // The expectations below hold only for a build without an address, so any other build skips
  // them.
  if (product::kUpdateAddress[0] != '\0') GTEST_SKIP() << "This build asks " << product::kUpdateAddress;
  PluginRig rig;
  EXPECT_TRUE(rig.Plug().Updates().Finished());
  EXPECT_FALSE(rig.Plug().Updates().Available());
  EXPECT_TRUE(platform::IsMissing(library / "update.stamp"));
}

}  // namespace
