// A pad's sound written out, and handed to the oscillators and the noise generator.

#include <gtest/gtest.h>

#include <thread>

#include "../plugin_rig.h"
#include "files/audio/audio_file.h"
#include "files/wavetables/wavetable_file.h"
#include "support/library_fixture.h"
#include "support/measure.h"

namespace test {
namespace {

class PadExport : public LibraryFixture {
 protected:
  PadExport() {
    rig.Flush();
    kvnode::Zone zone;
    zone.sample = std::make_shared<const kvnode::SampleBlock>(Sine(480, 8192, 0.5));
    zone.sampleRate = kRate;
    zone.sampleStart = 1000;
    zone.sampleEnd = 7000;
    rig.Plug().Engine().Inputs().sampler.AddZone(std::move(zone));
  }
  SampleExports& Exports() { return rig.Plug().Editing().Exports(); }
  void Wait() {
    while (rig.Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
    rig.Idle();
  }

  PluginRig rig;
};

TEST_F(PadExport, WritesWhatTheZonePlaysIntoThePadFolderUnderASafeName) {
  EXPECT_EQ(Exports().GetPadExportFolder(), library / "Exports/Pads");
  ASSERT_TRUE(Exports().SendPadToMiniSampler(0, "../../Snare"));
  const std::string written = library / "Exports/Pads/_._.._Snare.wav";
  const auto audio = DecodeAudioFile(written);
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->left.size(), 6000u);
  Wait();
  EXPECT_EQ(rig.Plug().Sound().Capture()->noise.path, written);
  EXPECT_FALSE(Exports().WriteZoneSampleWav(0, library / "x.wav", 12));
  EXPECT_FALSE(Exports().WriteZoneSampleWav(1, library / "x.wav", 24));
}

TEST_F(PadExport, AnOscillatorTakesThePadAsItsWavetable) {
  const std::string path = Exports().ExportPadWavetables(0, "Hat");
  EXPECT_EQ(path, library / "Wavetables/Pads/Hat.wav");
  const auto frames = ReadWavetableFile(path);
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->size() % 2048, 0u);
  ASSERT_TRUE(Exports().SendPadToOscillator(0, 1, true, "Hat"));
  EXPECT_EQ(rig.Plug().Wavetables().KeyAt(rig.Plug().Params().GetInt(kOsc2Wave)), "Pads/Hat.wav");
  EXPECT_FALSE(Exports().SendPadToOscillator(0, 3, true, "Hat"));
  EXPECT_FALSE(Exports().SendPadToOscillator(4, 0, false, "Hat"));
}

}  // namespace
}  // namespace test
