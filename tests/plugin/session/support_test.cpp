#include <gtest/gtest.h>

#include "../plugin_rig.h"
#include "base/product.h"
#include "files/library/session_lock.h"
#include "platform/files.h"
#include "plugin/session/support_requests.h"
#include "support/library_fixture.h"

namespace {

using test::PluginRig;
using SupportTest = test::LibraryFixture;

TEST_F(SupportTest, AReportTellsOfTheInstanceAndHoldsItsSound) {
  PluginRig rig, fresh;
  rig.Set({{kVolume, 0.25}, {kMaxVoices, 7}});
  rig.Flush();
  rig.Plug().Sound().EditDetails([](SoundDetails& details) { details.presetName = "Reported"; });
  ASSERT_TRUE(platform::WriteFileSafely(CrashReportPath(), AsBytes("crashed\n")));

  const BugReportFacts facts = GatherBugReportFacts(rig.Plug());
  EXPECT_EQ(facts.presetName, "Reported");
  EXPECT_EQ(facts.sampleRate, 48000);
  EXPECT_GT(facts.maxBlockFrames, 0);
  EXPECT_EQ(facts.maxVoices, rig.Text(kMaxVoices));
  EXPECT_EQ(facts.lastCrash, "crashed\n");
  ASSERT_TRUE(fresh.Restore(facts.state));
  EXPECT_TRUE(fresh.Save() == rig.Save());
  // The notice goes into one report only.
  EXPECT_EQ(GatherBugReportFacts(rig.Plug()).lastCrash, "");
}

TEST_F(SupportTest, WithoutABuiltInSiteThereIsNoUpdateCheck) {
  if (product::kUpdateAddress[0] != '\0') GTEST_SKIP() << "This build asks " << product::kUpdateAddress;
  PluginRig rig;
  EXPECT_TRUE(rig.Plug().Updates().Finished());
  EXPECT_FALSE(rig.Plug().Updates().Available());
  EXPECT_TRUE(platform::IsMissing(library / "update.stamp"));
}

}  // namespace
