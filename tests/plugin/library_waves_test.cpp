#include "files/wavetables/wavetable_file.h"
#include "plugin_rig.h"
#include "support/library_fixture.h"

namespace test {
namespace {

class LibraryWaves : public LibraryFixture {
 protected:
  /// The user's one table holds nothing but the third harmonic.
  LibraryWaves() {
    EnsureFolder(library / "Wavetables/Mine");
    EXPECT_TRUE(WriteWavetableWav(library / "Wavetables/Mine/Third.wav", Sine(3, kWaveFrameSize, 1, kWaveFrameSize)));
  }
};

TEST_F(LibraryWaves, AnOfflineRenderWaitsForTheUsersTable) {
  PluginRig rig({.offline = true});
  rig.Set(kWaveform, kFirstFileWave);
  const Signal sound = rig.Play(69, 0.3).left;
  EXPECT_LT(FirstSound(sound), 100);
  EXPECT_NEAR(StrongestHz(sound), 3 * 440, 2);
  EXPECT_EQ(rig.Text(kWaveform), "Third");
}

TEST_F(LibraryWaves, AHeldNoteTakesUpAnAutomatedTableWithoutTheMainThread) {
  PluginRig rig;
  rig.Play(69, 0.1);
  rig.NoteOn(69);
  rig.Set(kWaveform, kFirstFileWave);
  const auto soundsThird = [&] { return std::abs(StrongestHz(rig.RenderSeconds(0.1).left) - 3 * 440) < 2; };
  for (int waited = 0; waited < 1000 && !soundsThird(); ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(soundsThird());
}

}  // namespace
}  // namespace test
