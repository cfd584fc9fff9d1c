/*
 * Checks how a sound's state is written to a binary chunk and read back, for the newest layout and
 * the older ones. Chunk builds mostly zeroed chunks of a chosen version, whose parameter values
 * are found only if the reader steps over everything before them correctly. Other tests damage
 * lengths, counts and values and check that the loss stays inside the damaged part, or that the
 * chunk is refused where nothing tells how to go on. The arp trailer, preset metadata, packed
 * blocks, arp lane text and single records are tested along with it.
 */
#include "files/state/saved_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "files/presets/arp_lane_text.h"
#include "files/state/arp_records.h"
#include "files/state/audio_records.h"
#include "files/state/modulation_records.h"
#include "files/state/packed_state.h"
#include "files/state/sampler_library_path.h"
#include "files/state/state_trailer.h"
#include "model/params/param_info.h"
#include "model/wavetable/mip_levels.h"

namespace {

// The default of each parameter, indexed by its ParamId; the tests change single values and leave
// the rest.
std::vector<double> Defaults() {
  const auto state = std::make_unique<SavedState>();
  return {state->params.begin(), state->params.end()};
}

/// The bytes that each version added to a chunk with one route and nothing else, or took from it.
constexpr std::pair<std::string_view, int> kGrowthAfterRoutes[] = {
    {"WB", 24},   {"WC", 48 - 24}, {"WD", 20},       {"WE", 20},    {"WF", 24 + 2048}, {"WG", 4096}, {"WI", 576},
    {"WJ", 3528}, {"WK", 192},     {"WL", 8},        {"WM", 5},     {"WN", 7},         {"WO", 8192}, {"WP", 4 - 8192},
    {"WQ", 12},   {"WR", 4 * 228}, {"WS", 72},       {"WT", -6144}, {"WU", 12},        {"WV", 4},    {"WW", 356},
    {"WX", 356},  {"WY", 8},       {"WZ", 288 + 12}, {"X0", 4},     {"X1", 4 * 228},   {"X2", 3},    {"X3", 2},
    {"X4", 2},    {"X5", 5},       {"X6", 4},        {"X7", 1},     {"X8", 12},        {"X9", 6},    {"XA", 6},
    {"XB", 15},   {"XC", 1},       {"XD", 1},        {"XI", 4},     {"XJ", 1},         {"XK", 3},    {"XM", 8},
    {"XP", 12},   {"XQ", 4}};

/// Without `footer` the values are found only by a reader that has come to exactly the right place.
Bytes Chunk(std::string_view version, const std::vector<double>& values, std::string_view footer = "", int slack = 0) {
  ByteWriter out;
  // The version is stored with its letters swapped: "XR" begins the chunk as "RXVK".
  out.WriteText(std::string{version[1], version[0], 'V', 'K'});
  // Versions are compared as text, which works because digits come before capitals in ASCII: "X9"
  // is less than "XA".
  const int slots = version >= "X1" ? 11 : 7;
  out.WriteBytes(Bytes(slots * 2048 + (version >= "WH" ? slots * 4 + 15 : 0)));
  if (version >= "W8") out.WriteBytes(Bytes(1105 + 8 * (version >= "XN" ? 1201 : 128)));
  if (version >= "W9") {
    // One route: a four-byte count of 1, three bytes and then the amount. The 7.5 is too much on
    // purpose, and the reader holds it to 4.
    out.WriteBytes(Bytes{1, 0, 0, 0, 1, 1, 0});
    out.Write<float>(7.5f);
  }
  // Adds up what each version up to this one brought. For "WD" that is 24 + 24 + 20 = 68 bytes;
  // negative entries stand for blocks that were dropped again.
  for (const auto& [since, bytes] : kGrowthAfterRoutes) slack += version >= since ? bytes : 0;
  out.WriteBytes(Bytes(slack));
  out.WriteText(footer);
  // With a footer its tag is followed by the number of values; without one the values follow at
  // once.
  if (!footer.empty()) out.Write<std::uint32_t>(values.size());
  out.WriteArray<double>(values);
  return out.Take();
}

TEST(SavedState, ReadsTheLayoutOfEveryVersion) {
  std::vector<double> values = Defaults();
  // A value other than the default, so a reader that is off by even one place does not find it
  // here.
  values[kSampRoot] = 71;
  int known = 0;
  for (const char high : {'V', 'W', 'X'}) {
    // The loop also passes the punctuation between '9' and 'A', which names no version and is
    // skipped like other unknown ones.
    for (char low = '0'; low <= 'Z'; ++low) {
      const std::string version{high, low};
      const auto state = ReadSavedState(Chunk(version, values));
      if (!state) continue;
      ++known;
      EXPECT_EQ((*state)->params[kSampRoot], 71) << version;
      ASSERT_EQ((*state)->matrix.routes.size(), version >= "W9" ? 1u : 0u) << version;
      for (const ModRoute& route : (*state)->matrix.routes) EXPECT_EQ(route.amount, 4) << version;
    }
  }
  // Without this count a reader that refused everything would pass, as refused versions are
  // skipped above.
  EXPECT_EQ(known, 57);
}

TEST(SavedState, ANewSoundHasTheNewestLayoutAndNoTrailer) {
  const Bytes chunk = WriteSavedState(*std::make_unique<SavedState>());
  // The differences from the built chunk: a new sound has no route, writes two points of eight
  // bytes for each of 16 remap curves, and carries its four-letter name and an empty metadata
  // block.
  constexpr int kRoute = 20, kRemapPoints = 16 * 2 * 8, kName = 4, kEmptyMeta = 8;
  EXPECT_EQ(chunk.size(), Chunk("XR", Defaults(), "PRT3").size() - kRoute + kRemapPoints + kName + kEmptyMeta);
  EXPECT_TRUE(AsText(chunk).starts_with("RXVK"));
  // Tag and count take eight bytes and the 1532 values eight each. That reaches exactly to the
  // end, so no trailer follows.
  EXPECT_EQ(AsText(chunk).rfind("PRT3"), chunk.size() - 8 - 8 * 1532);
}

TEST(SavedState, WhatARouteHoldsOutOfRangeReadsAsNone) {
  // Remap 15 is the last of the 16 curves, so this route has to come back unchanged, while 16 in
  // the damaged one is just too much.
  const ModRoute sound = {.source = ModSourceId::Arp2Mod4,
                          .destination = ModDestId::ArpXMorph,
                          .remap = 15,
                          .depthSource = ModSourceId::ModWheel,
                          .depthAmount = -0.5f};
  const ModRoute damaged = {.source = ModSourceId{70},
                            .destination = ModDestId{789},
                            .remap = 16,
                            .depthSource = ModSourceId{200},
                            .depthAmount = 0.5f};
  ByteWriter out;
  stored::WriteRoutes(out, {damaged, sound});
  const Bytes bytes = out.Take();
  ByteReader in(bytes);
  // The damaged route becomes an empty one but keeps its place, so the route behind it stays at
  // index 1.
  EXPECT_EQ(stored::ReadRoutes(in, stored::RouteLayout::Switch), (std::vector<ModRoute>{{}, sound}));
}

TEST(SavedState, OlderParametersGetTheMeaningOfToday) {
  // Each row saves some values under a version and names what one parameter must read as. Rows
  // that differ only in version mark where a conversion ends: kO2SpecMorph 3 reads as 0 in "XD"
  // and stays 3 from "XE" on, and kMaxVoices 2 reads as 16 in "XQ" but as 2 in "XR". The mix of
  // 0.3 becomes 1 or 0 depending on the oscillator's source. A value that is not finite falls back
  // to its default.
  const struct {
    const char *version, *footer;
    std::vector<std::pair<ParamId, double>> saved;
    ParamId id;
    double expected;
  } cases[] = {
      {"XR", "PRT3", {{kArp2Play, 1}}, kArp2Play, 0},
      {"XD", "PRT2", {{kO2SpecMorph, 3}}, kO2SpecMorph, 0},
      {"XE", "PRT2", {{kO2SpecMorph, 3}}, kO2SpecMorph, 3},
      {"XN", "PRT2", {{kSpecMorph, 9}, {kOsc1SpecMorphAmt, 0}}, kOsc1SpecMorphAmt, 0.5},
      {"XO", "PRT2", {{kSpecMorph, 9}, {kOsc1SpecMorphAmt, 0}}, kOsc1SpecMorphAmt, 0},
      {"XQ", "PRTF", {{kOsc2Source, 2}, {kOsc2GranularMix, 0.3}}, kOsc2GranularMix, 1},
      {"XQ", "PRTF", {{kOsc2Source, 1}, {kOsc2GranularMix, 0.3}}, kOsc2GranularMix, 0},
      {"XK", "PRT2", {{kTeslaDist, 0}, {kDistMix, 1}}, kDistMix, 0},
      {"XL", "PRT2", {{kTeslaDist, 0}, {kDistMix, 1}}, kDistMix, 1},
      {"XQ", "PRT2", {{kMaxVoices, 2}}, kMaxVoices, 16},
      {"XR", "PRT3", {{kMaxVoices, 2}}, kMaxVoices, 2},
      {"XR", "PRT3", {{kSampRoot, INFINITY}}, kSampRoot, Defaults()[kSampRoot]},
  };
  for (const auto& c : cases) {
    std::vector<double> values = Defaults();
    for (const auto& [id, value] : c.saved) values[id] = value;
    const auto state = ReadSavedState(Chunk(c.version, values, c.footer));
    ASSERT_TRUE(state) << c.version;
    EXPECT_EQ((*state)->params[c.id], c.expected) << c.version << " " << c.id;
  }
}

TEST(SavedState, ChecksTheFooter) {
  std::vector<double> values = Defaults();
  // The footer is still found 16 bytes behind its expected place, but not 17.
  EXPECT_TRUE(ReadSavedState(Chunk("XR", values, "PRT3", 16)));
  EXPECT_FALSE(ReadSavedState(Chunk("XR", values, "PRT3", 17)));
  // Thirty values that are no numbers are put up with; the 1e9 below is the one too many that
  // refuses the chunk.
  std::fill_n(values.begin(), 30, NAN);
  EXPECT_TRUE(ReadSavedState(Chunk("XR", values, "PRT3")));
  values[30] = 1e9;
  EXPECT_FALSE(ReadSavedState(Chunk("XR", values, "PRT3")));
  // Within a hundredth of its range past an end, a value is still a parameter's, and is held to its range.
  for (int index = 0; index < 100; ++index) {
    const ParamInfo& info = GetParamInfo(static_cast<ParamId>(index));
    // Half a hundredth of the range past the end: a parameter from 0 to 1 is stored as 1.005 and
    // must read as 1. The loop also replaces the bad values set above.
    values[index] = info.max + 0.005 * (info.max - info.min);
  }
  const auto state = ReadSavedState(Chunk("XR", values, "PRT3"));
  ASSERT_TRUE(state);
  for (int index = 0; index < 100; ++index)
    EXPECT_EQ((*state)->params[index], GetParamInfo(static_cast<ParamId>(index)).max) << index;
}

TEST(SavedState, AnOldSoundThatStopsBeforeTheVoiceCountGetsThirtyTwoVoices) {
  std::vector<double> values = Defaults();
  // Leaves the values up to, but not including, kMaxVoices, so the count is absent rather than
  // small.
  values.resize(kMaxVoices);
  const auto state = ReadSavedState(Chunk("XQ", values, "PRT2"));
  ASSERT_TRUE(state);
  EXPECT_EQ((*state)->params[kMaxVoices], 32);
}

TEST(SavedState, ABlockThatClaimsTooMuchButGivesItsLengthIsSteppedOver) {
  // A marker put behind each block. Reading it back shows that the reader stopped exactly at the
  // block's end.
  constexpr std::uint32_t kNext = 0xC0FFEE;
  const struct {
    const char* name;
    Bytes bytes;
    void (*read)(ByteReader&);
  } cases[] = {
      {"routes",
       [] {
         ByteWriter out;
         out.Write<std::uint32_t>(5000);
         // Twenty bytes a route, as the Switch layout has them. All 5000 are really there, so the
         // reader can step over them.
         out.WriteBytes(Bytes(5000 * 20));
         return out.Take();
       }(),
       [](ByteReader& in) { EXPECT_TRUE(stored::ReadRoutes(in, stored::RouteLayout::Switch).empty()); }},
      {"oscillator table",
       [] {
         ByteWriter out;
         out.Write<std::uint8_t>(1);
         // The table is 300 frames of four-byte samples, after a byte that says there is one.
         out.Write<std::uint32_t>(300);
         out.WriteBytes(Bytes(300 * kWaveFrameSize * 4));
         return out.Take();
       }(),
       [](ByteReader& in) { EXPECT_TRUE(stored::ReadOscTable(in).empty()); }},
      {"shape nodes",
       [] {
         ByteWriter out;
         out.Write<std::uint8_t>(200);
         // Thirteen bytes a node: three floats and a byte for the segment type.
         out.WriteBytes(Bytes(200 * 13));
         return out.Take();
       }(),
       [](ByteReader& in) { EXPECT_TRUE(stored::ReadLfoShapeNodes(in).empty()); }},
      {"path",
       [] {
         ByteWriter out;
         out.Write<std::uint32_t>(5000);
         out.WriteBytes(Bytes(5000, 'a'));
         return out.Take();
       }(),
       [](ByteReader& in) { EXPECT_EQ(stored::ReadPath(in), ""); }},
      {"retired list",
       [] {
         ByteWriter out;
         // Two entries, each a byte, a length byte and then 16 bytes more than that length. They
         // differ in length, so a fixed step per entry would miss the marker.
         out.Write<std::uint16_t>(2);
         for (int length : {30, 2}) {
           out.Write<std::uint8_t>(0);
           out.Write<std::uint8_t>(length);
           out.WriteBytes(Bytes(length + 16));
         }
         return out.Take();
       }(),
       [](ByteReader& in) { stored::SkipRetiredList(in); }},
  };
  for (const auto& c : cases) {
    ByteWriter out;
    out.WriteBytes(c.bytes);
    out.Write<std::uint32_t>(kNext);
    const Bytes whole = out.Take();
    ByteReader in(whole);
    c.read(in);
    EXPECT_EQ(in.Read<std::uint32_t>(), kNext) << c.name;
    EXPECT_TRUE(in.Ok()) << c.name;
    // Cut inside the block, the reader cannot know where the rest would have been.
    ByteReader cut(ByteSpan(whole).first(c.bytes.size() - 1));
    c.read(cut);
    EXPECT_FALSE(cut.Ok()) << c.name;
  }
}

TEST(SavedState, AnOverlongRouteListLosesOnlyItsRoutes) {
  std::vector<double> values = Defaults();
  values[kSampRoot] = 71;
  Bytes chunk = Chunk("XR", values);
  // Adds up the parts that Chunk writes before the routes for "XR"; it has to change along with
  // them.
  constexpr std::size_t kRoutesAt = 4 + 11 * 2048 + 11 * 4 + 15 + 1105 + 8 * 1201, kRouteBytes = 20;
  constexpr std::uint32_t kClaimed = 5000;
  // Makes sure that the offset really points at the count of the single route before it is
  // overwritten.
  ASSERT_EQ(chunk[kRoutesAt], 1);
  std::memcpy(&chunk[kRoutesAt], &kClaimed, sizeof kClaimed);
  const std::size_t routesEnd = kRoutesAt + 4 + kRouteBytes;
  // Keeps the first route, adds 4999 more filled with 0xFF, and then puts the untouched rest of
  // the chunk behind them. The claimed 5000 routes are thus all present.
  Bytes damaged(chunk.begin(), chunk.begin() + routesEnd);
  damaged.resize(routesEnd + (kClaimed - 1) * kRouteBytes, 0xFF);
  damaged.insert(damaged.end(), chunk.begin() + routesEnd, chunk.end());
  const auto state = ReadSavedState(damaged);
  ASSERT_TRUE(state);
  EXPECT_TRUE((*state)->matrix.routes.empty());
  EXPECT_EQ((*state)->params[kSampRoot], 71);
  // Claiming more routes than the chunk holds leaves nothing to go by.
  EXPECT_FALSE(ReadSavedState(chunk));
}

/// Lengthens a text of a written chunk, found by its length field and its first bytes, to `length` bytes.
Bytes WithLongerText(Bytes chunk, const Bytes& field, std::size_t length, std::size_t lengthBytes) {
  // `field` is the length and the text just as they were written; searching for both together
  // avoids a chance match on the text alone.
  const auto at = std::ranges::search(chunk, field).begin();
  EXPECT_NE(at, chunk.end());
  const std::size_t textAt = (at - chunk.begin()) + lengthBytes, written = field.size() - lengthBytes;
  // Copies the low bytes of the length, which come first on a little-endian machine.
  std::memcpy(&chunk[textAt - lengthBytes], &length, lengthBytes);
  // The added letters go behind the old text: from 256 to 300 bytes that is 44 of them.
  chunk.insert(chunk.begin() + textAt + written, length - written, 'x');
  return chunk;
}

TEST(SavedState, ANameLongerThanAnyWrittenIsSteppedOver) {
  const auto sound = std::make_unique<SavedState>();
  // Names of one repeated letter are easy to find in the chunk, and both of these lengths are
  // still written in full.
  sound->details.presetName = std::string(256, 'p');
  sound->details.tableNames[2] = std::string(31, 't');
  sound->oscs[0].waveKey = "Basic/Saw.wav";
  sound->oscs[2].tableHz = 440;
  const Bytes chunk = WriteSavedState(*sound);
  const auto field = [](std::size_t length, std::size_t lengthBytes, char letter) {
    Bytes bytes(lengthBytes + length, letter);
    std::memcpy(bytes.data(), &length, lengthBytes);
    return bytes;
  };
  const auto longName = ReadSavedState(WithLongerText(chunk, field(256, 2, 'p'), 300, 2));
  ASSERT_TRUE(longName);
  // The overlong name is given up for the default one, and the wave key, still right, shows that
  // the reader kept its place.
  EXPECT_EQ((*longName)->details.presetName, "Init");
  EXPECT_EQ((*longName)->oscs[0].waveKey, "Basic/Saw.wav");
  const auto longTableName = ReadSavedState(WithLongerText(chunk, field(31, 1, 't'), 40, 1));
  ASSERT_TRUE(longTableName);
  // A table name has no default and comes back empty.
  EXPECT_EQ((*longTableName)->details.tableNames[2], "");
  EXPECT_EQ((*longTableName)->oscs[2].tableHz, 440);
}

TEST(SavedState, AShortSampleWithoutChannelsHasNoAudioBehindIt) {
  std::vector<double> values = Defaults();
  values[kSampRoot] = 71;
  // Goes on from the routes' offset: four bytes of count, the 20 of the one route, and 19 values
  // of four bytes.
  constexpr std::size_t kShortSampleAt = 4 + 11 * 2048 + 11 * 4 + 15 + 1105 + 8 * 1201 + 4 + 20 + 19 * 4;
  constexpr std::size_t kSamplerSampleAt = kShortSampleAt + 20;
  const auto withFramesAt = [&](std::size_t sampleAt) {
    Bytes chunk = Chunk("XR", values);
    const std::uint32_t frames = 100;
    // The frame count is four bytes into the record. All else stays zero, the channels included,
    // so the record claims 100 frames of nothing.
    std::memcpy(&chunk[sampleAt + 4], &frames, sizeof frames);
    return chunk;
  };
  const auto state = ReadSavedState(withFramesAt(kShortSampleAt));
  ASSERT_TRUE(state);
  EXPECT_TRUE((*state)->details.shortSample.left.empty());
  EXPECT_EQ((*state)->params[kSampRoot], 71);
  // The sampler's sample gives no such reading: nothing says where its audio ends.
  EXPECT_FALSE(ReadSavedState(withFramesAt(kSamplerSampleAt)));
}

TEST(SavedState, AnEmptyDescriptionWhoseLengthCannotBeTrueLosesNothingElse) {
  const auto sound = std::make_unique<SavedState>();
  sound->params[kSampRoot] = 71;
  Bytes chunk = WriteSavedState(*sound);
  // The description is empty, so its length stands directly before the metadata's "KVMT" and can
  // be overwritten without moving a byte.
  const std::size_t lengthAt = AsText(chunk).rfind("KVMT") - sizeof(std::uint32_t);
  // The second length is so near the top of 32 bits that adding it to a position in 32 bits would
  // wrap around.
  for (const std::uint32_t length : {std::uint32_t{70000}, std::uint32_t{0xFFFFFFF0}}) {
    std::memcpy(&chunk[lengthAt], &length, sizeof length);
    const auto state = ReadSavedState(chunk);
    ASSERT_TRUE(state) << length;
    EXPECT_EQ((*state)->params[kSampRoot], 71) << length;
  }
}

TEST(SavedState, FindsTheTrailerBehindFewerOrMoreParameters) {
  const auto banks = std::make_unique<ArpBanks>();
  (*banks)[1].slots[0].pattern.EditStep(2, [](ArpStep& step) { step.pitch = -5; });
  // A sound has 1532 parameters, so one chunk has fewer and the other more. The trailer's place
  // follows from the count in the footer, not from today's number.
  for (const int count : {1500, 1600}) {
    std::vector<double> values = Defaults();
    values.resize(count);
    ByteWriter out;
    out.WriteBytes(Chunk("XR", values, "PRT3"));
    WriteStateTrailer(out, *banks);
    const auto state = ReadSavedState(out.View());
    ASSERT_TRUE(state);
    EXPECT_EQ((*state)->matrix.arps[1].slots[0].pattern.Step(2).pitch, -5);
    // Parameters that are missing get their defaults, and the surplus ones are passed over.
    EXPECT_TRUE(std::ranges::equal((*state)->params, Defaults()));
  }
}

TEST(StateTrailer, WritesOnlyTheChunksThatAreNeeded) {
  // Each row changes one thing in one step and names the only trailer chunk that should be written
  // for it. Step 32 is the first beyond the 32 that a compact pattern stores.
  const struct {
    int slot, index;
    ArpStep step;
    const char* tag;
    std::size_t payload;
  } cases[] = {{0, 0, {.pitch = 3}, "KVAS", 260},    {0, 0, {.chance = 3}, "KVAG", 516},
               {0, 0, {.chord = 3}, "KVAC", 260},    {4, 0, {.note = 3}, "KVAB", 4 + 2 * 7 + 2 + 128 * 11},
               {0, 0, {.mod = {0, 1}}, "KVAM", 520}, {0, 0, {.accent = true}, "KVAA", 260},
               {0, 0, {.octave = 3}, "KVAO", 135},   {0, 0, {.delay = 3}, "KVAD", 135},
               {0, 32, {.tie = true}, "KVA8", 2116}};
  for (const auto& c : cases) {
    const auto banks = std::make_unique<ArpBanks>(), read = std::make_unique<ArpBanks>();
    (*banks)[0].slots[c.slot].pattern.SetStep(c.index, c.step);
    ByteWriter out;
    WriteStateTrailer(out, *banks);
    EXPECT_EQ(AsText(out.View()).substr(8, 4), c.tag);
    // Sixteen bytes come before the payload, with the tag at 8 and the payload length at 12. The
    // exact size shows that no second chunk was written.
    EXPECT_EQ(out.Size(), 16 + c.payload) << c.tag;

    // A chunk that is a byte short changes nothing.
    out.Patch<std::uint32_t>(12, c.payload - 1);
    ReadStateTrailer(out.View(), *read);
    EXPECT_TRUE((*read)[0].slots[c.slot].pattern.IsDefault()) << c.tag;
    // With the true length back, the same bytes are accepted, so it was the length alone that was
    // refused.
    out.Patch<std::uint32_t>(12, c.payload);
    ReadStateTrailer(out.View(), *read);
    EXPECT_EQ((*read)[0].slots[c.slot].pattern.Step(c.index), c.step) << c.tag;
  }
}

TEST(SavedState, OscillatorSamplesBeyondTheBudgetAreLeftToTheirFiles) {
  const auto state = std::make_unique<SavedState>();
  // Each sample has 1,310,720 values. The second oscillator's still fits the budget and the
  // third's does not.
  for (SavedOscillator& osc : state->oscs) osc = {.sampleFiles = {"a.wav"}, .samples = {{std::vector<float>(5 << 18)}}};
  const auto read = ReadSavedState(WriteSavedState(*state));
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)->oscs[1].samples.size(), 1u);
  EXPECT_TRUE((*read)->oscs[2].samples.empty());
  // The file names survive, so the audio left out can still be loaded from them.
  EXPECT_EQ((*read)->oscs[2].sampleFiles, state->oscs[2].sampleFiles);
}

