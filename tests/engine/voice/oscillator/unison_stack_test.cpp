#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/settings/osc_settings.h"
#include "engine/voice/oscillator/oscillator_rates.h"
#include "engine/voice/oscillator/unison_layout.h"
#include "engine/voice/oscillator/unison_stack.h"
#include "support/measure.h"

namespace kvnode {
namespace {

OscLaneSettings TrueStereoCopies(int count) {
  OscLaneSettings settings;
  settings.unison.shape.count = count;
  settings.trueStereo = true;
  return settings;
}

/// Hard sync in true stereo puts each copy's right phase at a place drawn from the note and the copy.
void ExpectRestartsOf(const UnisonStack& stack, const StackIdentity& note, int copies, const char* step) {
  ASSERT_EQ(stack.Plan().count, copies) << step;
  for (int copy = 0; copy < copies; ++copy)
    EXPECT_EQ(stack.Plan().copies[copy].rightRestart, ToFixedPhase(UnisonPhaseHash(note, copy))) << step << copy;
}

TEST(UnisonStack, EveryCopyInThePlanRestartsWhereTheNoteThatPlaysPutsIt) {
  OscillatorRates rates;
  rates.Prepare(test::kRate);
  const CustomUnisonTable drawn{};
  const StackIdentity first{.lane = 2, .oscillator = 1, .note = 60, .noteSerial = 7};
  const StackIdentity second{.lane = 2, .oscillator = 1, .note = 67, .noteSerial = 8};
  UnisonPatternMemo patterns;
  UnisonStack stack;

  stack.StartNote(first, TrueStereoCopies(3), drawn, patterns, true);
  ExpectRestartsOf(stack, first, 3, "fresh note");
  // A note that takes over the sounding stack, and copies that join it under that note.
  stack.StartNote(second, TrueStereoCopies(3), drawn, patterns, false);
  ExpectRestartsOf(stack, second, 3, "taken over");
  stack.Update(TrueStereoCopies(7), drawn, patterns, rates);
  ExpectRestartsOf(stack, second, 7, "joined");
  // A fresh note in a stack that had more copies, which then grows again.
  stack.StartNote(first, TrueStereoCopies(2), drawn, patterns, true);
  ExpectRestartsOf(stack, first, 2, "fewer");
  stack.Update(TrueStereoCopies(5), drawn, patterns, rates);
  ExpectRestartsOf(stack, first, 5, "grown");
}

/// The stacks of one oscillator share the patterns they have computed. A stack that starts on another shape than the
/// stack before it, or moves to one under its note, lays its copies out as a stack with patterns of its own does.
TEST(UnisonStack, StacksThatSharePatternsLayOutEveryShapeAsAloneTheyWould) {
  OscillatorRates rates;
  rates.Prepare(test::kRate);
  const CustomUnisonTable drawn{};
  OscLaneSettings before = TrueStereoCopies(5);
  before.unison.detuneCents = 40;
  before.unison.panSpread = 0.8f;
  before.unison.shape.blend = 0.0f;
  const struct {
    const char* change;
    void (*apply)(UnisonShape&);
  } cases[] = {
      {"mode", [](UnisonShape& s) { s.mode = DetuneMode::Fibonacci; }},
      {"count", [](UnisonShape& s) { s.count = 7; }},
      {"power", [](UnisonShape& s) { s.power = 2.5f; }},
      {"alternate pan", [](UnisonShape& s) { s.alternatePan = true; }},
      {"blend", [](UnisonShape& s) { s.blend = 0.3f; }},
      {"blend's sign", [](UnisonShape& s) { s.blend = -0.0f; }},
  };
  const auto expectAlike = [](const UnisonStack& shared, const UnisonStack& alone, const std::string& step) {
    ASSERT_EQ(shared.Plan().count, alone.Plan().count) << step;
    for (int copy = 0; copy < alone.Plan().count; ++copy) {
      const UnisonStack::CopyState &a = shared.State(copy), &b = alone.State(copy);
      for (const auto& [x, y] : {std::pair{a.ratio, b.ratio}, {a.leftGain, b.leftGain}, {a.rightGain, b.rightGain}})
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y)) << step << ", copy " << copy;
    }
  };
  for (const auto& c : cases) {
    OscLaneSettings after = before;
    c.apply(after.unison.shape);
    const StackIdentity first{.lane = 0, .oscillator = 1, .note = 60, .noteSerial = 1};
    const StackIdentity second{.lane = 1, .oscillator = 1, .note = 64, .noteSerial = 2};
    UnisonPatternMemo shared, firstOwn, secondOwn;
    UnisonStack sharing, sharingToo, alone, aloneToo;
    sharing.StartNote(first, before, drawn, shared, true);
    alone.StartNote(first, before, drawn, firstOwn, true);
    sharingToo.StartNote(second, after, drawn, shared, true);
    aloneToo.StartNote(second, after, drawn, secondOwn, true);
    expectAlike(sharingToo, aloneToo, std::string(c.change) + ", at the start");

    // Under their notes, the first stack follows the change and the second goes back to the first shape.
    for (auto [stack, patterns, settings] : {std::tuple{&sharing, &shared, &after},
                                             {&alone, &firstOwn, &after},
                                             {&sharingToo, &shared, &before},
                                             {&aloneToo, &secondOwn, &before}}) {
      stack->Update(*settings, drawn, *patterns, rates);
      stack->BeginChunk(*settings, rates, 64);
    }
    expectAlike(sharing, alone, std::string(c.change) + ", under the first note");
    expectAlike(sharingToo, aloneToo, std::string(c.change) + ", under the second note");
  }
}

