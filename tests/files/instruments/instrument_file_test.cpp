/*
 * Loads instruments in the SFZ, DecentSampler, SoundFont and EXS formats and compares the zones
 * they turn into. The fixture writes each instrument text or byte string to a temporary folder
 * beside two sample files, then calls the loader with a cache that the loads of one test share.
 * Further tests cover the search for moved samples, the notices about what is left out, progress
 * steps, and input built to exhaust the loader. Key, loop and tuning values that an instrument
 * does not give are expected from the sample file.
 */
#include "files/instruments/instrument_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/text.h"
#include "files/audio/wav_writer.h"
#include "files/instruments/stored_path.h"
#include "support/instrument_fixtures.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace {

using namespace kvnode;
using namespace std::string_literals;
using test::Chunk;
using test::Padded;
using test::SoundFont;
using test::Words;

// GoogleTest makes a new fixture for each test, so files and cached samples do not pass from one
// test to another. Names given to its methods are relative to the temporary folder.
class InstrumentFile : public testing::Test {
 protected:
  // The first sample has no tags, while the second states root key 48 and a loop from 100 to 900.
  // A test can so tell a value taken from the file from one that the instrument sets.
  InstrumentFile() {
    AddSample("Samples/Soft C#4.wav", {});
    AddSample("Samples/looped.wav", {48, SampleLoop{100, 900}});
  }
  // Writes 1000 mono frames of a sine at 48000 Hz. The same name again replaces the file, which
  // the cache test relies on.
  void AddSample(const std::string& name, SampleTags tags) {
    folder.Write(name, AsText(*EncodeWav({test::Sine(440, 1000), {}, 48000, tags}, WavDepth::Int16)));
  }
  Result<LoadedInstrument> Load(const std::string& name, const std::string& contents, int subInstrument = 0) {
    return LoadInstrumentFile(folder.Write(name, contents), cache, {subInstrument});
  }
  // A failed load is recorded as a test failure and gives an empty list. Callers should check the
  // size or use at(), because plain indexing into an empty list is undefined.
  std::vector<Zone> Zones(const std::string& name, const std::string& contents, int subInstrument = 0) {
    const Result<LoadedInstrument> loaded = Load(name, contents, subInstrument);
    EXPECT_TRUE(loaded) << loaded.GetError().message;
    return loaded ? loaded->instrument.zones : std::vector<Zone>();
  }

  // The folder must exist before the constructor's body runs, since that already writes samples
  // into it.
  const test::TempFolder folder;
  SampleCache cache;
};