TEST(SavedState, AnOldEditorTableKeepsItsWaveInLongerFrames) {
  // Five whole cycles a frame, so the same formula runs on smoothly from one frame to the next.
  const auto wave = [](double phase) { return 0.2 + 0.5 * std::sin(2 * std::numbers::pi * 5 * phase); };
  ByteWriter out;
  out.Write<std::uint8_t>(1);
  // The old table has 256 frames of 512 samples; it comes back with 2048 samples a frame and the
  // same wave in each.
  for (int i = 0; i < 256 * 512; ++i) out.Write<float>(wave(i / 512.0));
  ByteReader in(out.View());
  const std::vector<float> table = stored::ReadEditorTable(in);
  ASSERT_EQ(table.size(), 256u * 2048);
  // 997 has no common factor with the frame length, so the roughly 526 samples checked fall on
  // changing places in their frames.
  for (std::size_t i = 0; i < table.size(); i += 997) ASSERT_NEAR(table[i], wave(i / 2048.0), 1e-4) << i;
}

TEST(SavedState, LibraryPathsUseTheLastCategoryFolder) {
  // The library's folder name occurs twice, in different case, each time with a category behind
  // it; the last one counts. The separators come out as backslashes.
  EXPECT_EQ(MakeSamplerLibraryPath("D:/sampler library/winds/Sampler Library/Keys/P.sfz"),
            "<SamplerLibrary>\\Keys\\P.sfz");
  // "Mine" is no category, so the path is left as it is.
  EXPECT_EQ(MakeSamplerLibraryPath("/Sampler Library/Mine/P.sfz"), "/Sampler Library/Mine/P.sfz");
}

