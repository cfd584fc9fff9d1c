// A pad's sound written out, and handed to the oscillators and the noise generator.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "../plugin_rig.h"
#include "files/audio/audio_file.h"
#include "files/library/wavetable_library.h"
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

/// The same file, whichever separators the system writes.
std::string Normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

TEST_F(PadExport, WritesWhatTheZonePlaysIntoThePadFolderUnderASafeName) {
  EXPECT_EQ(Normal(Exports().GetPadExportFolder()), Normal(library / "Exports/Pads"));
  ASSERT_TRUE(Exports().SendPadToMiniSampler(0, "../../Snare"));
  const std::string written = library / "Exports/Pads/_._.._Snare.wav";
  const auto audio = DecodeAudioFile(written);
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->left.size(), 6000u);
  Wait();
  EXPECT_EQ(Normal(rig.Plug().Sound().Capture()->noise.path), Normal(written));
  EXPECT_FALSE(Exports().WriteZoneSampleWav(0, library / "x.wav", 12));
  EXPECT_FALSE(Exports().WriteZoneSampleWav(1, library / "x.wav", 24));
}

TEST_F(PadExport, AnOscillatorTakesThePadAsItsWavetable) {
  const Result<std::string> written = Exports().ExportPadWavetables(0, "Hat");
  ASSERT_TRUE(written);
  const std::string& path = *written;
  EXPECT_EQ(Normal(path), Normal(library / "Wavetables/Pads/Hat.wav"));
  const auto frames = ReadWavetableFile(path);
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->size() % 2048, 0u);
  ASSERT_TRUE(Exports().SendPadToOscillator(0, 1, true, "Hat"));
  EXPECT_EQ(rig.Plug().Wavetables().KeyAt(rig.Plug().Params().GetInt(kOsc2Wave)), "Pads/Hat.wav");
  EXPECT_FALSE(Exports().SendPadToOscillator(0, 3, true, "Hat"));
  EXPECT_FALSE(Exports().SendPadToOscillator(4, 0, false, "Hat"));
}

// A pad becomes a table only where the library lists it: at a full library nothing is written, nor a file left out
// written over, and the error says why, also when a file that came into the folder since the last scan takes the last
// index; the pad's own file, once listed, is written again.
TEST_F(PadExport, AFullLibraryTakesNoPadTableAndSaysWhy) {
  WavetableLibrary& tables = rig.Plug().Wavetables();
  for (int i = kFirstFileWave; i < kMaxLibraryWaves - 2; ++i)
    library.Write("Wavetables/Full/t" + std::to_string(10000 + i) + ".wav", "");
  tables.RebuildEntries();
  ASSERT_EQ(tables.Count(), kMaxLibraryWaves - 2);
  ASSERT_TRUE(Exports().ExportPadWavetables(0, "Hat"));
  EXPECT_TRUE(tables.ContainsKey("Pads/Hat.wav"));

  library.Write("Wavetables/Folder/late.wav", "");
  const std::string said = "The wavetable library is full: it holds at most 2048 waves, built-in ones included.";
  const Result<std::string> late = Exports().ExportPadWavetables(0, "Kick");
  EXPECT_FALSE(late);
  EXPECT_EQ(late.GetError().message, said);
  EXPECT_TRUE(tables.ContainsKey("Folder/late.wav"));
  EXPECT_FALSE(std::filesystem::exists(library / "Wavetables/Pads/Kick.wav"));

  const int wave = rig.Plug().Params().GetInt(kOsc2Wave);
  const Outcome copied = Exports().SendPadToOscillator(0, 1, true, "Snare");
  EXPECT_FALSE(copied);
  EXPECT_EQ(copied.GetError().message, said);
  EXPECT_FALSE(std::filesystem::exists(library / "Wavetables/Pads/Snare.wav"));
  EXPECT_EQ(rig.Plug().Params().GetInt(kOsc2Wave), wave);
  EXPECT_EQ(tables.Count(), kMaxLibraryWaves);
  EXPECT_EQ(tables.LeftOut(), 0);
  library.Write("Wavetables/Pads/Clap.wav", "mine");
  tables.RebuildEntries();
  EXPECT_FALSE(Exports().ExportPadWavetables(0, "Clap"));
  EXPECT_TRUE(Contents("Wavetables/Pads/Clap.wav") == "mine") << "a file left out is not the pad's to write over";

  ASSERT_TRUE(Exports().SendPadToOscillator(0, 1, true, "Hat"));
  EXPECT_EQ(tables.KeyAt(rig.Plug().Params().GetInt(kOsc2Wave)), "Pads/Hat.wav");
}

}  // namespace
}  // namespace test