// One text covers inheritance over global, master, group and region, together with macros,
// comments, and an include that must keep the default path and macros of the file around it.
TEST_F(InstrumentFile, SfzInheritsThroughHeadersMacrosAndIncludes) {
  // "$KEY2" has to win over the shorter "$KEY": it gives eb3, key 51, where the shorter name would
  // leave "302".
  folder.Write("maps/more.sfzh", "<region> sample=LOOPED.WAV key=$KEY2 pitch_keycenter=sample");
  const auto loaded = Load("a.SFZ", R"(/* <region> sample=no.wav */ <control> default_path=samples\ set_cc20=64
      #define $KEY 30
      #define $KEY2 eb3
      #define $1 1
      #define $1$ 5
      <global> volume=-6 ampeg_release=0.5 <master> tune=$10 <group> transpose=1 hivel=63 // pan=100
      <region> sample=missing.wav
      <region> sample=Soft C#4.wav lokey=$KEY hikey=c#4 unknown_thing=3<region>sample=Soft C#4.wav lovel=64 hivel=126
      <master> group_volume=-6 #include "maps\more.sfzh"
      <curve> curve_index=9 v064=1 v127=0)");
  ASSERT_TRUE(loaded) << loaded.GetError().message;
  const std::vector<Zone>& zones = loaded->instrument.zones;
  ASSERT_EQ(zones.size(), 3u);
  EXPECT_EQ(loaded->warnings.size(), 1u);
  // The missing first region makes a warning and no zone but still uses up index 0, so the first
  // zone has index 1. The name c#4 is key 61.
  EXPECT_EQ(std::tuple(zones[0].regionIndex, zones[0].lowKey, zones[0].highKey), std::tuple(1, 30, 61));
  // "$10" is the macro "$1" followed by a 0, so tune is 10 cents; one semitone of transpose makes
  // it 110. The release of 0.5 seconds becomes 500 ms, and the pan stands in a comment and stays
  // 0.
  EXPECT_EQ(std::tuple(zones[0].tuneCents, zones[0].releaseMs, zones[0].pan, zones[0].loopMode),
            std::tuple(110, 500, 0, -1));
  EXPECT_TRUE(zones[0].HoldsVelocity(63 / 127.0f) && !zones[0].HoldsVelocity(64 / 127.0f));
  EXPECT_TRUE(zones[1].HoldsVelocity(64 / 127.0f) && zones[1].HoldsVelocity(126 / 127.0f) &&
              !zones[1].HoldsVelocity(1));
  // Two regions that name one file share its decoded sample.
  EXPECT_EQ(zones[0].sample, zones[1].sample);
  EXPECT_NE(zones[0].rrGroup, zones[1].rrGroup);
  // The second master drops the tune of the first master and the transpose of its group, so the
  // tuning is back to 0. Root key and loop come from the tags of the WAV file.
  EXPECT_EQ(std::tuple(zones[2].lowKey, zones[2].rootKey, zones[2].tuneCents), std::tuple(51, 48, 0));
  EXPECT_EQ(std::tuple(zones[2].loopMode, zones[2].loopStart, zones[2].loopEnd), std::tuple(1, 100, 900));
  // The global volume of -6 dB and the master's group_volume of -6 dB add up.
  EXPECT_NEAR(test::Db(zones[2].gain), -12, 0.01);
  EXPECT_EQ(loaded->instrument.controllerDefaults[20], 64);
  // The curve rises from 0 to 1 at 64, so position 32 is halfway: 32 / 64 = 0.5.
  EXPECT_NEAR(loaded->instrument.ApplyCurve(9, 32 / 127.0f), 0.5, 1e-4);
}

// Opcodes have several spellings, such as cutoff_oncc74 and cutoff_cc74, and both must reach the
// same field of the zone.
TEST_F(InstrumentFile, SfzModulationReachesTheZoneInAnySpelling) {
  const Zone zone = Zones("a.sfz", R"(<group> cutoff_oncc74=100 <region> sample=Samples/looped.wav loopmode=one_shot
      cutoff=500 filtype=hpf_4p cutoff_cc74=2400 cutoff_curvecc74=4 volume_oncc300=6 locc64=64 xfin_hicc1=100
      fileg_depth=1200 fileg_decay=2 pitchlfo_freq=5 pitchlfo_depth=30 lfo01_freq=2 lfo01_pan=50 lfo01_wave=0
      eq2_gain=-3 amp_velcurve_64=0.9 ampeg_vel2attack=-0.25 bend_down=-1200 end=499 trigger=first)")
                        .at(0);
  // The one_shot mode turns off the loop that the sample file brings along.
  EXPECT_EQ(std::tuple(zone.oneShot, zone.loopMode, zone.filterType, zone.twoStageFilter),
            std::tuple(true, 0, 2, true));
  // The region's cutoff depth of 2400 replaces the group's 100 although it is spelled differently.
  // Controller 300 adds no entry.
  ASSERT_EQ(zone.controllerModulations.size(), 1);
  EXPECT_EQ(zone.controllerModulations[0], (ControllerModulation{74, ControllerTarget::CutoffCents, 2400, 4}));
  // A limit that is not given takes the end of the range: locc64=64 alone means 64 to 127.
  EXPECT_EQ(zone.controllerConditions[0], (ControllerCondition{64, 64, 127}));
  EXPECT_EQ(zone.controllerCrossfades[0], (ControllerCrossfade{1, {0, 100}}));
  EXPECT_EQ(zone.filterEnvelope, (ZoneEnvelope{.decayMs = 2000, .depthCents = 1200}));
  EXPECT_EQ(zone.lfos[0], (ZoneLfo{.rateHz = 5, .pitchCents = 30}));
  EXPECT_EQ(zone.lfos[3], (ZoneLfo{.rateHz = 2, .panPercent = 50, .wave = ZoneLfoWave::Triangle}));
  // No frequency is given for the second band, so it takes its default of 500 Hz.
  EXPECT_EQ(zone.eq[1], (ZoneEqBand{500, -3}));
  EXPECT_EQ(zone.velocityPoints[1], (VelocityPoint{64, 0.9f}));
  // SFZ counts the end frame as part of the sample, and the zone stores the frame after it: 499
  // becomes 500. The attack change is turned from seconds to milliseconds, and the bend down is
  // kept as a positive amount.
  EXPECT_EQ(std::tuple(zone.velocityToAttackMs, zone.bendDownCents, zone.sampleEnd), std::tuple(-250, 1200, 500));
  EXPECT_EQ(zone.trigger, ZoneTrigger::First);
}