TEST(PresetMeta, KeepsToItsLimits) {
  // The last letter takes two bytes in UTF-8, which makes 4097. A cut after 4096 would leave half
  // of it, so it is dropped whole and 4095 remain.
  PresetMeta meta{.desc = std::string(4095, 'x') + "é", .further = {{std::string(40, 'k'), "dropped"}}};
  meta.further.resize(71, {"key", "value"});
  Bytes block = WritePresetMeta(meta);
  const auto read = ReadPresetMeta(block);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->desc.size(), 4095u);
  // Of the 70 short pairs 63 come back, and the one with the key of 40 letters is not among them.
  EXPECT_EQ(read->further, decltype(meta.further)(63, {"key", "value"}));
  // One byte too many behind the metadata refuses the whole block.
  block.push_back(0);
  EXPECT_FALSE(ReadPresetMeta(block));
}

TEST(PackedState, InflatesOnlyToTheLengthItClaims) {
  const Bytes chunk = WriteSavedState(*std::make_unique<SavedState>());
  const Bytes block = PackState(chunk).value();
  EXPECT_TRUE(UnpackState(block) == chunk);
  // All three bytes belong to the claimed length, so the claim goes from slightly wrong to
  // enormous, and each must fail.
  for (const int lengthByte : {4, 7, 11}) {
    Bytes wrong = block;
    ++wrong[lengthByte];
    EXPECT_FALSE(UnpackState(wrong));
  }
}

