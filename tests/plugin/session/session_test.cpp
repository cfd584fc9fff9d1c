/*
 * Fills plugin instances with modulation, arpeggiator patterns, audio and sampler zones, then
 * checks what survives saving, restoring, Init, damage and files that come and go. Most tests
 * follow one path: a first PluginRig is filled through the Fill helpers or an instrument load,
 * Save turns it into bytes, and a second rig restores them and is compared by its own Save, its
 * zones or its rendered sound. Sample files load in the background, so a test waits with
 * AwaitLoads before it looks at zones, takes failures or compares notes. The damage tests edit the
 * saved bytes at computed offsets and so depend on the exact layout of a saved sound.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>

#include "../plugin_rig.h"
#include "files/audio/wav_writer.h"
#include "files/state/matrix_block.h"
#include "files/state/saved_state.h"
#include "model/noise_sample.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "model/tuning.h"
#include "model/wavetable/builtin_waves.h"
#include "plugin/session/saved_zones.h"
#include "support/library_fixture.h"
#include "support/temp_folder.h"

namespace {

using test::PluginRig;
using SessionTest = test::LibraryFixture;

constexpr test::HostOptions kOffline{.offline = true};

// A sine with a quieter one at seven times its rate, so it stays within 0.5 either way. The step
// is in radians per frame: at 44100 frames a second, 0.05 gives about 351 Hz. Different steps
// therefore make files that can be told apart by pitch.
std::vector<float> Wave(int frames, float step) {
  std::vector<float> wave(frames);
  for (int i = 0; i < frames; ++i) wave[i] = 0.4f * std::sin(step * i) + 0.1f * std::sin(7 * step * i);
  return wave;
}

// The assertion leaves only this helper when the write fails; the calling test runs on with the
// failure recorded. It also needs the function to return void.
void WriteWave(const std::string& path, float step) {
  ASSERT_TRUE(WriteWavFile(path, {.left = Wave(20000, step)}, WavDepth::Float32));
}

// Yields until no load job is pending, with no time limit. It has to come after the call that
// starts the load, since with nothing pending it returns at once.
void AwaitLoads(PluginRig& rig) {
  while (rig.Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
}

void FillPatterns(ArpPatternBank& bank) {
  const ArpStep step{false, 9, 0.5f, true, 3, -7, 150, 40, 6, {0, 0.25f, 0, 1}, true, -2, 11};
  for (const int slot : {0, 7}) {
    bank.slots[slot].pattern.SetLength(40);
    // Index 3 lies within the length of 40 and index 100 beyond it, so the patterns are also given
    // a step that their length leaves out.
    for (const int index : {3, 100}) bank.slots[slot].pattern.SetStep(index, step);
  }
  bank.slots[2].muted = true;
  bank.slots[3].patternShift = -12;
  bank.slots[3].keySwitch = 128;
  bank.slots[3].laneRanges[kArpRangeDelay] = ArpLaneRange{1, 2, 3, 4};
  bank.currentPattern = 7;
  // The chain and the song hold different entries on purpose. With song 5 current, the sequence
  // that plays is expected to be 1, 2, 3 and not the chain's 7, 0, which the first test checks
  // after a restore.
  bank.chain.Assign(std::array{7, 0});
  bank.songs[5].Assign(std::array{1, 2, 3});
  bank.currentSong = 5;
}

void FillModulation(Ostralune& plug) {
  kvnode::EngineInputs& inputs = plug.Engine().Inputs();
  inputs.routes.Assign(std::array{
      ModRoute{ModSourceFromIndex(1), ModDestFromIndex(1), 0.5f, true, 0.3f, true, 2, ModSourceFromIndex(2), -0.4f}});
  MultiPointEnvData envelope{.loopStart = 1, .loopEnd = 2, .loopOn = true};
  envelope.nodes[1].label = EnvStageLabel::A;
  envelope.nodes[1].curve = -0.5f;
  inputs.envShapes[0].Set(envelope);
  LfoUserShape shape;
  shape.steps.value[4] = 0.75f;
  // The table is rendered from the steps, so this has to follow the change of step 4 or the two
  // would disagree.
  shape.table = RenderStepSeq(shape.steps);
  inputs.lfoShapes[7].Set(shape);
  inputs.customUnison[1].Set({.pitch = {0.5f}, .pan = {-1}, .gain = {1, 0.5f}});
  inputs.fxOrder.Set(FxOrder::FromIds(std::array{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  FillPatterns(plug.GetPerformance().Arps().arp[1].bank);
  plug.Sound().Matrix().EditDrawn([](DrawnSources& drawn) {
    drawn.remapCurves[2].Set(std::array<CurvePoint, 3>{{{0, 1}, {0.3f, 0.2f}, {1, 0.6f}}});
    drawn.tuning.notes.customTuningActive = true;
    // Two degrees go with three cents values: the leading 0 is the root and is not counted. The
    // note table is built last because it is derived from the scale fields set here.
    drawn.tuning.scaleDegreeCount = 2;
    drawn.tuning.scaleDegreeCents = {0, 250, 700};
    drawn.tuning.scaleDescription = "Two steps";
    BuildScalaNoteTable(drawn.tuning);
    drawn.lfoNodes[3] = {{0, -1}, {1, 1, 0.5f, kvlfo::SegmentType::Hold}};
    // The name holds a letter outside ASCII, which takes more than one byte in UTF-8, so a length
    // counted in characters would cut it short.
    drawn.macroNames[1] = "Glöw";
    drawn.samplerUnison[3] = {0.25f, -0.5f, 0.75f};
  });
}

void FillAudio(Ostralune& plug) {
  kvnode::EngineInputs& inputs = plug.Engine().Inputs();
  inputs.oscTables.Store(0, Wave(2 * kWaveFrameSize, 0.0245f), {.keepDc = true, .rawLevel0 = true});
  inputs.userTableHz[0] = 220;
  const SampleBuffer stereo{Wave(3000, 0.05f), Wave(3000, 0.06f), 48000, 57};
  // The set holds the same audio twice under two names, which tests that a set of several samples
  // keeps its count and its order of names.
  inputs.oscSamples[1].Publish(
      std::make_shared<const OscSampleSet>(std::vector{stereo, stereo}, std::vector<std::string>{"a.wav", "b.wav"}));
  inputs.noiseSample.Publish(std::make_shared<const NoiseSampleBuf>(stereo.left, stereo.right, 32000, "hiss.wav"));
  // This impulse has an empty right channel and a rate of its own, while the one loaded next is
  // stereo and leaves the rate at its default, so both forms go through the save.
  inputs.samplerImpulse.Load(std::make_shared<const ImpulseResponse>(ImpulseResponse{Wave(300, 1), {}, 44100}));
  plug.Engine().LoadImpulseResponse(
      std::make_shared<const ImpulseResponse>(ImpulseResponse{stereo.left, stereo.right}));

  kvnode::Zone zone;
  zone.sample = std::make_shared<const kvnode::SampleBlock>(Wave(30000, 0.03f));
  zone.highKey = 59;
  zone.gain = 0.37f;
  inputs.sampler.AddZone(zone);
  // The same struct is changed and added again, so whatever is not assigned here carries over:
  // both zones refer to one sample block of 30000 frames. Their key ranges meet without overlap,
  // up to 59 and from 60.
  zone.lowKey = 60;
  zone.highKey = 127;
  zone.gain = 1;
  zone.sampleStart = 500;
  zone.ownSoundSet = zone.reverse = true;
  zone.attackMs = 30;
  inputs.sampler.AddZone(zone);
  // The slices meet at frame 500 and together cover the whole block of 30000 frames.
  plug.Sound().Sampler().SetSlices({{0, 500}, {500, 30000}});
  inputs.sampler.soloSections = 5;
  inputs.sampler.mutedSections = 2;
}

// Puts something other than the defaults into parameters, modulation, audio and details alike.
// Parameters go first and are flushed, so the content is filled in afterwards, on top of their
// effect.
void FillEverything(PluginRig& rig) {
  rig.Set({{kOscIds.wave[0], kEditorLiveWave}, {kKeySet, kKeySetCustom}, {kSamplerOn, 1}, {kEnv1Mode, 1}});
  rig.Flush();
  FillModulation(rig.Plug());
  FillAudio(rig.Plug());
  rig.Plug().Sound().EditDetails([](SoundDetails& details) {
    details.presetName = "Everything";
    details.meta = {.author = "Me", .further = {{"mood", "calm"}}};
    details.tableNames[0] = "Drawn";
    details.oscFirstFrames[2][9] = 0.5f;
    details.furtherFrames[10] = Wave(2 * kLfoTableSize, 0.1f);
    details.shortSample = {"short.wav", Wave(100, 1), {}, 22050};
  });
}

/// From a reset, so that nothing that went before is heard.
test::StereoAudio PlayNote(PluginRig& rig) {
  // Callers compare the result with ==, sample for sample, so both rigs must start from the same
  // state and render with the same options.
  rig.Restart(kOffline);
  return rig.Play(64, 0.2, 0.1);
}

TEST_F(SessionTest, ANewInstanceGetsTheSameBytesAndTheSameSound) {
  PluginRig first(kOffline), second(kOffline), plain(kOffline);
  FillEverything(first);
  // A table of 256 frames of 2048 values, 524288 floats in all, which makes this the largest piece
  // of the saved sound.
  first.Plug().Sound().EditDetails([](SoundDetails& details) { details.editorTables[1] = Wave(256 * 2048, 0.01f); });
  first.Plug().Tables().SetEditorLive(1, true);
  const Bytes saved = first.Save();
  second.Flush();
  ASSERT_TRUE(second.Restore(saved));
  // Compared inside EXPECT_TRUE so that a mismatch reports only false; EXPECT_EQ would try to
  // print both byte arrays.
  EXPECT_TRUE(second.Save() == saved);

  const ArpPatternBank &before = first.Player().Arps().arp[1].bank, &after = second.Player().Arps().arp[1].bank;
  for (int slot = 0; slot < kNumArpPatterns; ++slot)
    EXPECT_TRUE(before.slots[slot].pattern == after.slots[slot].pattern);
  EXPECT_EQ(after.PlayingSequence().Entries(), (std::vector{1, 2, 3}));
  EXPECT_EQ(second.Plug().Engine().Inputs().routes.CopyModRoutes(),
            first.Plug().Engine().Inputs().routes.CopyModRoutes());

  const test::StereoAudio sound = PlayNote(first);
  EXPECT_TRUE(PlayNote(second) == sound);
  // The control: an untouched instance must sound different, otherwise the equality above would
  // also hold if neither rig played any of the filled content.
  EXPECT_FALSE(PlayNote(plain) == sound);
}

TEST_F(SessionTest, InitLeavesWhatANewInstanceHas) {
  PluginRig rig;
  // The reference comes from a host of its own that was never filled, so it cannot share leftovers
  // with the rig that Init has to clear.
  const Bytes fresh = test::TestHost(MakePlug).Save();
  FillEverything(rig);
  rig.Plug().Sound().Init();
  EXPECT_TRUE(rig.Save() == fresh);
}

// No setting of the instance or its environment keeps the slot soloed before.
TEST_F(SessionTest, ASoundThatComesInEndsTheSolo) {
  for (const bool keepAsked : {false, true}) {
    // The variable holds 1 only while the rig is built. It is set again right after the
    // constructor, so it does not stay at 1 for later rounds and tests.
    if (keepAsked) test::SetEnvironment("KVX_ARPSOLO_KEEP", "1");
    PluginRig rig;
    test::SetEnvironment("KVX_ARPSOLO_KEEP", "");
    // Saved before the slot is soloed, so the restore brings in a sound that knows nothing of slot
    // 6.
    const Bytes fresh = rig.Save();
    rig.Plug().GetPerformance().Arps().arp[1].bank.soloPattern = 6;
    ASSERT_TRUE(rig.Restore(fresh));
    EXPECT_EQ(rig.Plug().GetPerformance().Arps().arp[1].bank.soloPattern, ArpPatternBank::kNone) << keepAsked;
  }
}

TEST_F(SessionTest, TheMatrixBlockCarriesAllModulation) {
  PluginRig first, second;
  FillModulation(first.Plug());
  MatrixStore& store = second.Plug().Sound().Matrix();
  const Bytes block = WriteMatrixBlock(*first.Plug().Sound().Matrix().Capture());
  EXPECT_TRUE(AsText(block).starts_with("EXAU"));
  // A block cut to 5000 bytes must be refused as a whole. The store is only changed by Apply, so
  // this attempt leaves the second rig untouched for the full read below.
  EXPECT_FALSE(ReadMatrixBlock(ByteSpan(block).first(5000), *store.Capture()));
  const auto read = ReadMatrixBlock(block, *store.Capture());
  ASSERT_TRUE(read);
  store.Apply(**read);
  // The first rig differs from a new one only by FillModulation, so equal saves of the whole sound
  // show that the block left none of it behind.
  EXPECT_TRUE(second.Save() == first.Save());
}

TEST_F(SessionTest, DamagedStateIsRefusedWholeOrPlaysSafely) {
  PluginRig source, rig(kOffline);
  FillEverything(source);
  const Bytes saved = source.Save(), before = rig.Save();
  // The last occurrence is taken because the same four characters could turn up by chance in the
  // data before it.
  const std::size_t footerEnd = AsText(saved).rfind("KVTR");
  // Starts with an empty chunk and cuts at every 4999th byte. The odd step moves the cuts across
  // the alignment of multi-byte fields instead of hitting the same place in each.
  for (std::size_t size = 0; size < footerEnd; size += 4999) EXPECT_FALSE(rig.Restore(ByteSpan(saved).first(size)));
  EXPECT_FALSE(rig.Restore(ByteSpan(saved).first(footerEnd - 1)));
  EXPECT_TRUE(rig.Save() == before);

  // A fixed seed makes the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(1);
  int accepted = 0;
  for (int round = 0; round < 150; ++round) {
    Bytes damaged = saved;
    // The value is drawn before the position, because the right side of an assignment is evaluated
    // first. A position can be drawn twice, so at most 200 bytes differ from the saved sound.
    for (int hit = 0; hit < 200; ++hit) damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
    // Taken anew in each round: an accepted damaged sound stays in the rig and is what the next
    // refusal has to leave alone.
    const Bytes held = rig.Save();
    if (!rig.Restore(damaged)) {
      ASSERT_TRUE(rig.Save() == held);
      continue;
    }
    ++accepted;
    // Damaged bytes that were accepted may still have started loads, so these are awaited before
    // the note is checked for infinities and values that are not numbers.
    AwaitLoads(rig);
    ASSERT_TRUE(std::ranges::all_of(rig.Play(64, 0.03).left, [](float sample) { return std::isfinite(sample); }));
  }
  // Without this the test would pass if all damage were refused, and the playing half would never
  // have run.
  EXPECT_GT(accepted, 10);
}

TEST_F(SessionTest, ADamagedRouteListCostsAnOldProjectOnlyItsRoutes) {
  PluginRig source, rig;
  source.Set(kVolume, 3);
  source.Plug().Sound().EditDetails([](SoundDetails& details) { details.presetName = "Kept"; });
  const Bytes saved = source.Save();
  // In a new sound the routes' count follows the wave slots, the oscillators' tables and the tuning.
  constexpr std::size_t kRoutesAt = 4 + 11 * 2048 + 11 * 4 + 3 * 5 + 1105 + 8 * 1201, kRouteBytes = 20;
  constexpr std::uint32_t kClaimed = 5000;
  // A new sound has no routes, so its count must start with a zero byte. If the layout shifts,
  // this is likely to stop the test before it damages the wrong place.
  ASSERT_EQ(saved[kRoutesAt], 0);
  Bytes damaged(saved.begin(), saved.begin() + kRoutesAt);
  ByteWriter routes;
  routes.Write<std::uint32_t>(kClaimed);
  // The claimed 5000 routes are really there, 100000 bytes of them, so the count does not run past
  // the end and only the entries are unusable.
  routes.WriteBytes(Bytes(kClaimed * kRouteBytes, 0x7F));
  damaged.insert(damaged.end(), routes.View().begin(), routes.View().end());
  // Skips the four bytes of the old count, so everything after the list follows in its original
  // form, moved back by 100000 bytes.
  damaged.insert(damaged.end(), saved.begin() + kRoutesAt + 4, saved.end());
  ASSERT_TRUE(rig.Restore(damaged));
  EXPECT_EQ(rig.Plug().Sound().PresetName(), "Kept");
  EXPECT_EQ(rig.Get(kVolume), source.Get(kVolume));
  EXPECT_EQ(rig.Plug().Engine().Inputs().routes.ModRouteCount(), 0);
  // The source had no routes either, so dropping the list gives the original bytes again. That
  // works only if reading went on exactly behind the 100000 bytes.
  EXPECT_TRUE(rig.Save() == saved);
}

// What the host hands back is taken only as a whole sound: a foreign tag, a chunk shorter than any version wrote, a
// count that runs past the end or a parameter block mostly out of range leave the instance as it was, while a few
// values that are not numbers take their defaults.
TEST_F(SessionTest, TheHostsRestoreTakesOnlyWhatCanBeASound) {
  PluginRig source, rig;
  source.Set(kVolume, 3);
  source.Plug().Sound().EditDetails([](SoundDetails& details) { details.presetName = "Kept"; });
  const Bytes saved = source.Save();
  // The tuning starts at 4 + 22528 + 44 + 15 = 22591 and its base pitch lies 9 bytes in, at 22600.
  // The routes' count is again at 33304.
  constexpr std::size_t kTuningAt = 4 + 11 * 2048 + 11 * 4 + 3 * 5, kBaseHzAt = kTuningAt + 9;
  constexpr std::size_t kRoutesAt = kTuningAt + 1105 + 8 * 1201;
  const std::size_t valuesAt = AsText(saved).rfind("PRT3") + 8;
  // Copied bytewise because an offset in the chunk need not be aligned for a double.
  const auto setDouble = [](Bytes& chunk, std::size_t at, double value) { std::memcpy(&chunk[at], &value, 8); };
  const auto nanValues = [&](int count) {
    return [=](Bytes& chunk) {
      // Counts down from the last parameter, so 30 damaged values are the last 30. That leaves the
      // volume intact for the comparison below, while the last parameter is sure to be among the
      // damaged ones.
      for (int index = 0; index < count; ++index) setDouble(chunk, valuesAt + 8 * (kNumParams - 1 - index), NAN);
    };
  };
  // The cases sit on both sides of each limit: 14339 bytes is one too few, and 31 bad parameters
  // refuse the sound where 30 are replaced by defaults. Filling the route count with 0xFF claims
  // 4294967295 routes.
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
    bool taken;
  } cases[] = {
      {"a counter after the newest", [](Bytes& chunk) { chunk[0] = 'S'; }, false},
      {"one byte less than the least", [](Bytes& chunk) { chunk.resize(14339); }, false},
      {"a route count past the end", [&](Bytes& chunk) { std::memset(&chunk[kRoutesAt], 0xFF, 4); }, false},
      {"31 parameters not numbers", nanValues(31), false},
      {"30 parameters not numbers", nanValues(30), true},
      {"a base pitch not a number", [&](Bytes& chunk) { setDouble(chunk, kBaseHzAt, INFINITY); }, true},
      {"a shape frame not numbers", [](Bytes& chunk) { std::memset(&chunk[4], 0xFF, 2048); }, true},
  };
  for (const auto& c : cases) {
    // Puts the rig back to a default sound, so that nothing an accepted case left behind can make
    // the next one pass. The state is created on the heap rather than in the test's stack frame.
    rig.Restore(WriteSavedState(*std::make_unique<SavedState>()));
    const Bytes before = rig.Save();
    Bytes damaged = saved;
    c.damage(damaged);
    EXPECT_EQ(rig.Restore(damaged), c.taken) << c.name;
    if (!c.taken) {
      EXPECT_TRUE(rig.Save() == before) << c.name;
      continue;
    }
    EXPECT_EQ(rig.Plug().Sound().PresetName(), "Kept") << c.name;
    EXPECT_EQ(rig.Get(kVolume), source.Get(kVolume)) << c.name;
    // Checked in each accepted case, though only one damages the base pitch: there the infinity
    // must have become the default, in the others the source's default must have come through.
    EXPECT_EQ(rig.Plug().Sound().Matrix().Drawn().tuning.notes.tuningBaseHz, kMiddleCHz) << c.name;
    const ParamId last = static_cast<ParamId>(kNumParams - 1);
    EXPECT_EQ(rig.Get(last), GetParamInfo(last).defaultValue) << c.name;
    EXPECT_TRUE(std::ranges::all_of(rig.Play(64, 0.03).left, [](float sample) { return std::isfinite(sample); }));
  }
}

// A region's own envelope and filter are found again by its index, also beside a zone whose sample has no name.
TEST(SavedZones, ARegionKeepsItsOwnSoundWhereverItCanBeFoundAgain) {
  // The region and the unplaced zone share a name and both have a sound of their own, but only the
  // region has an index set. The orphan is a sample of its own without a name.
  kvnode::Zone region, unplaced, orphan;
  region.name = unplaced.name = "a.wav";
  region.regionIndex = 1;
  region.ownSoundSet = unplaced.ownSoundSet = true;
  region.attackMs = 30;
  orphan.ownSample = true;
  struct Case {
    std::string libraryFolder;
    std::vector<kvnode::Zone> zones;
    std::size_t instrumentZones;
    bool regionKept;
  };
  // With both zones named, the whole list is recorded and the region's settings as well. The
  // nameless orphan empties the list to 0, yet the region is still found by its index. With a
  // library folder neither is recorded.
  const Case cases[] = {{"", {region, unplaced}, 2, true},
                        {"", {region, unplaced, orphan}, 0, true},
                        {"Lib", {region, unplaced}, 0, false}};
  for (const Case& c : cases) {
    SamplerState sampler;
    sampler.instrument.path = "Two.sfz";
    sampler.instrument.libraryFolder = c.libraryFolder;
    RecordZones(c.zones, sampler);
    EXPECT_EQ(sampler.instrumentZones.size(), c.instrumentZones);
    // One record and not two: the unplaced zone also has its own sound but gets none. The
    // assertion must stop the test on a mismatch, since the first record is read next.
    ASSERT_EQ(sampler.zoneSettings.size(), c.regionKept ? 1u : 0u) << c.zones.size();
    if (!c.regionKept) continue;
    EXPECT_EQ(sampler.zoneSettings[0].kind, ZoneSettingsRecord::FoundBy::Region);
    EXPECT_EQ(sampler.zoneSettings[0].index, 1);
    EXPECT_EQ(sampler.zoneSettings[0].attackMs, 30);
  }
}

TEST_F(SessionTest, AnEditedInstrumentComesBackAndSurvivesItsFilesBeingAway) {
  const std::string sfz = library.Write("Sampler Library/Keys/Two.sfz",
                                        "<region> sample=a.wav hikey=50 <region> sample=a.wav lokey=51 hikey=70");
  WriteWave(library / "Sampler Library/Keys/a.wav", 0.03f);
  WriteWave(library / "own.wav", 0.07f);
  PluginRig first(kOffline), second(kOffline);
  first.Set(kSamplerOn, 1);
  first.Flush();
  second.Flush();
  first.Plug().Sound().Sampler().LoadInstrument(sfz);
  AwaitLoads(first);
  // The edit makes the instrument differ from its file: the first region is gone, the second is
  // tuned and reversed, and a sample from outside the instrument is added. A plain reload of the
  // file would lose all three.
  first.Plug().Engine().Inputs().sampler.Edit([&](kvnode::Instrument& instrument) {
    ASSERT_EQ(instrument.zones.size(), 2u);
    instrument.zones.erase(instrument.zones.begin());
    instrument.zones[0].tuneCents = 30;
    instrument.zones[0].ownSoundSet = instrument.zones[0].reverse = true;
    kvnode::Zone own;
    own.name = library / "own.wav";
    own.ownSample = true;
    SampleCache().Load(own.name)->AssignTo(own);
    instrument.AddZone(own);
  });
  const Bytes saved = first.Save();
  // The path is kept relative to the library, with a placeholder for its folder and backslashes as
  // separators, although it was loaded with forward slashes.
  EXPECT_NE(AsText(saved).find("<SamplerLibrary>\\Keys\\Two.sfz"), std::string::npos);

  ASSERT_TRUE(second.Restore(saved));
  // The loads may not have finished here, so a save must already give back what was restored and
  // not the zones that happen to be present.
  EXPECT_TRUE(second.Save() == saved) << "while it loads";
  AwaitLoads(second);
  EXPECT_EQ(second.Plug().Engine().Inputs().sampler.Snapshot()->zones.size(), 2u);
  EXPECT_TRUE(second.Save() == saved);
  EXPECT_TRUE(PlayNote(second) == PlayNote(first));

  // The instrument file and the added sample go, but a.wav stays. The two missing files are
  // expected to be reported as a single failure.
  for (const std::string& path : {sfz, library / "own.wav"}) std::filesystem::remove(platform::ToPath(path));
  ASSERT_TRUE(second.Restore(saved));
  AwaitLoads(second);
  EXPECT_EQ(second.Plug().Sound().Jobs().TakeFailures().size(), 1u);
  EXPECT_TRUE(second.Save() == saved);
  // Even after an empty zone list is installed, the capture must still hold the instrument's one
  // remaining region and the one added file, as neither could be loaded.
  second.Plug().Engine().Inputs().sampler.InstallZoneList({});
  const SamplerState kept = second.Plug().Sound().Sampler().Capture();
  EXPECT_EQ(kept.instrumentZones.size(), 1u);
  EXPECT_EQ(kept.fileZones.size(), 1u);
}

// A sampler library that the user keeps in a folder of their own choosing is where its instruments are found again.
TEST_F(SessionTest, AnInstrumentOfTheChosenSamplerLibraryComesBackFromIt) {
  const std::string chosen = library / "Drive/Sampler Library";
  const std::string sfz = library.Write("Drive/Sampler Library/Keys/One.sfz", "<region> sample=a.wav");
  WriteWave(chosen + "/Keys/a.wav", 0.03f);
  PluginRig first(kOffline), second(kOffline);
  // Set through the first rig only. The second gets no call of its own and must still find the
  // chosen folder when it restores.
  ASSERT_TRUE(first.Plug().UserPreferences().Stored().Set(preference::kSampler, chosen));
  for (PluginRig* rig : {&first, &second}) {
    rig->Set(kSamplerOn, 1);
    rig->Flush();
  }
  first.Plug().Sound().Sampler().LoadInstrument(sfz);
  AwaitLoads(first);
  const Bytes saved = first.Save();
  ASSERT_NE(AsText(saved).find("<SamplerLibrary>\\Keys\\One.sfz"), std::string::npos);

  ASSERT_TRUE(second.Restore(saved));
  AwaitLoads(second);
  // Equal sound alone would not show that the instrument was found at the first attempt, so the
  // failures must be empty too.
  EXPECT_TRUE(second.Plug().Sound().Jobs().TakeFailures().empty());
  EXPECT_EQ(second.Plug().Engine().Inputs().sampler.Snapshot()->zones.size(), 1u);
  EXPECT_TRUE(PlayNote(second) == PlayNote(first));
}

// A sound whose samples have moved says which and where they were looked for, as the load of an instrument does, and
// keeps them for when they are back.
TEST_F(SessionTest, ASoundWhoseSamplesHaveMovedNamesThemAndWhereTheyWereLookedFor) {
  const std::string kit = library / "Kit";
  const std::string sfz =
      library.Write("Kit/two.sfz", "<region> sample=low.wav hikey=60 <region> sample=high.wav lokey=61");
  const auto addOwnZones = [&](PluginRig& rig) {
    rig.Plug().Engine().Inputs().sampler.Edit([&](kvnode::Instrument& instrument) {
      for (const auto& [name, key] : {std::pair{"low.wav", 40}, std::pair{"high.wav", 80}}) {
        kvnode::Zone zone;
        zone.name = kit + "/" + name;
        zone.ownSample = true;
        zone.lowKey = zone.highKey = key;
        SampleCache().Load(zone.name)->AssignTo(zone);
        instrument.AddZone(zone);
      }
    });
  };
  const std::string noneLoaded = "None of the instrument's samples could be loaded. ";
  const struct {
    const char* kind;
    bool ownZones, lowIsBack;
    std::string told;
  } cases[] = {
      {"an instrument's", false, false, noneLoaded + "Missing samples: low.wav, high.wav. Looked for in " + kit + "."},
      {"own zones", true, false, noneLoaded + "Missing samples: low.wav, high.wav. Looked for in " + kit + "."},
      {"one of an instrument's", false, true, "Missing samples: high.wav. Looked for in " + kit + "."},
      {"one of the own zones", true, true, "Missing samples: high.wav. Looked for in " + kit + "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Written anew for each case, because the case before removed them.
    for (const char* name : {"low.wav", "high.wav"}) WriteWave(kit + "/" + name, 0.03f);
    PluginRig first(kOffline), second(kOffline);
    c.ownZones ? addOwnZones(first) : first.Plug().Sound().Sampler().LoadInstrument(sfz);
    AwaitLoads(first);
    const Bytes saved = first.Save();
    for (const char* name : {"low.wav", "high.wav"}) std::filesystem::remove(platform::ToPath(kit + "/" + name));
    if (c.lowIsBack) WriteWave(kit + "/low.wav", 0.03f);

    ASSERT_TRUE(second.Restore(saved));
    AwaitLoads(second);
    const std::vector<FailedLoad> failures = second.Plug().Sound().Jobs().TakeFailures();
    ASSERT_EQ(failures.size(), 1u);
    // Both sides are brought to forward slashes, since the separators in a path depend on the
    // platform.
    EXPECT_EQ(test::WithForwardSlashes(failures[0].error.message), test::WithForwardSlashes(c.told));
    EXPECT_EQ(second.Plug().Engine().Inputs().sampler.Snapshot()->zones.size(), c.lowIsBack ? 1u : 0u);
    EXPECT_TRUE(second.Save() == saved) << "the paths stay in the sound";
  }
}

TEST_F(SessionTest, TheRegionsOfMissingSamplesOutliveEditsOfTheOthers) {
  const std::string sfz = library.Write(
      "Three.sfz",
      "<region> sample=a.wav hikey=40 <region> sample=b.wav lokey=41 hikey=80 <region> sample=a.wav lokey=81");
  const std::string b = library / "b.wav";
  WriteWave(library / "a.wav", 0.03f);
  // Waits for the loads first and returns the zones by value, so a result stays usable after the
  // snapshot it came from is gone.
  const auto zones = [](PluginRig& rig) {
    AwaitLoads(rig);
    return rig.Plug().Engine().Inputs().sampler.Snapshot()->zones;
  };
  const auto tuneFirstZone = [](PluginRig& rig, float cents) {
    rig.Plug().Engine().Inputs().sampler.Edit([&](kvnode::Instrument& i) { i.zones[0].tuneCents = cents; });
  };
  const auto reopen = [&](const Bytes& saved) {
    auto rig = std::make_unique<PluginRig>(kOffline);
    // An expectation and not an assertion, because an assertion cannot leave a function that
    // returns a value.
    EXPECT_TRUE(rig->Restore(saved));
    return rig;
  };

  // Loaded while b.wav is away, edited and saved: the region of b.wav comes back with its file.
  PluginRig fresh(kOffline);
  fresh.Plug().Sound().Sampler().LoadInstrument(sfz);
  ASSERT_EQ(zones(fresh).size(), 2u);
  tuneFirstZone(fresh, 10);
  const Bytes savedWithoutB = fresh.Save();
  WriteWave(b, 0.05f);
  const auto whole = reopen(savedWithoutB);
  ASSERT_EQ(zones(*whole).size(), 3u);
  EXPECT_EQ(zones(*whole)[0].tuneCents, 10);
  // The returned region stands between the two of a.wav, in its place in the file, and not at the
  // end of the list.
  EXPECT_EQ(zones(*whole)[1].lowKey, 41);

  // Its own edits outlive an edit made while its file was away.
  whole->Plug().Engine().Inputs().sampler.Edit([](kvnode::Instrument& i) { i.zones[1].tuneCents = 20; });
  const Bytes edited = whole->Save();
  std::filesystem::remove(platform::ToPath(b));
  const auto partial = reopen(edited);
  ASSERT_EQ(zones(*partial).size(), 2u);
  tuneFirstZone(*partial, 30);
  const Bytes editedWithoutB = partial->Save();
  WriteWave(b, 0.05f);
  const auto back = reopen(editedWithoutB);
  ASSERT_EQ(zones(*back).size(), 3u);
  EXPECT_EQ(zones(*back)[0].tuneCents, 30);
  EXPECT_EQ(zones(*back)[1].tuneCents, 20);
  EXPECT_EQ(zones(*back)[1].lowKey, 41);
}

TEST_F(SessionTest, TheRegionOfAMissingSampleOutlivesUndoAndPlaysOnceItIsBack) {
  const std::string sfz = library.Write("Three.sfz",
                                        "<region> sample=a.wav hikey=40 <region> sample=b.wav lokey=41 hikey=80 "
                                        "<region> sample=a.wav lokey=81");
  WriteWave(library / "a.wav", 0.03f);
  PluginRig rig(kOffline);
  rig.Set({{kSamplerOn, 1}, {kOsc1Level, 0}});
  rig.Flush();
  Ostralune& plug = rig.Plug();
  plug.OnEditorOpen(true);
  plug.Sound().Sampler().LoadInstrument(sfz);
  AwaitLoads(rig);
  rig.Idle(1);
  ASSERT_EQ(plug.Engine().Inputs().sampler.Snapshot()->zones.size(), 2u);

  // Edited, one zone erased and the erasure undone, while b.wav is away.
  ZoneEditor& zones = plug.Editing().Zones();
  zones.SetZoneTune(0, 30);
  // Each edit gets its own undo step, so the single Undo takes back the erasure only and the first
  // zone keeps its tuning of 30, which is checked at the end.
  plug.History().PushUndoStep("Zone Tune");
  ASSERT_TRUE(zones.EraseSamplerZone(1));
  plug.History().PushUndoStep("Erase Zone");
  plug.History().Undo();
  ASSERT_EQ(plug.Engine().Inputs().sampler.Snapshot()->zones.size(), 2u);
  const Bytes edited = rig.Save();

  // Saved again by an instance that restored it without the file.
  PluginRig again(kOffline);
  ASSERT_TRUE(again.Restore(edited));
  AwaitLoads(again);
  const Bytes savedAgain = again.Save();

  WriteWave(library / "b.wav", 0.05f);
  PluginRig back(kOffline);
  ASSERT_TRUE(back.Restore(savedAgain));
  AwaitLoads(back);
  const auto set = back.Plug().Engine().Inputs().sampler.Snapshot();
  ASSERT_EQ(set->zones.size(), 3u);
  EXPECT_EQ(set->zones[0].tuneCents, 30);
  const test::StereoAudio sound = back.Play(60, 0.3);
  // Key 60 lies in the 41 to 80 range of b.wav, whose step of 0.05 gives 0.05 * 44100 / 2π, about
  // 351 Hz. The sample a.wav would give about 211 Hz, so the pitch shows which one plays.
  EXPECT_NEAR(test::PitchHz(test::Between(sound.left, 0.05, 0.3)), 0.05 * 44100 / (2 * std::numbers::pi), 2);
}

TEST_F(SessionTest, ALongRoomIsKeptAsFarAsASavedSoundHoldsIt) {
  const std::vector<float> left = Wave(300000, 0.01f), right = Wave(300000, 0.02f);
  PluginRig first, second;
  first.Plug().Engine().LoadImpulseResponse(std::make_shared<const ImpulseResponse>(ImpulseResponse{left, right}));
  ASSERT_TRUE(second.Restore(first.Save()));
  const auto kept = second.Plug().Engine().StoredImpulseResponse();
  ASSERT_TRUE(kept);
  // Of 300000 frames, the first 250000 of each channel are kept. The comparisons below run over
  // the kept length, so they show that the end is cut and the start is not moved.
  ASSERT_EQ(kept->left.size(), 250000u);
  EXPECT_TRUE(std::equal(kept->left.begin(), kept->left.end(), left.begin()));
  EXPECT_TRUE(std::equal(kept->right.begin(), kept->right.end(), right.begin()));
}

TEST_F(SessionTest, AReloadReadsTheInstrumentAgainAsItIsNow) {
  const std::string sfz = library.Write("Sampler Library/One.sfz", "<region> sample=a.wav");
  WriteWave(library / "Sampler Library/a.wav", 0.03f);
  PluginRig first(kOffline);
  // With no instrument loaded there is nothing to read again, and the call reports that by
  // returning false.
  EXPECT_FALSE(first.Plug().Sound().Sampler().ReloadInstrument());
  first.Plug().Sound().Sampler().LoadInstrument(sfz);
  AwaitLoads(first);
  PluginRig second(kOffline);
  ASSERT_TRUE(second.Restore(first.Save()));
  AwaitLoads(second);
  // The file now has two regions where the saved sound knew one, so two zones can only come from
  // reading it again.
  library.Write("Sampler Library/One.sfz", "<region> sample=a.wav hikey=50 <region> sample=a.wav lokey=51");
  ASSERT_TRUE(second.Plug().Sound().Sampler().ReloadInstrument());
  AwaitLoads(second);
  EXPECT_EQ(second.Plug().Engine().Inputs().sampler.Snapshot()->zones.size(), 2u);
}

TEST_F(SessionTest, SamplesMoveBetweenDiskAndMemoryAsStreamingAndGrainsAsk) {
  const std::string sfz = library.Write("Long.sfz", "<region> sample=long.wav");
  ASSERT_TRUE(WriteWavFile(library / "long.wav", {.left = Wave(100000, 0.03f)}, WavDepth::Float32));
  PluginRig rig(kOffline);
  rig.Set({{kSamplerOn, 1}, {kSampDiskStream, 1}});
  rig.Flush();
  rig.Plug().Sound().Sampler().LoadInstrument(sfz);
  AwaitLoads(rig);
  kvnode::SamplerContent& content = rig.Plug().Engine().Inputs().sampler;
  content.Edit([](kvnode::Instrument& instrument) { instrument.zones.at(0).tuneCents = 30; });

  // Sets one parameter, lets the change and any load it starts finish, and reports whether the
  // zone is streamed. Values stay set between calls, so the checks below build on each other. The
  // tuning of 30 must survive each move.
  const auto streamsAfter = [&](ParamId id, double value) {
    rig.Set(id, value);
    rig.Flush();
    rig.Idle(1);
    AwaitLoads(rig);
    const kvnode::Zone zone = content.Snapshot()->zones.at(0);
    EXPECT_EQ(zone.tuneCents, 30);
    return zone.IsStreamed();
  };
  EXPECT_TRUE(streamsAfter(kSampDiskStream, 1));
  EXPECT_FALSE(streamsAfter(kSampGranularOsc, 2));
  EXPECT_TRUE(streamsAfter(kSampGranularOsc, 0));
  EXPECT_FALSE(streamsAfter(kSampDiskStream, 0));

  std::filesystem::remove(platform::ToPath(sfz));
  // Only the instrument file is gone, not long.wav. Streaming is asked for again, but the zone
  // stays in memory with its edit instead of being lost to a failed load.
  EXPECT_FALSE(streamsAfter(kSampDiskStream, 1)) << "what is loaded outlasts its file";
}

TEST_F(SessionTest, SamplesThatAreOnlyNamedAreLoadedUnlessANewerSoundCame) {
  WriteWave(library / "big.wav", 0.03f);
  // Written by hand with paths only and no audio, so the restored rig can get the samples just by
  // loading the files. The wave key points to nothing that exists here and must still be kept.
  const auto state = std::make_unique<SavedState>();
  state->oscs[2].sampleFiles = {library / "big.wav"};
  state->oscs[2].waveKey = "Gone/Wave.wav";
  state->noise.path = library / "big.wav";
  const Bytes saved = WriteSavedState(*state);
  PluginRig rig;
  kvnode::EngineInputs& inputs = rig.Plug().Engine().Inputs();
  ASSERT_TRUE(rig.Restore(saved));
  AwaitLoads(rig);
  ASSERT_TRUE(inputs.oscSamples[2].Latest() && inputs.noiseSample.Latest());
  EXPECT_EQ(inputs.oscSamples[2].Latest()->Name(), "big");
  EXPECT_EQ(rig.Plug().Sound().Capture()->oscs[2].waveKey, "Gone/Wave.wav");

  ASSERT_TRUE(rig.Restore(saved));
  // Init comes straight after the restore, while the loads may still be running. Loads that finish
  // later belong to the older sound and must not put their samples into the new one.
  rig.Plug().Sound().Init();
  AwaitLoads(rig);
  EXPECT_FALSE(inputs.oscSamples[2].Latest() || inputs.noiseSample.Latest());
}

TEST_F(SessionTest, SavesAndRestoresWhileAudioRuns) {
  PluginRig rig;
  const Bytes plain = rig.Save();
  FillEverything(rig);
  const Bytes full = rig.Save();
  std::atomic<bool> done = false;
  // The host thread swaps the plain and the full sound ten times while the main thread renders. It
  // uses expectations because an assertion would leave the lambda before done is set, and the loop
  // below would never end.
  std::thread host([&] {
    for (int round = 0; round < 10; ++round) {
      const Bytes& state = round % 2 == 0 ? plain : full;
      EXPECT_TRUE(rig.Plug().UnserializeState(state));
      EXPECT_TRUE(rig.Plug().SerializeState() == state);
    }
    done = true;
  });
  while (!done)
    EXPECT_TRUE(std::ranges::all_of(rig.Play(64, 0.02).left, [](float sample) { return std::isfinite(sample); }));
  // Must come before the end of the test: destroying a thread that was not joined ends the
  // program, and the lambda still refers to the rig and both saves.
  host.join();
}

}  // namespace
