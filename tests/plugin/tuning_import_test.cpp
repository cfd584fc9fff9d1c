/*
 * Loads Scala and TUN files into the plugin and judges the result by ear, so to speak: it plays
 * note 61 and measures the strongest frequency. The notices and the key-set parameter are checked
 * beside it.
 */
#include "plugin/session/tuning_import.h"

#include "plugin_rig.h"
#include "support/library_fixture.h"

namespace test {
namespace {

class TuningImport : public LibraryFixture {
 protected:
  TuningImport() {
    rig.Set(kWaveform, 0);
    rig.Idle();
  }

  // Writes the same path on every call, so each text replaces the one before; the TUN notice takes
  // its title from this name.
  std::string File(std::string_view text) {
    EXPECT_TRUE(platform::WriteFileSafely(library / "tuning", AsBytes(text)));
    return library / "tuning";
  }
  // Skips the first 0.1 s, where the note is still starting.
  static double HzOfNote61(PluginRig& host) { return StrongestHz(Between(host.Play(61, 0.4, 1).left, 0.1, 0.4)); }

  PluginRig rig;
};

TEST_F(TuningImport, AScaleSoundsIsSavedAndIsOneUndoStep) {
  EXPECT_EQ(LoadScalaFile(rig.Plug(), File("Fifths\n2\n3/2\n2/1\n")).notice, "Scala loaded: Fifths (2 degrees)");
  // Note 61 is the first degree above middle C: 261.63 Hz times 3/2 is 392.44 Hz.
  EXPECT_NEAR(HzOfNote61(rig), 392.44, 0.2);
  PluginRig reopened({.offline = true});
  ASSERT_TRUE(reopened.Restore(rig.Save()));
  EXPECT_NEAR(HzOfNote61(reopened), 392.44, 0.2);

  rig.Plug().Undo();
  // The usual equal-tempered pitch of note 61.
  EXPECT_NEAR(HzOfNote61(rig), 277.18, 0.2);
  EXPECT_EQ(rig.Get(kKeySet), 0);
}

TEST_F(TuningImport, ARejectedTunFileKeepsTheTuningAndARejectedScaleDropsIt) {
  // 6900 cents are 69 semitones above note 0, which is 440 Hz.
  EXPECT_EQ(ImportTunFile(rig.Plug(), File("[Tuning]\nnote 61=6900\n")).notice, "TUN loaded: tuning");
  const TuningImported junk = ImportTunFile(rig.Plug(), File("junk"));
  EXPECT_FALSE(junk.installed);
  EXPECT_NE(junk.notice, "");
  // A file that cannot be read keeps the tuning and says so, whichever the kind.
  for (const char* missing : {"missing.scl", "missing.tun"}) {
    const std::string path = library / missing;
    const std::string notice =
        (path.ends_with(".scl") ? LoadScalaFile(rig.Plug(), path) : ImportTunFile(rig.Plug(), path)).notice;
    EXPECT_NE(notice.find("could not be read"), std::string::npos) << notice;
    EXPECT_NE(notice.find("tuning was kept"), std::string::npos) << notice;
  }
  EXPECT_NEAR(HzOfNote61(rig), 440, 0.2);

  EXPECT_NE(LoadScalaFile(rig.Plug(), File("junk")).notice, "");
  // Unlike the unreadable file above, a scale that was read and rejected puts the standard tuning
  // back.
  EXPECT_EQ(rig.Get(kKeySet), 0);
  EXPECT_NEAR(HzOfNote61(rig), 277.18, 0.2);
}

}  // namespace
}  // namespace test