TEST(ArpLaneText, ReadsLooselyAndWritesEveryStep) {
  // What is read is held to the lane's range: a gate of 5 becomes 10, a velocity of 9 becomes 1
  // and a transpose of -99 becomes -24. A chord of 25 becomes 0 instead of the highest one. "3x"
  // counts as 3 and "true" as 0, and steps that the text does not reach keep their defaults.
  const struct {
    ArpTextLane lane;
    const char *text, *written;
  } cases[] = {{ArpTextLane::Gate, "5,,40", "\t10,10,40,100,"},
               {ArpTextLane::On, "1,true,1", "\t1,0,1,1,"},
               {ArpTextLane::Velocity, "0.3333333,1e-7,9", "\t0.333333,1e-07,1,"},
               {ArpTextLane::Transpose, "-99,3x", "\t-24,3,0,"},
               {ArpTextLane::Chord, "25,19", "\t0,19,0,"}};
  for (const auto& c : cases) {
    ArpPattern pattern;
    ReadArpLaneText(c.text, c.lane, pattern);
    const std::string text = WriteArpLaneText(pattern, c.lane);
    EXPECT_TRUE(text.starts_with(c.written)) << text;
    // 128 steps have 127 commas between them, however few the text gave.
    EXPECT_EQ(std::ranges::count(text, ','), 127);
  }
}

