// Sampler presets, multisamples, mapped folders, exported kits and orchestral libraries, through the plug-in.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "../plugin_rig.h"
#include "files/audio/wav_writer.h"
#include "files/state/sampler_preset.h"
#include "platform/files.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/session/job_runner.h"
#include "plugin/session/sampler_store.h"
#include "plugin/session/session.h"
#include "support/instrument_fixtures.h"
#include "support/temp_folder.h"

namespace test {
namespace {

struct ZoneSummary {
  int low, high, root, tune;
  std::int64_t frames;
  int section;
  bool operator==(const ZoneSummary&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ZoneSummary& z) {
  return out << z.low << ".." << z.high << " root " << z.root << " tune " << z.tune << " frames " << z.frames
             << " section " << z.section;
}

struct SamplerRig : PluginRig {
  SamplerRig() { Set({{kSamplerOn, 1}, {kOsc1Level, 0}, {kSampLevel, 1}}); }

  Ostralune& Plug() { return PluginRig::Plug(); }
  InstrumentFiles& Files() { return Plug().Instruments(); }

  void WaitForLoads() {
    for (int tick = 0; tick < 50; ++tick) {
      while (Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
      Idle();
      if (!Plug().Audio().Conditions().pendingLoadJobs.InUse() && !Plug().Orchestral().IsBusy()) return;
    }
  }

  std::vector<ZoneSummary> Zones() {
    std::vector<ZoneSummary> zones;
    for (const kvnode::Zone& z : Plug().Engine().Inputs().sampler.Snapshot()->zones)
      zones.push_back({z.lowKey, z.highKey, z.rootKey, static_cast<int>(z.tuneCents), z.FrameCount(), z.section});
    return zones;
  }
};

void WriteTone(const std::string& path, double hz, int frames = 24000) {
  ASSERT_TRUE(WriteWavFile(path, {Sine(hz, frames, 0.5), {}, kRate, {}}, WavDepth::Int16));
}

TEST(SamplerPreset, SavedAndLoadedGivesTheSameZones) {
  const TempFolder folder;
  SamplerRig rig;
  WriteTone(folder / "a.wav", 440);
  WriteTone(folder / "b.wav", 660, 12000);
  const std::string sfz = folder.Write(
      "kit.sfz", "<region> sample=a.wav key=60 <region> sample=b.wav lokey=61 hikey=70 pitch_keycenter=65");
  EXPECT_FALSE(rig.Files().SaveInstrumentAsPreset(folder / "empty.kvp"));

  ASSERT_TRUE(rig.Files().StartInstrumentLoad(sfz));
  rig.WaitForLoads();
  rig.Plug().Engine().Inputs().sampler.Edit([](kvnode::Instrument& instrument) {
    instrument.zones[1].tuneCents = 25;
    instrument.zones[1].highKey = 72;
  });
  const std::vector<ZoneSummary> saved = rig.Zones();
  ASSERT_EQ(saved.size(), 2u);
  ASSERT_TRUE(rig.Files().SaveInstrumentAsPreset(folder / "kit.kvp"));
  EXPECT_FALSE(rig.Files().SaveInstrumentAsPreset(""));

  ASSERT_TRUE(rig.Files().StartInstrumentLoad(folder / "a.wav"));
  rig.WaitForLoads();
  ASSERT_EQ(rig.Zones().size(), 1u);
  ASSERT_TRUE(rig.Files().StartInstrumentLoad(folder / "kit.kvp"));
  rig.WaitForLoads();
  EXPECT_EQ(rig.Zones(), saved);
  EXPECT_GT(Rms(rig.Play(60, 0.2).left), 0.01);

  // Another instance gets the same from the file alone.
  SamplerRig other;
  ASSERT_TRUE(other.Files().StartInstrumentLoad(folder / "kit.kvp"));
  other.WaitForLoads();
  EXPECT_EQ(other.Zones(), saved);

  // A damaged preset, or one whose samples are gone, changes nothing.
  const Result<Bytes> bytes = platform::ReadFile(folder / "kit.kvp");
  ASSERT_TRUE(bytes);
  const std::string cut = folder.Write("cut.kvp", AsText(*bytes).substr(0, bytes->size() / 2));
  std::filesystem::rename(platform::ToPath(folder / "a.wav"), platform::ToPath(folder / "gone.wav"));
  std::filesystem::rename(platform::ToPath(folder / "b.wav"), platform::ToPath(folder / "gone2.wav"));
  for (const std::string& path : {cut, folder.Write("text.kvp", "KVPS but not really"), folder / "kit.kvp"}) {
    ASSERT_TRUE(other.Files().StartInstrumentLoad(path));
    other.WaitForLoads();
    EXPECT_EQ(other.Zones(), saved) << path;
    EXPECT_FALSE(other.Plug().Sound().Jobs().TakeFailures().empty()) << path;
  }
  EXPECT_FALSE(other.Files().StartInstrumentLoad(folder.Write("notes.txt", "")));
  EXPECT_FALSE(other.Files().StartInstrumentLoad(""));
}

TEST(Multisample, FilesAreRootedAtTheirPitchAndSpreadOverTheKeyboard) {
  const TempFolder folder;
  SamplerRig rig;
  WriteTone(folder / "low.wav", 220);
  WriteTone(folder / "high.wav", 880);
  WriteTone(folder / "mid.wav", 440);
  ASSERT_TRUE(
      WriteWavFile(folder / "tagged.wav", {Sine(300, 24000, 0.5), {}, kRate, {.rootKey = 40}}, WavDepth::Int16));
  EXPECT_FALSE(rig.Files().BuildMultisampleFromFiles({}));
  ASSERT_TRUE(rig.Files().BuildMultisampleFromFiles(
      {folder / "high.wav", folder / "low.wav", folder / "missing.wav", folder / "mid.wav", folder / "tagged.wav"}));
  rig.WaitForLoads();
  const std::vector<ZoneSummary> expected = {
      {0, 48, 40, 0, 24000, -1}, {49, 63, 57, 0, 24000, -1}, {64, 75, 69, 0, 24000, -1}, {76, 127, 81, 0, 24000, -1}};
  EXPECT_EQ(rig.Zones(), expected);
  EXPECT_EQ(rig.Plug().Sound().Sampler().TakeLeftOutNotice(), "Missing samples: missing.wav.");
  // Files none of which can be read fail in the background, and the zones stay.
  ASSERT_TRUE(rig.Files().BuildMultisampleFromFiles({folder / "missing.wav", folder / "gone.wav"}));
  rig.WaitForLoads();
  const std::vector<FailedLoad> failed = rig.Plug().Sound().Jobs().TakeFailures();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].error.message, "None of these files could be read");
  EXPECT_EQ(rig.Zones(), expected);
  EXPECT_NEAR(PitchHz(rig.Play(69, 0.3).left), 440, 2);
  EXPECT_NEAR(PitchHz(rig.Play(62, 0.3).left), 220 * std::pow(2, 5 / 12.0), 2);

