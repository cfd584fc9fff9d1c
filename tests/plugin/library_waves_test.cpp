/*
 * Checks how a user's wavetable file reaches the sound in offline rendering, under a held note,
 * and while the library's load mutex is taken. The fixture's table holds only the third harmonic,
 * so pitch tells which table plays: note 69 sounds at 440 Hz before the change and at 1320 Hz once
 * the file is in use.
 */
#include <functional>
#include <future>

#include "files/wavetables/wavetable_file.h"
#include "plugin_rig.h"
#include "support/library_fixture.h"

/// Keeps the wavetable library from reading any file, as a long read or a scan of a large folder does.
class WavetableLibraryProbe {
 public:
  // The caller owns the returned lock, and must let it go on the thread that took it, as
  // std::mutex requires.
  static std::unique_lock<std::mutex> HoldLoads(WavetableLibrary& library) {
    return std::unique_lock(library.loadMutex_);
  }
};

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
  // Each call renders another 0.1 s, so polling also moves the held note forward.
  const auto soundsThird = [&] { return std::abs(StrongestHz(rig.RenderSeconds(0.1).left) - 3 * 440) < 2; };
  for (int waited = 0; waited < 1000 && !soundsThird(); ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(soundsThird());
}

TEST_F(LibraryWaves, AWaveChangedWhileTheLibraryIsBusyKeepsTheMainThreadGoing) {
  Bytes sound;
  {
    PluginRig saver;
    saver.Set(kWaveform, kFirstFileWave);
    saver.Render(256);
    sound = saver.Save();
  }
  const struct {
    const char* how;
    std::function<void(PluginRig&)> change;
  } ways[] = {
      {"set by the host", [](PluginRig& rig) { rig.Set(kWaveform, kFirstFileWave); }},
      {"a recalled sound", [&](PluginRig& rig) { EXPECT_TRUE(rig.Restore(sound)); }},
  };
  for (const auto& way : ways) {
    PluginRig rig;
    rig.Play(69, 0.1);
    rig.NoteOn(69);
    std::promise<void> held, idled;
    std::atomic<bool> letGo = false;
    // The lock is taken on a second thread so that the main thread can go on to change the wave
    // and idle against it.
    std::thread reader([&] {
      const std::unique_lock lock = WavetableLibraryProbe::HoldLoads(rig.Plug().Wavetables());
      held.set_value();
      // The five-second limit turns a main thread stuck on the mutex into a failed check instead
      // of a deadlock. letGo is set before the lock is released, so a thread that had waited for
      // the mutex finds it true.
      idled.get_future().wait_for(std::chrono::seconds(5));
      letGo = true;
    });
    held.get_future().wait();
    way.change(rig);
    rig.Idle(3);
    EXPECT_FALSE(letGo) << way.how << ": the main thread waited for the library";
    rig.NoteOn(69);
    EXPECT_NEAR(StrongestHz(rig.RenderSeconds(0.1).left), 440, 2)
        << way.how << ": the table bound before plays meanwhile";
    // Frees the mutex before polling begins; the join keeps the promises alive until the reader is
    // done with them.
    idled.set_value();
    reader.join();

    const auto soundsThird = [&] { return std::abs(StrongestHz(rig.RenderSeconds(0.1).left) - 3 * 440) < 2; };
    for (int waited = 0; waited < 1000 && !soundsThird(); ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(soundsThird()) << way.how << ": the library's loader reads the table once it is free";
  }
}

}  // namespace
}  // namespace test