// Pan stays a modulation that follows its controller, whereas the sustain, hold, release and width
// checked here are already worked out with the controllers' starting values.
TEST_F(InstrumentFile, SfzControllersMoveFromTheFilesOwnValues) {
  const Result<LoadedInstrument> loaded = Load("a.sfz", R"(<control> set_cc10=64 set_cc103=127 set_hdcc20=0.5
      <global> sample=Samples/looped.wav pan=-100 pan_oncc10=200 ampeg_sustain=0 ampeg_sustain_oncc103=100
      <region> ampeg_release_oncc20=2 ampeg_hold_oncc21=1 width_oncc20=-100 <region> pan_curvecc10=1 pan_oncc10=50 width=-80 width_cc20=100)");
  ASSERT_TRUE(loaded);
  const Instrument& instrument = loaded->instrument;
  // Works out the pan as it stands before a controller moves. The zone's own pan runs from -1 to 1
  // and the depth is in percent, hence the division by 100.
  const auto panAtDefaults = [&](const Zone& zone) {
    EXPECT_EQ(zone.controllerModulations.size(), 1);
    const ControllerModulation& pan = zone.controllerModulations[0];
    EXPECT_EQ(pan.target, ControllerTarget::PanPercent);
    return zone.pan + pan.depth / 100 * instrument.ApplyCurve(pan.curve, instrument.controllerDefaults[10] / 127.0f);
  };
  ASSERT_EQ(instrument.zones.size(), 2u);
  const Zone& zone = instrument.zones[0];
  // Controller 10 starts at 64, so the pan is -1 + 2 * 64 / 127, or about 0.008.
  EXPECT_NEAR(panAtDefaults(zone), 0, 0.01);
  // On curve 1 the value 64 / 127 gives about 0.008 instead of 0.5, so a depth of 50 hardly moves
  // the pan from -1.
  EXPECT_NEAR(panAtDefaults(instrument.zones[1]), -1.0, 0.01);          // Its own curve runs from -1.
  EXPECT_EQ(std::tuple(zone.sustain, zone.holdMs), std::tuple(1, -1));  // Controller 21 is at 0.
  // Half of 2 seconds is 1000 ms. The tolerance leaves room for a start value rounded to one of
  // 127 steps.
  EXPECT_NEAR(zone.releaseMs, 1000, 10);
  EXPECT_NEAR(zone.widthPercent, 50, 1);
}