  // A kit of the same zones loads as they were.
  EXPECT_EQ(rig.Files().ExportSfzKit(folder / "export/kit.sfz"), "Saved kit (4 samples)");
  EXPECT_EQ(rig.Files().ExportSfzKit(""), "Failed: no path");
  // In the background, its status is told once it has finished, and once only.
  rig.Files().StartSfzKitExport(folder / "later/kit.sfz");
  rig.WaitForLoads();
  EXPECT_EQ(rig.Files().TakeExportNotice(), "Saved kit (4 samples)");
  EXPECT_EQ(rig.Files().TakeExportNotice(), "");
  EXPECT_FALSE(platform::IsMissing(folder / "later/kit.sfz"));
  ASSERT_TRUE(rig.Files().StartInstrumentLoad(folder / "export/kit.sfz"));
  rig.WaitForLoads();
  EXPECT_EQ(rig.Zones(), expected);

  SamplerRig empty;
  EXPECT_EQ(empty.Files().ExportSfzKit(folder / "none.sfz"), "Empty: keyboard has no samples");
}

TEST(AutoMap, AFolderOfSamplesBecomesOneSfzFileAnInstrument) {
  const TempFolder folder;
  SamplerRig rig;
  WriteTone(folder / "Flute_C4.wav", 261.63);
  WriteTone(folder / "Flute_C5.wav", 523.25);
  std::filesystem::create_directories(platform::ToPath(folder / "more"));
  WriteTone(folder / "more/Bell 67.wav", 392);
  WriteTone(folder / "Hum.wav", 110);
  // Someone else's file is not replaced.
  folder.Write("Flute.sfz", "<region> sample=Flute_C4.wav");

  EXPECT_EQ(rig.Files().LoadFolder(folder.Path()), 3);
  rig.WaitForLoads();
  const Result<Bytes> flute = platform::ReadFile(folder / "Flute (mapped).sfz");
  ASSERT_TRUE(flute);
  EXPECT_NE(AsText(*flute).find("sample=Flute_C4.wav lokey=0 hikey=66 pitch_keycenter=60"), std::string::npos);
  EXPECT_NE(AsText(*flute).find("sample=Flute_C5.wav lokey=67 hikey=127 pitch_keycenter=72"), std::string::npos);
  EXPECT_FALSE(platform::IsMissing(folder / "Hum.sfz"));
  EXPECT_EQ(AsText(*platform::ReadFile(folder / "Flute.sfz")), "<region> sample=Flute_C4.wav");
  // "Bell" comes first.
  EXPECT_EQ(rig.Zones(), (std::vector<ZoneSummary>{{0, 127, 67, 0, 24000, -1}}));

  // Mapping again writes the same files of ours again.
  EXPECT_EQ(rig.Files().AutoMapFolderToSfz(folder.Path(), false), 3);
  EXPECT_TRUE(platform::IsMissing(folder / "Flute (mapped 2).sfz"));
}

TEST(AutoMap, AScanRunsInTheBackgroundAndReportsWhatItFound) {
  const TempFolder folder;
  SamplerRig rig;
  WriteTone(folder / "Flute_C4.wav", 261.63);
  WriteTone(folder / "Bell 67.wav", 392);
  std::atomic<int> found = -1;
  std::atomic<bool> onCaller = false;
  const std::thread::id caller = std::this_thread::get_id();
  rig.Files().StartFolderScan(folder.Path(), [&](int count) {
    onCaller = std::this_thread::get_id() == caller;
    found = count;
  });
  rig.WaitForLoads();
  EXPECT_EQ(found, 2);
  EXPECT_FALSE(onCaller);
  EXPECT_EQ(rig.Zones(), (std::vector<ZoneSummary>{{0, 127, 67, 0, 24000, -1}}));

  // An empty folder reports none and leaves the sampler as it was.
  const TempFolder empty;
  rig.Files().StartFolderScan(empty.Path(), [&](int count) { found = count; });
  rig.WaitForLoads();
  EXPECT_EQ(found, 0);
  EXPECT_EQ(rig.Zones().size(), 1u);
}

TEST(AutoMap, AScanUnderWayOutlivesWhatStartedIt) {
  const TempFolder folder;
  WriteTone(folder / "Flute_C4.wav", 261.63);
  // A job ahead of the scan holds it back until what started it is gone.
  const auto holdBack = [](Session& sound, std::function<bool()> released) {
    sound.Jobs().Start(
        LoadTarget::Export,
        [released](const JobRunner::Ticket& ticket) -> Outcome {
          while (!released() && !ticket.IsStale()) std::this_thread::yield();
          return {};
        },
        JobOrder::Queues);
  };
  {
    // The loader is gone; the sound it loaded into stays and the scan ends as if it were there.
    SamplerRig rig;
    std::atomic<bool> release = false;
    std::atomic<int> found = -1;
    holdBack(rig.Plug().Sound(), [&] { return release.load(); });
    auto files =
        std::make_unique<InstrumentFiles>(rig.Plug().Engine().Inputs(), rig.Plug().Sound(), rig.Plug().Orchestral());
    files->StartFolderScan(folder.Path(), [&](int count) { found = count; });
    files.reset();
    release = true;
    rig.WaitForLoads();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(rig.Zones(), (std::vector<ZoneSummary>{{0, 127, 60, 0, 24000, -1}}));
  }
  // The whole instrument closed while a scan waits: it is dropped, and says so.
  std::atomic<int> waiting = 0;
  {
    SamplerRig rig;
    holdBack(rig.Plug().Sound(), [] { return false; });
    rig.Files().StartFolderScan(folder.Path(), [&](int count) { waiting = count; });
  }
  EXPECT_EQ(waiting, InstrumentFiles::kScanDropped);
  // And while one runs through a folder of unnamed samples, each read to find its pitch: it ends safely.
  const TempFolder many;
  for (char letter = 'a'; letter <= 'z'; ++letter) WriteTone(many / ("pad" + std::string(2, letter) + ".wav"), 330);
  for (const int ms : {0, 2, 10}) {
    SamplerRig rig;
    rig.Files().StartFolderScan(many.Path(), {});
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

struct OrchestraRig : SamplerRig {
  /// Samples of 65536 frames or more can stay on disk.
  explicit OrchestraRig(const TempFolder& folder, int frames = 24000) {
    WriteTone(folder / "tone.wav", 440, frames);
    const std::string region = "<region> sample=../../tone.wav lokey=0 hikey=127 pitch_keycenter=";
    folder.Write("Strings/Cellos/Cellos Long.sfz", region + "60");
    folder.Write("Strings/Violins/Violins Sustain.sfz", region + "61");
    folder.Write("Strings/Violins/Violins Pizz.sfz", region + "62");
    folder.Write("Strings/Horn/horn.sfz", region + "63");
  }

  Orchestra& Players() { return Plug().Orchestral(); }
  /// Holds up the queue with a job of its own until `release`, as a long load would.
  void HoldJobs(const std::atomic<bool>& release) {
    Plug().Sound().Jobs().Start(LoadTarget::Noise, [&release](const JobRunner::Ticket&) {
      while (!release) std::this_thread::yield();
      return Outcome();
    });
  }
  bool AllStreamed() {
    const auto zones = Plug().Engine().Inputs().sampler.Snapshot()->zones;
    return !zones.empty() && std::ranges::all_of(zones, &kvnode::Zone::IsStreamed);
  }
  std::vector<int> Roots() {
    std::vector<int> roots;
    for (const ZoneSummary& zone : Zones()) roots.push_back(zone.root);
    return roots;
  }
};

TEST(SoundFontInPlugin, APresetIsChosenAmongTheFilesInstrumentsAndComesBackWithTheSound) {
  const TempFolder folder;
  SamplerRig rig;
  SamplerEditing& editing = rig.Plug().Editing();
  EXPECT_FALSE(editing.LoadSubInstrument(0));  // nothing loaded
  ASSERT_TRUE(rig.Files().StartInstrumentLoad(folder.Write("a.sf2", SoundFont())));
  rig.WaitForLoads();
  EXPECT_EQ(editing.SubInstrumentCount(), 2);
  EXPECT_EQ(editing.SubInstrumentName(0), "First");
  EXPECT_EQ(editing.SubInstrumentName(2), "");
  EXPECT_EQ(editing.CurrentSubInstrument(), 0);
  const std::vector<ZoneSummary> first = rig.Zones();

  EXPECT_FALSE(editing.LoadSubInstrument(0));  // already playing
  EXPECT_FALSE(editing.LoadSubInstrument(2));
  ASSERT_TRUE(editing.LoadSubInstrument(1));
  rig.WaitForLoads();
  EXPECT_EQ(editing.CurrentSubInstrument(), 1);
  const std::vector<ZoneSummary> second = rig.Zones();
  EXPECT_NE(second, first);
  ASSERT_FALSE(second.empty());

  SamplerRig other;
  ASSERT_TRUE(other.Restore(rig.Save()));
  other.WaitForLoads();
  EXPECT_EQ(other.Plug().Editing().CurrentSubInstrument(), 1);
  EXPECT_EQ(other.Zones(), second);
  ASSERT_TRUE(other.Plug().Editing().LoadSubInstrument(0));
  other.WaitForLoads();
  EXPECT_EQ(other.Zones(), first);
}

// Each format's own way of taking turns, read and played: the zones of a sequence sound one at a time, on note-on and
// on note-off alike, and a zone outside it sounds with each of them. Two sequences of release samples on the same keys
// (two microphones, say) sound together, each taking its turns.
TEST(InstrumentLoads, ZonesTakeTurnsAsTheirFileSaysAndTheRestSoundTogether) {
  const TempFolder folder;
  // The struck tones end before those of the release.
  for (const char* name : {"a.wav", "b.wav", "e.wav"}) WriteTone(folder / name, 440, 2400);
  for (const char* name : {"c.wav", "d.wav", "f.wav", "g.wav"}) WriteTone(folder / name, 440, 9600);
  const std::vector<std::string> oneSequence = {"ae", "c", "be", "d", "ae", "c", "be", "d"};
  const struct {
    const char* file;
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"turns.sfz",
       "<region> sample=a.wav seq_length=2 seq_position=1\n<region> sample=b.wav seq_length=2 seq_position=2\n"
       "<region> sample=e.wav\n<group> trigger=release seq_length=2\n"
       "<region> sample=c.wav seq_position=1\n<region> sample=d.wav seq_position=2\n",
       oneSequence},
      {"turns.dspreset",
       "<DecentSampler><groups><group seqMode=\"round_robin\"><sample path=\"a.wav\" seqPosition=\"1\"/>"
       "<sample path=\"b.wav\" seqPosition=\"2\"/></group><group><sample path=\"e.wav\"/></group>"
       "<group seqMode=\"round_robin\" trigger=\"release\"><sample path=\"c.wav\" seqPosition=\"1\"/>"
       "<sample path=\"d.wav\" seqPosition=\"2\"/></group></groups></DecentSampler>",
       oneSequence},
      {"layers.sfz",
       "<region> sample=a.wav seq_length=2 seq_position=1\n<region> sample=b.wav seq_length=2 seq_position=2\n"
       "<region> sample=e.wav\n<group> trigger=release seq_length=2\n"
       "<region> sample=c.wav seq_position=1\n<region> sample=d.wav seq_position=2\n"
       "<region> sample=f.wav seq_position=1\n<region> sample=g.wav seq_position=2\n",
       {"ae", "cf", "be", "dg", "ae", "cf", "be", "dg"}},
      // The second layer listed from its last place: each note's end still pairs the layers' same places.
      {"unordered.sfz",
       "<region> sample=a.wav seq_length=2 seq_position=1\n<region> sample=b.wav seq_length=2 seq_position=2\n"
       "<region> sample=e.wav\n<group> trigger=release seq_length=2\n"
       "<region> sample=c.wav seq_position=1\n<region> sample=d.wav seq_position=2\n"
       "<region> sample=g.wav seq_position=2\n<region> sample=f.wav seq_position=1\n",
       {"ae", "cf", "be", "dg", "ae", "cf", "be", "dg"}},
  };
  const auto turns = [](SamplerRig& rig) {
    const auto sounding = [&] {
      const auto set = rig.Plug().Engine().Inputs().sampler.Snapshot();
      std::string names;
      for (const auto& voice : rig.Plug().Engine().Readouts().sampler.voices)
        if (voice.zone >= 0 && voice.zone < std::ssize(set->zones)) names += set->zones[voice.zone].name.substr(0, 1);
      std::ranges::sort(names);
      return names;
    };
    std::vector<std::string> played;
    for (int strike = 0; strike < 4; ++strike) {
      rig.NoteOn(60, 100);
      rig.Render(256);
      played.push_back(sounding());
      rig.NoteOff(60);
      rig.RenderSeconds(0.08);
      played.push_back(sounding());
      rig.RenderSeconds(0.3);
    }
    return played;
  };
  for (const auto& c : cases) {
    SamplerRig rig;
    ASSERT_TRUE(rig.Files().StartInstrumentLoad(folder.Write(c.file, c.text)));
    rig.WaitForLoads();
    EXPECT_EQ(turns(rig), c.expected) << c.file;
    // And so again in the sound saved with it.
    SamplerRig restored;
    ASSERT_TRUE(restored.Restore(rig.Save()));
    restored.WaitForLoads();
    EXPECT_EQ(turns(restored), c.expected) << c.file << " restored";
  }
}

// A sequence in turn and one at random on the same keys, neither of which says how long it is: each takes as many turns
// as it has samples there, so that every note sounds one of each.
TEST(InstrumentLoads, ASequenceInTurnAndOneAtRandomOnTheSameKeysEachCountOnlyTheirOwnSamples) {
  const TempFolder folder;
  for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav"}) WriteTone(folder / name, 440, 2400);
  const auto samples = [](std::string_view names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
      text += "<sample path=\"" + std::string(1, names[i]) + ".wav\" seqPosition=\"" + std::to_string(i + 1) + "\"/>";
    return text;
  };
  const struct {
    const char* name;
    std::string groups;
    std::string inTurn, atRandom;
  } cases[] = {
      {"four in turn, two at random",
       "<group seqMode=\"round_robin\">" + samples("abcd") + "</group><group seqMode=\"random\">" + samples("ef") +
           "</group>",
       "abcd", "ef"},
      {"two in turn, four at random",
       "<group seqMode=\"round_robin\">" + samples("ab") + "</group><group seqMode=\"random\">" + samples("cdef") +
           "</group>",
       "ab", "cdef"},
      // Each turn a group of its own: the places are counted among the groups.
      {"groups in turn",
       R"(<group seqMode="round_robin" seqPosition="1"><sample path="a.wav"/></group>
         <group seqMode="round_robin" seqPosition="2"><sample path="b.wav"/></group>
         <group seqMode="round_robin" seqPosition="3"><sample path="c.wav"/></group>
         <group seqMode="random">)" +
           samples("ef") + "</group>",
       "abc", "ef"},
  };
  for (const auto& c : cases) {
    SamplerRig rig;
    const std::string file =
        folder.Write("mixed.dspreset", "<DecentSampler><groups>" + c.groups + "</groups></DecentSampler>");
    ASSERT_TRUE(rig.Files().StartInstrumentLoad(file)) << c.name;
    rig.WaitForLoads();
    std::string turns, draws;
    for (int strike = 0; strike < 40; ++strike) {
      rig.NoteOn(60, 100);
      rig.Render(256);
      const auto set = rig.Plug().Engine().Inputs().sampler.Snapshot();
      std::string inTurn, atRandom;
      for (const auto& voice : rig.Plug().Engine().Readouts().sampler.voices) {
        if (voice.zone < 0 || voice.zone >= std::ssize(set->zones)) continue;
        const char name = set->zones[voice.zone].name[0];
        (c.inTurn.find(name) != std::string::npos ? inTurn : atRandom) += name;
      }
      ASSERT_EQ(inTurn.size(), 1u) << c.name << ", note " << strike << ": " << inTurn;
      ASSERT_EQ(atRandom.size(), 1u) << c.name << ", note " << strike << ": " << atRandom;
      turns += inTurn;
      draws += atRandom;
      rig.NoteOff(60);
      rig.RenderSeconds(0.2);
    }
    for (std::size_t i = 0; i < turns.size(); ++i)
      EXPECT_EQ(turns[i], c.inTurn[i % c.inTurn.size()]) << c.name << " " << i;
    for (const char name : c.atRandom) EXPECT_NE(draws.find(name), std::string::npos) << c.name << ": " << draws;
  }
}

TEST(InstrumentLoads, TheWindowSeesHowManySamplesAreReadOfHowMany) {
  const TempFolder folder;
  SamplerRig rig;
  const auto tone = [&](int i) { return folder / ("s" + std::to_string(i) + ".wav"); };
  std::string sfz;
  for (int i = 0; i < 4; ++i) {
    WriteTone(tone(i), 220 + 110 * i, 96000);
    sfz += "<region> sample=s" + std::to_string(i) + ".wav key=" + std::to_string(60 + i) + "\n";
  }
  // A sampler preset counts its instrument's samples and the files of the zones the user added, each once.
  const auto preset = [&](const std::string& name, const std::string& instrument, std::vector<int> files) {
    SamplerState sampler;
    sampler.instrument.path = instrument;
    for (const int i : files) sampler.fileZones.push_back({.name = tone(i), .rootKey = 72, .lowKey = 72 + i});
    return folder.Write(name, AsText(WriteSamplerPreset(sampler)));
  };
  const struct {
    std::string path;
    int samples;
    std::size_t zones;
  } cases[] = {
      {folder.Write("four.sfz", sfz), 4, 4},
      {preset("kit.kvp", folder.Write("two.sfz", sfz.substr(0, sfz.find("<region> sample=s2"))), {2, 3, 3}), 4, 5},
      {preset("lone.kvp", tone(0), {1, 2, 3}), 4, 4},
      {preset("own.kvp", "", {3, 1}), 2, 2},
  };
  ZoneEditor& zones = rig.Plug().Editing().Zones();
  for (const auto& c : cases) {
    ASSERT_TRUE(rig.Files().StartInstrumentLoad(c.path)) << c.path;
    // Whenever the window looks, the count is whole: never more read than there are, nor a total that is wrong.
    while (rig.Plug().Audio().Conditions().pendingLoadJobs.InUse()) {
      const auto [done, total] = zones.LoadCounts();
      ASSERT_TRUE(total == 0 || total == c.samples) << c.path << ": " << total;
      ASSERT_LE(done, total) << c.path;
    }
    rig.WaitForLoads();
    EXPECT_EQ(zones.LoadCounts(), std::pair(c.samples, c.samples)) << c.path;
    EXPECT_EQ(rig.Zones().size(), c.zones) << c.path;
  }

  // The next load starts from nothing: a lone audio file gives no count to show.
  ASSERT_TRUE(rig.Files().StartInstrumentLoad(tone(0)));
  rig.WaitForLoads();
  EXPECT_EQ(zones.LoadCounts(), std::pair(0, 0));
}

// Clear Kbd keeps the loaded file as the user's own sample. Whoever sees the emptied keyboard, as the window does at
// any idle tick, finds that sample there already: one that looked in between would show nothing, and never look again.
TEST(InstrumentLoads, TheKeyboardIsSeenEmptiedOnlyWithTheSampleThatStays) {
  const TempFolder folder;
  SamplerRig rig;
  WriteTone(folder / "tone.wav", 440);
  kvnode::SamplerContent& content = rig.Plug().Engine().Inputs().sampler;
  SamplerStore& store = rig.Plug().Sound().Sampler();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    ASSERT_TRUE(rig.Files().StartInstrumentLoad(folder / "tone.wav"));
    rig.WaitForLoads();
    ASSERT_EQ(rig.Zones().size(), 1u);
    std::atomic<bool> cleared = false, emptyWithoutSample = false;
    std::thread window([&] {
      while (!cleared)
        if (content.Snapshot()->zones.empty() && !store.Own().sample) emptyWithoutSample = true;
    });
    rig.Files().ClearKeyboard();
    rig.WaitForLoads();
    cleared = true;
    window.join();
    ASSERT_TRUE(rig.Zones().empty());
    ASSERT_TRUE(store.Own().sample);
    EXPECT_EQ(store.SourceName(), "tone.wav");
    ASSERT_FALSE(emptyWithoutSample) << "attempt " << attempt;
  }
}

TEST(InstrumentLoads, AFileWithNothingToPlayFailsAndKeepsTheSampler) {
  const TempFolder folder;
  SamplerRig rig;
  WriteTone(folder / "tone.wav", 440);
  ASSERT_TRUE(rig.Files().StartInstrumentLoad(folder / "tone.wav"));
  rig.WaitForLoads();
  const std::vector<ZoneSummary> before = rig.Zones();
  ASSERT_EQ(before.size(), 1u);
  // A SoundFont whose only preset has no zones.
  const std::string tables =
      Chunk("phdr",
            Padded(Padded("Empty", 20) + Words({0, 0, 0}), 38) + Padded(Padded("EOP", 20) + Words({0, 0, 0}), 38)) +
      Chunk("pbag", Words({0, 0})) + Chunk("pgen", Words({0, 0})) + Chunk("inst", Padded("EOI", 20) + Words({0})) +
      Chunk("ibag", Words({0, 0})) + Chunk("igen", Words({0, 0})) + Chunk("shdr", Padded("EOS", 46));
  const std::string emptyFont =
      Chunk("RIFF", "sfbk" + Chunk("LIST", "sdta" + Chunk("smpl", Words({0, 0}))) + Chunk("LIST", "pdta" + tables));
  for (const auto& [name, text] :
       {std::pair{"empty.sf2", emptyFont}, std::pair{"empty.sfz", std::string("// no regions\n<group> volume=0\n")},
        std::pair{"empty.dspreset", std::string("<DecentSampler><groups/></DecentSampler>")}}) {
    ASSERT_TRUE(rig.Files().StartInstrumentLoad(folder.Write(name, text))) << name;
    rig.WaitForLoads();
    EXPECT_EQ(rig.Plug().Sound().Jobs().TakeFailures().size(), 1u) << name;
    EXPECT_EQ(rig.Zones(), before) << name;
  }
}

TEST(Orchestra, SectionAndArticulationRequestsLoadTheirInstruments) {
  const TempFolder folder;
  OrchestraRig rig(folder);
  Orchestra& players = rig.Players();
  const std::string library = folder / "Strings";
  EXPECT_EQ(rig.Files().LoadFolder(library), 3);
  rig.WaitForLoads();
  // Sections in the order of their names: Cellos, Horn (a lone file plays long), Violins.
  EXPECT_EQ(players.SectionName(2), "Violins");
  EXPECT_EQ(platform::ToPath(players.GetArticulationPath(2, 2)),
            platform::ToPath(folder / "Strings/Violins/Violins Pizz.sfz"));
  EXPECT_EQ(players.GetArticulationPath(2, 3), "");
  EXPECT_EQ(players.GetArticulationPath(3, 0), "");
  EXPECT_EQ(players.SectionArticulationMask(2), 0b101);
  EXPECT_EQ(players.SectionArticulationMask(-1), 0);
  EXPECT_EQ(players.SectionArticulationMask(3), 0);
  EXPECT_TRUE(players.IsActive());
  EXPECT_EQ(rig.Zones(), (std::vector<ZoneSummary>{{0, 127, 60, 0, 24000, 0}}));

  // A section of the current articulation is added, and it is the one that plays.
  rig.Set(kSampSection, 2);
  rig.Flush();
  rig.WaitForLoads();
  EXPECT_EQ(rig.Roots(), (std::vector{60, 61}));
  EXPECT_NEAR(PitchHz(rig.Play(61, 0.3).left), 440, 2);
  EXPECT_NEAR(PitchHz(rig.Play(60, 0.3).left), 440 * std::pow(2, -1 / 12.0), 2);

  // Another articulation replaces everything with all its sections.
  rig.Set(kSampArticul, 2);
  rig.Flush();
  rig.WaitForLoads();
  EXPECT_EQ(rig.Roots(), (std::vector{62}));
  EXPECT_EQ(players.CurrentArticulation(), 2);
  EXPECT_TRUE(players.IsSectionLoaded(2));
  EXPECT_FALSE(players.IsSectionLoaded(0));

  // The cellos have no pizzicato: the articulation goes back to the first they have, and its sections are loaded.
  rig.Set(kSampSection, 0);
  rig.Flush();
  rig.WaitForLoads();
  EXPECT_EQ(rig.Plug().Params().GetInt(kSampArticul), 0);
  EXPECT_EQ(rig.Roots(), (std::vector{60, 63, 61}));

  // A restored sound loads its library again.
  const Bytes saved = rig.Save();
  OrchestraRig other(folder);
  ASSERT_TRUE(other.Restore(saved));
  other.WaitForLoads();
  EXPECT_EQ(other.Roots(), (std::vector{60, 63, 61}));
  EXPECT_NEAR(PitchHz(other.Play(60, 0.3).left), 440, 2);
  other.Set(kSampSection, 2);
  EXPECT_NEAR(PitchHz(other.Play(60, 0.3).left), 440 * std::pow(2, -1 / 12.0), 2);
}

TEST(Orchestra, TheLatestRequestWaitsForTheLoadBeforeIt) {
  const TempFolder folder;
  OrchestraRig rig(folder);
  ASSERT_EQ(rig.Files().LoadFolder(folder / "Strings"), 3);
  rig.WaitForLoads();

  std::atomic<bool> release = false;
  rig.HoldJobs(release);
  rig.Set(kSampSection, 1);
  rig.Flush();
  rig.Idle();
  ASSERT_TRUE(rig.Players().IsBusy());
  for (const int section : {0, 2, 1}) {
    rig.Set(kSampSection, section);
    rig.Flush();
    rig.Idle();
  }
  release = true;
  rig.WaitForLoads();
  EXPECT_EQ(rig.Roots(), (std::vector{60, 63}));
  rig.Set(kSampSection, 2);
  rig.Flush();
  rig.WaitForLoads();
  EXPECT_EQ(rig.Roots(), (std::vector{60, 63, 61}));
}

TEST(Orchestra, ASectionLoadDroppedWhileItWaitedLeavesTheLibraryFreeToLoadTheRestoredSound) {
  const TempFolder folder;
  OrchestraRig rig(folder);
  ASSERT_EQ(rig.Files().LoadFolder(folder / "Strings"), 3);
  rig.WaitForLoads();
  const Bytes saved = rig.Save();

  std::atomic<bool> release = false;
  rig.HoldJobs(release);
  rig.Set(kSampSection, 2);
  rig.Flush();
  rig.Idle();
  ASSERT_TRUE(rig.Players().IsBusy());
  // The restored sound drops the section load before it has begun.
  ASSERT_TRUE(rig.Restore(saved));
  release = true;
  rig.WaitForLoads();
  EXPECT_FALSE(rig.Players().IsBusy());
  EXPECT_EQ(rig.Roots(), (std::vector{60, 63, 61})) << "the restored library loads its articulation's sections";
}

TEST(Orchestra, SwitchingDiskStreamingLoadsTheSectionsAgain) {
  const TempFolder folder;
  OrchestraRig rig(folder, 70000);
  ASSERT_EQ(rig.Files().LoadFolder(folder / "Strings"), 3);
  rig.WaitForLoads();
  rig.Set(kSampSection, 2);
  rig.Flush();
  rig.WaitForLoads();
  ASSERT_EQ(rig.Roots(), (std::vector{60, 61}));
  // Streaming is on by default.
  EXPECT_TRUE(rig.AllStreamed());

  for (const bool streams : {false, true}) {
    rig.Set(kSampDiskStream, streams);
    rig.Flush();
    rig.WaitForLoads();
    EXPECT_EQ(rig.Roots(), (std::vector{60, 61}));
    EXPECT_EQ(rig.AllStreamed(), streams);
  }
  EXPECT_NEAR(PitchHz(rig.Play(61, 0.3).left), 440, 2);
}

TEST(Orchestra, ZonesTheUserAddedComeBackWithTheRestoredLibrary) {
  const TempFolder folder;
  OrchestraRig rig(folder);
  ASSERT_EQ(rig.Files().LoadFolder(folder / "Strings"), 3);
  rig.WaitForLoads();
  WriteTone(folder / "bell.wav", 880);
  SampleCache cache;
  const Result<LoadedSample> bell = cache.Load(folder / "bell.wav");
  ASSERT_TRUE(bell);
  kvnode::Zone added;
  bell->AssignTo(added);
  added.name = folder / "bell.wav";
  added.ownSample = true;
  added.lowKey = added.highKey = added.rootKey = 100;
  rig.Plug().Engine().Inputs().sampler.AddZone(std::move(added));
  const auto own = [](std::vector<ZoneSummary> zones) {
    std::erase_if(zones, [](const ZoneSummary& zone) { return zone.section >= 0; });
    return zones;
  };
  const std::vector<ZoneSummary> played = own(rig.Zones());
  ASSERT_EQ(played.size(), 1u);

  OrchestraRig other(folder);
  ASSERT_TRUE(other.Restore(rig.Save()));
  other.WaitForLoads();
  EXPECT_EQ(own(other.Zones()), played);
  EXPECT_NEAR(PitchHz(other.Play(100, 0.3).left), 880, 2);
  // Saved again, it keeps the zone as well.
  OrchestraRig third(folder);
  ASSERT_TRUE(third.Restore(other.Save()));
  third.WaitForLoads();
  EXPECT_EQ(own(third.Zones()), played);
  EXPECT_EQ(third.Zones().size(), other.Zones().size());

  // A sound saved while the zone's file is away keeps it for when the file is back.
  std::filesystem::rename(platform::ToPath(folder / "bell.wav"), platform::ToPath(folder / "away.wav"));
  OrchestraRig without(folder);
  ASSERT_TRUE(without.Restore(rig.Save()));
  without.WaitForLoads();
  EXPECT_TRUE(own(without.Zones()).empty());
  const Bytes kept = without.Save();
  std::filesystem::rename(platform::ToPath(folder / "away.wav"), platform::ToPath(folder / "bell.wav"));
  OrchestraRig back(folder);
  ASSERT_TRUE(back.Restore(kept));
  back.WaitForLoads();
  EXPECT_EQ(own(back.Zones()), played);
}

}  // namespace
}  // namespace test