/// A stack that grows under its note keeps its running copies where they are, and starts the new ones from the first
/// copy's phase, fanned; one that shrinks fades the copies that leave rather than cutting them.
TEST(UnisonStack, CopiesJoinAtTheFirstCopysPhaseAndLeaveByFading) {
  OscillatorRates rates;
  rates.Prepare(test::kRate);
  const CustomUnisonTable drawn{};
  UnisonPatternMemo patterns;
  OscLaneSettings settings;
  settings.increment = 0.01f;
  settings.stackPhase = 0.5f;
  settings.unison.shape.count = 4;
  UnisonStack stack;
  const auto chunk = [&] {
    stack.BeginChunk(settings, rates, 64);
    stack.ClearMixes();
    stack.AdvancePhases(64);
  };
  stack.StartNote({.lane = 0, .oscillator = 0, .note = 60, .noteSerial = 1}, settings, drawn, patterns, true);
  stack.SetStartPhases({StartPhases::Mode::Retrigger, 0.3f, 0}, settings);
  for (int i = 0; i < 10; ++i) chunk();
  std::array<FixedPhase, 4> running;
  for (int copy = 0; copy < 4; ++copy) running[copy] = stack.Plan().copies[copy].phase;

  settings.unison.shape.count = 6;
  stack.Update(settings, drawn, patterns, rates);
  ASSERT_EQ(stack.Plan().count, 6);
  for (int copy = 0; copy < 4; ++copy) EXPECT_EQ(stack.Plan().copies[copy].phase, running[copy]) << copy;
  for (int copy = 4; copy < 6; ++copy) {
    const FixedPhase fanned = running[0] + ToFixedPhase(UnisonPhaseFan(0.5f, copy, 6));
    EXPECT_EQ(stack.Plan().copies[copy].phase, fanned) << copy;
  }
  for (int i = 0; i < 100; ++i) chunk();
  const float joined = stack.Plan().copies[5].leftGain.to;
  ASSERT_GT(joined, 0);

  settings.unison.shape.count = 4;
  stack.Update(settings, drawn, patterns, rates);
  chunk();
  EXPECT_EQ(stack.Plan().count, 6);
  EXPECT_GT(stack.Plan().copies[5].leftGain.to, 0.5f * joined);
  EXPECT_LT(stack.Plan().copies[5].leftGain.to, joined);
  for (int i = 0; i < 100; ++i) chunk();
  EXPECT_EQ(stack.Plan().count, 4);
}

/// Eight stacks of one copy each, whose lanes differ in every input of a silent chunk's step: pitch and drift (some
/// of them up to and past half a cycle a sample), phase, the fade-in of the copy, and a stack that is starting.
struct SilentLanes {
  OscillatorRates rates;
  CustomUnisonTable drawn{};
  UnisonPatternMemo patterns;
  std::array<OscLaneSettings, kGroupLanes> settings;
  std::array<UnisonStack, kGroupLanes> stacks;