TEST_F(InstrumentFile, SfzNamesOnceWhatTheSamplerCannotPlay) {
  std::string manyMissing;
  for (int i = 0; i < 5; ++i) manyMissing += "<region> sample=" + std::to_string(i) + ".wav ";
  const Result<LoadedInstrument> loaded = Load("a.sfz", R"(<region> sample=Samples/looped.wav phase=invert
      loop_mode=loop_continuous direction=reverse <region> sample=*sine <region> sample=Samples/looped.wav
      loop_type=backward loop_count=3 count=2 phase=invert count=1 position=20)");
  ASSERT_TRUE(loaded);
  // The region with the generated sine makes no zone; the other two play without what was ignored.
  EXPECT_EQ(loaded->instrument.zones.size(), 2u);
  EXPECT_TRUE(loaded->warnings.empty());
  // The list keeps the order of first appearance: phase=invert and count occur twice and are named
  // once. The loop mode is listed together with the direction because it is their combination that
  // cannot be played.
  EXPECT_EQ(loaded->ignoredOpcodes,
            (std::vector<std::string>{"phase=invert", "loop_mode with direction=reverse", "sample=*sine",
                                      "loop_type=backward", "loop_count", "count", "position"}));
}

// Volumes multiply and tunings add over the three levels. The prologue, the comment and the quoted
// ">" check that the XML reader does not end a tag too early.
TEST_F(InstrumentFile, DecentSamplerCombinesItsThreeLevels) {
  const std::vector<Zone> zones =
      Zones("a.dspreset", R"(<?xml version="1.0"?><!-- <a> --><DecentSampler><ui note="a > b"/>
      <groups volume="-6dB" globalTuning="1" release="0.25" seqMode="round_robin">
        <group volume="0.5" tags="hat" silencedByTags="x, hat" hiCC1="100" loCC07="5">
          <sample path="Samples/Soft C#4.wav" rootNote="61" loNote="60" hiNote="62" tuning="-0.5" loCC64="64"/>
          <sample path="Samples/looped.wav" seqPosition="2" loopEnd="499" trigger="release"/></group>
        <group enabled="false"><sample path="Samples/looped.wav"/></group></groups></DecentSampler>)");
  ASSERT_EQ(zones.size(), 2u);
  // -6 dB is a factor of about 0.5, times the group's 0.5.
  EXPECT_NEAR(zones[0].gain, 0.25, 0.001);
  // The global tuning of one semitone and the sample's -0.5 leave 50 cents.
  EXPECT_EQ(std::tuple(zones[0].rootKey, zones[0].highKey, zones[0].tuneCents, zones[0].releaseMs),
            std::tuple(61, 62, 50, 250));
  // A controller is named by its number as written plainly; the group's conditions reach each of its samples.
  ASSERT_EQ(zones[0].controllerConditions.size(), 2u);
  EXPECT_EQ(zones[0].controllerConditions[0], (ControllerCondition{1, 0, 100}));
  EXPECT_EQ(zones[0].controllerConditions[1], (ControllerCondition{64, 64, 127}));
  ASSERT_EQ(zones[1].controllerConditions.size(), 1u);
  EXPECT_EQ(zones[1].controllerConditions[0], (ControllerCondition{1, 0, 100}));
  // The group lists its own tag among those that silence it, which puts its samples into a choke
  // group.
  EXPECT_GT(zones[0].chokeGroup, 0);
  // No sequence length is written, so the highest position, 2, serves as the length. The root key
  // of 48 and the loop start come from the file, and the inclusive loop end of 499 becomes 500.
  EXPECT_EQ(std::tuple(zones[1].sequencePosition, zones[1].sequenceLength, zones[1].rootKey), std::tuple(2, 2, 48));
  EXPECT_EQ(std::tuple(zones[1].loopStart, zones[1].loopEnd), std::tuple(100, 500));
}