TEST(SavedState, ACopyHasBanksOfItsOwn) {
  const auto state = std::make_unique<SavedState>();
  state->matrix.arps[1].slots[3].pattern.SetStep(5, {.pitch = 7});
  const auto copy = std::make_unique<SavedState>(*state);
  // Changed after the copy was made: the copy must still hold 7, so the two share no bank.
  state->matrix.arps[1].slots[3].pattern.SetStep(5, {.pitch = -2});
  EXPECT_EQ(copy->matrix.arps[1].slots[3].pattern.Step(5).pitch, 7);

  *state = *copy;
  EXPECT_EQ(state->matrix.arps[1].slots[3].pattern.Step(5).pitch, 7);
  // The same after an assignment, this time changing the source and looking at the target.
  copy->matrix.arps[0].slots[0].pattern.SetLength(9);
  EXPECT_NE(state->matrix.arps[0].slots[0].pattern.Length(), 9);
  int banks = 0;
  // The counter is also the index of the bank expected next, so it reaches kNumArps only if the
  // const view gives the same banks in the same order.
  for (const ArpPatternBank& bank : std::as_const(*state).matrix.arps) banks += &bank == &state->matrix.arps[banks];
  EXPECT_EQ(banks, kNumArps);
}

TEST(SavedState, AWaveKeyTooLongForItsLengthIsLeftOut) {
  const auto state = std::make_unique<SavedState>();
  // With its folder the key is 65,541 bytes long, more than the 65,535 that a 16-bit length can
  // state. The second key shows that the rest is still read in step.
  state->oscs[0].waveKey = "Keys/" + std::string(0x10000, 'w');
  state->oscs[1].waveKey = "Keys/Glass.wav";
  const auto read = ReadSavedState(WriteSavedState(*state));
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)->oscs[0].waveKey, "");
  EXPECT_EQ((*read)->oscs[1].waveKey, "Keys/Glass.wav");
}

}  // namespace