  explicit SilentLanes(int seed) {
    rates.Prepare(test::kRate);
    for (int lane = 0; lane < kGroupLanes; ++lane) {
      OscLaneSettings& lane_settings = settings[lane];
      lane_settings.unison.shape.count = 1;
      lane_settings.increment = 0.004f * static_cast<float>(1 + lane * lane * (seed + 1)) + 0.001f * seed;
      lane_settings.pitchRatio = lane == 7 ? 140 : 1 + 0.01f * static_cast<float>(lane);
      lane_settings.driftCents = lane == 3 ? 0 : 7.5f * static_cast<float>(lane + seed);
      const StackIdentity note{.lane = lane, .oscillator = 1, .note = 40 + 5 * lane, .noteSerial = 11u + seed};
      stacks[lane].StartNote(note, lane_settings, drawn, patterns, true);
      stacks[lane].SetStartPhases({StartPhases::Mode::Retrigger, 0.1f * static_cast<float>(lane), 1}, lane_settings);
      // The last lane is left starting; the others take chunks, the sixth one chunk fewer than the rest.
      for (int chunk = 0; chunk < (lane == 7 ? 0 : 3 + seed - (lane == 5)); ++chunk) {
        stacks[lane].BeginChunk(lane_settings, rates, 64);
        stacks[lane].ClearMixes();
        stacks[lane].AdvancePhases(64);
      }
    }
  }
};

/// Eight silent lanes in memory that was zero before they were built.
class ZeroedLanes {
 public:
  explicit ZeroedLanes(int seed)
      : memory_(std::make_unique<Memory>()), lanes(*new (memory_->bytes.data()) SilentLanes(seed)) {}
  ~ZeroedLanes() { lanes.~SilentLanes(); }
  ZeroedLanes(const ZeroedLanes&) = delete;
  ZeroedLanes& operator=(const ZeroedLanes&) = delete;

 private:
  struct Memory {
    alignas(SilentLanes) std::array<std::byte, sizeof(SilentLanes)> bytes{};
  };
  std::unique_ptr<Memory> memory_;

 public:
  SilentLanes& lanes;
};

// A silent chunk of eight stacks is stepped side by side; it must come to the bits that each stack's own step gives.
TEST(UnisonStack, EightSilentStacksStepTogetherAsEachAlone) {
  for (int seed = 0; seed < 6; ++seed) {
    for (const int frames : {64, 17, 1}) {
      // The stacks are compared byte for byte, padding and all, so both are built in zeroed memory.
      ZeroedLanes aloneMemory(seed), togetherMemory(seed);
      SilentLanes &alone = aloneMemory.lanes, &together = togetherMemory.lanes;
      std::array<UnisonStack*, kGroupLanes> stacks{};
      std::array<const OscLaneSettings*, kGroupLanes> settings{};
      for (int lane = 0; lane < kGroupLanes; ++lane) {
        if (lane == 2) continue;  // A lane left alone.
        stacks[lane] = &together.stacks[lane];
        settings[lane] = &together.settings[lane];
      }
      for (int chunk = 0; chunk < 40; ++chunk) {
        UnisonStack::AdvanceSilent(stacks, settings, together.rates, frames);
        for (int lane = 0; lane < kGroupLanes; ++lane) {
          if (lane != 2) alone.stacks[lane].AdvanceSilent(alone.settings[lane], alone.rates, frames);
        }
      }
      for (int lane = 0; lane < kGroupLanes; ++lane) {
        EXPECT_EQ(std::memcmp(&alone.stacks[lane], &together.stacks[lane], sizeof(UnisonStack)), 0)
            << "seed " << seed << ", " << frames << " frames, lane " << lane;
      }
    }
  }
}

// Chunks passed by may be stepped in one call: the drift and the phases run on from chunk to chunk, and the stacks
// must come to the bits that each stack's own steps give, one chunk at a time, with the starting lane among them.
TEST(UnisonStack, SilentChunksSteppedInOneCallComeToEachChunkInTurn) {
  for (int seed = 0; seed < 4; ++seed) {
    for (const int chunks : {1, 2, 7, 64}) {
      ZeroedLanes aloneMemory(seed), togetherMemory(seed);
      SilentLanes &alone = aloneMemory.lanes, &together = togetherMemory.lanes;
      std::array<UnisonStack*, kGroupLanes> stacks{};
      std::array<const OscLaneSettings*, kGroupLanes> settings{};
      for (int lane = 0; lane < kGroupLanes; ++lane) {
        stacks[lane] = &together.stacks[lane];
        settings[lane] = &together.settings[lane];
      }
      UnisonStack::AdvanceSilent(stacks, settings, together.rates, 64, chunks);
      for (int chunk = 0; chunk < chunks; ++chunk) {
        for (int lane = 0; lane < kGroupLanes; ++lane)
          alone.stacks[lane].AdvanceSilent(alone.settings[lane], alone.rates, 64);
      }
      for (int lane = 0; lane < kGroupLanes; ++lane) {
        EXPECT_EQ(std::memcmp(&alone.stacks[lane], &together.stacks[lane], sizeof(UnisonStack)), 0)
            << "seed " << seed << ", " << chunks << " chunks, lane " << lane;
      }
    }
  }
}

}  // namespace
}  // namespace kvnode