// The samples of one key may take fewer turns than those of another.
TEST_F(InstrumentFile, DecentSamplerSequencesWithoutALengthAreAsLongAsTheTurnsOnTheirKeys) {
  // The second group replaces round_robin with random, so its two samples get ranges of a random
  // draw in place of a fixed order.
  const std::vector<Zone> zones = Zones("turns.dspreset", R"(<DecentSampler><groups seqMode="round_robin">
      <group loNote="60" hiNote="60"><sample path="Samples/Soft C#4.wav" seqPosition="1"/>
        <sample path="Samples/Soft C#4.wav" seqPosition="2"/><sample path="Samples/Soft C#4.wav" seqPosition="3"/>
      </group><group loNote="61" hiNote="61" seqMode="random"><sample path="Samples/looped.wav" seqPosition="1"/>
        <sample path="Samples/looped.wav" seqPosition="2"/></group></groups></DecentSampler>)");
  ASSERT_EQ(zones.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(zones[i].sequenceLength, 3) << i;
  // Two turns at random: each takes half of the draws.
  EXPECT_EQ(std::pair(zones[3].randomLow, zones[3].randomHigh), std::pair(0.0f, 0.5f));
  EXPECT_EQ(std::pair(zones[4].randomLow, zones[4].randomHigh), std::pair(0.5f, 1.0f));
}

TEST_F(InstrumentFile, SoundFontPresetsNarrowAndAddToTheirInstruments) {
  EXPECT_EQ(Load("a.sf2", SoundFont())->subInstruments, (std::vector{"First"s, "Second"s}));
  // An index past the last preset still loads an instrument. Its two zones show that it is not
  // preset 1, which has one.
  EXPECT_EQ(Zones("a.sf2", SoundFont(), 99).size(), 2u);
  const std::vector<Zone> zones = Zones("a.sf2", SoundFont(), 1);
  ASSERT_EQ(zones.size(), 1u);
  const Zone& zone = zones[0];
  EXPECT_EQ(std::tuple(zone.lowKey, zone.highKey, zone.rootKey, zone.tuneCents), std::tuple(50, 60, 57, 290));
  EXPECT_EQ(std::tuple(zone.FrameCount(), zone.loopMode, zone.loopStart, zone.loopEnd), std::tuple(4, 1, 1, 3));
  EXPECT_EQ(std::tuple(zone.sample->Left()[0], zone.sampleRate, zone.releaseMs), std::tuple(0.5f, 22050, 2000));
  EXPECT_NEAR(zone.sustain, 0.1, 1e-4);
}

/// One zone for each sample, whose stored folder and file name are given.
std::string ExsOf(const std::vector<std::pair<std::string, std::string>>& samples) {
  // A block has a header of 84 bytes: 4 with the kind, 12 that begin with the body's size, 4
  // letters and 64 for the name. The size is written as 16 bits and the padding fills the rest.
  const auto block = [](char kind, const std::string& name, const std::string& body) {
    return "\1\1\0"s + kind + Padded(Words({std::uint16_t(body.size())}), 12) + "TBOS" + Padded(name, 64) + body;
  };
  std::string exs = block(0, "a", Padded("", 80));
  for (std::uint16_t index = 0; index < samples.size(); ++index) {
    // The values return in the tests: 0x30 and 0x40 are the keys 48 and 64, 0x39 is the root key
    // 57, and 0xF6 is -10 as a signed byte.
    const std::string zone =
        Padded("\x08\x39\xF6\0\xFA\0\x30\x40\0\x20\x7F\0"s + Words({0, 0, 800, 0, 10, 0, 700, 0, 0, 0, 0x100}), 88) +
        Words({0xFFFF, 0xFFFF, index, 0});
    exs += block(1, "z", zone);
  }
  // A zone refers to its sample by position, so these blocks must follow the order of the list.
  // The folder starts at byte 80 of the body, while the file name is the block's own name.
  for (const auto& [folder, file] : samples) exs += block(3, file, Padded(Padded("", 80) + folder, 336));
  return exs;
}

std::string Exs() { return ExsOf({{"/Users/someone/Music", "LOOPED.wav"}}); }

// The stored folder does not exist here. The sample is found by name below the instrument's own
// folder, although its letters differ in case.
TEST_F(InstrumentFile, ExsFindsItsSamplesBelowItsFolder) {
  const Zone zone = Zones("a.exs", Exs()).at(0);
  EXPECT_EQ(std::tuple(zone.lowKey, zone.highKey, zone.rootKey, zone.tuneCents), std::tuple(48, 64, 57, -10));
  EXPECT_EQ(std::tuple(zone.sampleEnd, zone.loopMode, zone.loopStart, zone.loopEnd), std::tuple(800, 1, 10, 700));
  EXPECT_NEAR(test::Db(zone.gain), -6, 0.01);
  EXPECT_FALSE(zone.HoldsVelocity(31 / 127.0f));
}

// The four samples lie in other folders than the stored path says, and none is below the folder of
// the instrument.
TEST_F(InstrumentFile, ExsFindsSamplesThatMovedWithTheirFoldersButNotOutsideItsRoots) {
  const std::string stored = "/Users/someone/Music/Audio Music Apps/Samples/Strings";
  // The first two places keep the end of the stored path, "Strings" or "Samples/Strings". The
  // third shares no folder name with it but lies inside "Pack", and the fourth lies directly in
  // the search root.
  for (const char* place : {"Pack/Strings/a.wav", "Pack/Samples/Strings/b.wav", "Pack/Extra/Deep/c.wav", "d.wav"})
    AddSample(place, {});
  const std::string path =
      folder.Write("Pack/Instruments/Strings.exs",
                   ExsOf({{stored, "a.wav"}, {stored, "b.wav"}, {stored, "c.wav"}, {stored, "d.wav"}}));
  InstrumentLoadOptions options = {.searchRoots = {folder.Path()}};
  const Result<LoadedInstrument> loaded = LoadInstrumentFile(path, cache, options);
  ASSERT_TRUE(loaded);
  std::vector<std::string> found;
  for (const Zone& zone : loaded->instrument.zones) found.emplace_back(FileNameOf(zone.name));
  // The sample beside "Pack" is reported as missing although the root contains it, so being
  // somewhere below a root is not enough.
  EXPECT_EQ(found, (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
  EXPECT_EQ(LeftOutNotice(*loaded), "Missing samples: d.wav.");

  // Without a root the search finds none of the four, and an instrument with no sample at all
  // fails to load.
  options.searchRoots.clear();
  EXPECT_FALSE(LoadInstrumentFile(path, cache, options));
}

TEST_F(InstrumentFile, WhatTheSamplerLeavesOutIsNamed) {
  for (const char* name : {"a.ogg", "b.ogg", "c.ogg", "d.ogg", "e.ogg"}) folder.Write(name, "OggS\0\2 not decoded");
  // As long as one sample plays, losses become a notice. Here none does, so the load fails and the
  // error carries the reason.
  const Result<LoadedInstrument> allOgg = Load("ogg.sfz", "<region> sample=a.ogg <region> sample=b.ogg key=61");
  ASSERT_FALSE(allOgg);
  EXPECT_EQ(allOgg.GetError().message,
            "None of the instrument's samples could be loaded. Ogg files are not read: a.ogg, b.ogg.");

  std::string many = "<region> sample=Samples/looped.wav key=1 <region> sample=gone.wav key=2";
  // Five Ogg files are more than the notice spells out: it names three and counts the other 2.
  for (char c = 'a'; c <= 'e'; ++c) many += " <region> key=3 sample="s + c + ".ogg";
  const Result<LoadedInstrument> some = Load("some.sfz", many + " <region> sample=*sine key=9");
  ASSERT_TRUE(some) << some.GetError().message;
  EXPECT_EQ(LeftOutNotice(*some),
            "Missing samples: gone.wav. Left out: Ogg files are not read: a.ogg, b.ogg, c.ogg and 2 more. Ignored "
            "what the sampler cannot play: sample=*sine.");

  const Result<LoadedInstrument> generators = Load("gen.sfz", "<region> sample=*sine <region> sample=*noise key=9");
  ASSERT_FALSE(generators);
  EXPECT_NE(generators.GetError().message.find("sample=*sine, sample=*noise"), std::string::npos);

  // Regions that only a controller would start, and so lie on no key.
  const Result<LoadedInstrument> byController =
      Load("cc.sfz",
           "<group> lokey=-1 hikey=-1 sample=a.ogg <region> start_locc64=127 start_hicc64=127 "
           "<region> stop_locc64=0 stop_hicc64=0");
  ASSERT_FALSE(byController);
  EXPECT_EQ(byController.GetError().message,
            "The instrument has nothing that the sampler can play. It asks for start_locc and start_hicc, stop_locc "
            "and stop_hicc.");
}

// Input that is damaged, or that grows without bound, must end in an error whose text names the
// cause.
TEST_F(InstrumentFile, HostileFilesGetAClearError) {
  std::string bomb = "#define $A0 xxxxxxxx\n", deep;
  // Each macro doubles the one before it, so the last would hold 8 * 2^40 characters. No region
  // uses it, so the limit has to act while the definitions are read.
  for (int i = 0; i < 40; ++i)
    bomb += "#define $A" + std::to_string(i + 1) + " $A" + std::to_string(i) + "$A" + std::to_string(i) + "\n";
  // The quoted "/>" does not close the tag, so 200000 elements stay open inside each other.
  for (int i = 0; i < 200000; ++i) deep += "<a b='/>'>";
  std::string compressed = SoundFont();
  // The "EOS" entry ends the list of sample headers, and the two bytes before it are the type of
  // the last real sample.
  compressed[compressed.find("EOS") - 2] = 0x11;  // Its one sample, as Ogg Vorbis.
  const std::tuple<std::string, std::string, const char*> cases[] = {
      {"loop.sfz", "#include \"loop.sfz\"", "includes itself"},
      {"bomb.sfz", bomb, "too large"},
      {"none.sfz", "<region> sample=gone.wav", "gone.wav"},
      {"empty.sfz", "<<=/*", "nothing to play"},
      {"deep.dspreset", deep, "too deeply"},
      {"cut.dspreset", "<DecentSampler><groups>", "damaged"},
      {"cut.exs", Exs().substr(0, 300), "incomplete"},
      {"cut.sf2", SoundFont().substr(0, 90), "incomplete"},
      {"font.sf3", compressed, "Compressed SoundFonts (SF3) are not supported."},
      {"text.wav", "hello", "not a WAV"}};
  // The EXS file cut to 300 bytes ends inside its zone block, which runs from byte 164 to 344.
  for (const auto& [name, contents, cause] : cases)
    EXPECT_NE(Load(name, contents).GetError().message.find(cause), std::string::npos) << name;
}

// Progress must count distinct samples, not zones, and must know the total before the first one is
// read.
TEST_F(InstrumentFile, EachFormatCountsItsSamplesFromTheStartAndEachOnceAsItIsRead) {
  const std::string looped = "Samples/looped.wav", soft = "Samples/Soft C#4.wav";
  const struct {
    const char* name;
    std::string contents;
    std::size_t zones;
    int samples;
  } cases[] = {
      // Two files named twice, a built-in sound that is no file, and one that is missing but still counts.
      {"count.sfz", R"(<group> sample=Samples/looped.wav <region> key=60 <region> key=61
          <region> sample=Samples/Soft C#4.wav key=62 <region> sample=*silence key=63
          <region> sample=gone.wav key=64 <region> sample=Samples/Soft C#4.wav key=65)",
       5, 3},
      // The same, and a file that only a disabled group names.
      {"count.dspreset",
       "<DecentSampler><groups><group><sample path='" + looped + "'/><sample path='" + soft + "'/><sample path='" +
           looped + "'/><sample path='gone.wav'/></group><group enabled='false'><sample path='off.wav'/></group>" +
           "</groups></DecentSampler>",
       3, 3},
      // Two sample blocks that name one file in two spellings, which is found below the instrument once.
      {"count.exs",
       ExsOf({{"/Users/someone", "LOOPED.wav"}, {"/x", "looped.wav"}, {"/x", "Soft C#4.wav"}, {"/x", "gone.wav"}}), 3,
       3},
      // A font reads the headers that the zones play, each once: not the one that none plays, nor one that holds
      // no frames, nor a header that the font lacks.
      {"count.sf2", test::SoundFontPlaying({4, 6, 0, 5}, {0, 1, 0, 2, 9}), 3, 2},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int, int>> steps;
    InstrumentLoadOptions options;
    // The callback keeps a reference to the list of this case, which outlives the load.
    options.progress = [&](int done, int total) { steps.emplace_back(done, total); };
    const Result<LoadedInstrument> loaded = LoadInstrumentFile(folder.Write(c.name, c.contents), cache, options);
    ASSERT_TRUE(loaded) << c.name << ": " << loaded.GetError().message;
    EXPECT_EQ(loaded->instrument.zones.size(), c.zones) << c.name;
    std::vector<std::pair<int, int>> expected;
    // A total of 3 expects (0, 3), (1, 3), (2, 3) and (3, 3), with no step skipped or repeated.
    // Samples that an earlier case left in the cache count as well.
    for (int done = 0; done <= c.samples; ++done) expected.emplace_back(done, c.samples);
    EXPECT_EQ(steps, expected) << c.name;
  }
}

TEST_F(InstrumentFile, AChangedSampleIsDecodedAnew) {
  const std::string path = folder / "Samples/looped.wav";
  // Keeping the first result holds on to its block for the comparisons below.
  const LoadedSample first = *cache.Load(path);
  EXPECT_EQ(cache.Load(path)->block, first.block);
  // The audio is the same and just the tags differ, so the new block comes from the changed file
  // and not from changed samples.
  AddSample("Samples/looped.wav", {});
  EXPECT_NE(cache.Load(path)->block, first.block);
}

/// What a path names. Where the file system tells no case apart, the case of its letters and its separators say
/// nothing, and a name is found as it is written.
std::string Named(std::string path) {
#ifdef _WIN32
  std::ranges::replace(path, '\\', '/');
  // Removes one character per round, so longer runs of separators shrink to one as well.
  for (std::size_t doubled; (doubled = path.find("//")) != path.npos;) path.erase(doubled, 1);
  return ToLower(path);
#else
  return path;
#endif
}

// Folders that exist take their real spelling. From the first missing one on, the stored text
// stays as it is, so a message can show what the instrument asked for.
TEST_F(InstrumentFile, AStoredPathFindsItsEntriesInAnyCaseAndKeepsWhatIsMissingAsWritten) {
  const auto resolved = [&](std::string_view stored) { return Named(ResolveStoredPath(folder.Path(), stored)); };
  EXPECT_EQ(resolved("samples\\SOFT c#4.wav"), Named(folder / "Samples/Soft C#4.wav"));
  EXPECT_EQ(resolved("SAMPLES/gone/Deeper/x.wav"), Named(folder / "Samples/gone/Deeper/x.wav"));
  std::string deep = "samples/";
  for (int i = 0; i < 500; ++i) deep += "Gone/";
  // The first 8 characters, "samples/", are replaced by the real folder name. The 500 missing
  // folders behind it must come back unchanged.
  EXPECT_EQ(resolved(deep + "x.wav"), Named(folder / ("Samples/" + deep.substr(8) + "x.wav")));
  // A doubled separator becomes one, and the one at the end stays.
  EXPECT_EQ(resolved("samples/gone//x/"), Named(folder / "Samples/gone/x/"));
}

}  // namespace