TEST(SavedState, RecordsAreHeldToWhatTheyMayHold) {
  // Writes a record, reads it and requires that the reader used up exactly its bytes, even where
  // it corrected what they hold.
  const auto reading = [](auto write, auto read) {
    ByteWriter out;
    write(out);
    const Bytes bytes = out.Take();
    ByteReader in(bytes);
    read(in);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Position(), bytes.size());
  };
  // The number of steps is held to 1 to 32.
  for (const auto& [stored, steps] : {std::pair{0, 1}, {40, 32}, {-3, 1}}) {
    reading(
        [&](ByteWriter& out) {
          out.Write<std::int32_t>(stored);
          out.WriteBytes(Bytes(32 * 4 + 64));
          out.WriteBytes(Bytes(32, 9));
        },
        [&](ByteReader& in) {
          const kvnode::StepSeq seq = stored::ReadStepSeqRecord(in);
          EXPECT_EQ(seq.steps, steps);
          // Each ratchet is stored as 9 and held to 4.
          EXPECT_EQ(seq.ratchet[5], 4);
        });
  }
  reading(
      [](ByteWriter& out) {
        out.Write<std::uint8_t>(3);
        // The second node lies before the first, at 0.2, and is moved up to 0.5 so that the nodes
        // never run backwards.
        for (const float x : {0.5f, 0.2f, 0.8f}) {
          // A height of 2 is held to 1, and a bend that is no number becomes 0.
          out.WriteArray<float>(std::array{x, 2.f, NAN});
          // No segment type has the number 7, and it reads as Smooth.
          out.Write<std::uint8_t>(7);
        }
      },
      [](ByteReader& in) {
        const std::vector<kvlfo::Node> nodes = stored::ReadLfoShapeNodes(in);
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_EQ((std::array{nodes[0].x, nodes[1].x, nodes[2].x}), (std::array{0.5f, 0.5f, 0.8f}));
        EXPECT_EQ(nodes[1].y, 1);
        EXPECT_EQ(nodes[1].bend, 0);
        EXPECT_EQ(nodes[2].type, kvlfo::SegmentType::Smooth);
      });
  reading(
      [](ByteWriter& out) {
        out.Write<std::uint8_t>(2);
        // Two points out of order, (0.7, 0.2) and (0.1, 0.9). They are sorted by x, and then the
        // outer ones are moved to 0 and 1, so the curve runs from 0.9 to 0.2.
        out.WriteArray<float>(std::array{0.7f, 0.2f, 0.1f, 0.9f});
      },
      [](ByteReader& in) {
        const RemapCurves curves = stored::ReadRemapCurves(in, 1);
        EXPECT_EQ(std::vector(curves[0].Points().begin(), curves[0].Points().end()),
                  (std::vector<CurvePoint>{{0, 0.9f}, {1, 0.2f}}));
      });
  for (const auto& [stored, length] : {std::pair{0, 1}, {500, 128}}) {
    reading(
        [&](ByteWriter& out) {
          out.Write<std::int32_t>(stored);
          // The record holds 32 steps of 11 bytes whatever length it states; the length itself may
          // go up to 128.
          out.WriteBytes(Bytes(32 * 11));
        },
        [&](ByteReader& in) {
          ArpPattern pattern;
          stored::ReadCompactPattern(in, pattern);
          EXPECT_EQ(pattern.Length(), length);
        });
  }
}
