/*
 * Checks the arpeggiator's pulse patterns, its step storage, the bank of pattern slots and the
 * choice of the played chord. Pattern tests change a step and read it back, mostly against a whole
 * expected step, so an unwanted change in another field fails too. The slot test is one long
 * sequence in which later expectations build on earlier moves.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <tuple>

#include "model/arp/arp_track.h"
#include "model/arp/euclid_pattern.h"
#include "model/chords.h"
#include "model/params/param_values.h"

namespace {

TEST(EuclidPattern, SpreadsItsPulsesEvenly) {
  // A positive rotation moves the pattern to the left: "x..x..x." turned by 1 is "..x..x.x". More
  // pulses than steps fill every step, as 9 in 4 do.
  const struct {
    int steps, pulses, rotation;
    std::string expected;
  } cases[] = {{8, 3, 0, "x..x..x."}, {8, 3, 1, "..x..x.x"}, {8, 3, -1, ".x..x..x"},     {8, 5, 0, "x.xx.xx."},
               {4, 0, 0, "...."},     {4, 9, 0, "xxxx"},     {13, 5, 0, "x..x.x..x.x.."}};
  for (const auto& c : cases) {
    std::string drawn;
    for (int i = 0; i < c.steps; ++i) drawn += EuclidPattern(c.steps, c.pulses, c.rotation)[i] ? 'x' : '.';
    EXPECT_EQ(drawn, c.expected);
  }
}

TEST(ArpPattern, ANewPatternClimbsThroughTheFirstEightNotesTwiceAtFullStrength) {
  const ArpPattern pattern;
  EXPECT_EQ(pattern.Length(), 16);
  // The loop goes beyond the length of 16, because steps outside the played part hold defaults as
  // well.
  for (int i = 0; i < ArpPattern::kMaxSteps; ++i) {
    const ArpStep step = pattern.Step(i);
    EXPECT_EQ(std::tuple(step.on, step.note, step.level, step.tie, step.ratchet, step.pitch, step.gate, step.chance,
                         step.octave, step.delay, step.accent),
              std::tuple(true, i % 8, 1.0f, false, 1, 0, 100, 100, 0, 0, false))
        << i;
    EXPECT_EQ(step.mod, decltype(step.mod){}) << i;
  }
}

TEST(ArpPattern, TransposingMovesFixedNotesOrThePitchLaneWithinTheirRanges) {
  ArpPattern pattern;
  const uint32_t digest = pattern.Digest();
  // Step 127 lies beyond the default length of 16, but still counts for the digest and for
  // IsDefault.
  pattern.SetStep(127, {.note = 11, .octave = 4});
  EXPECT_NE(pattern.Digest(), digest);
  EXPECT_FALSE(pattern.IsDefault());
  pattern.Transpose(1, true);
  // The step is already at the top, so it stays whole; wrapping the note to 0 without a higher
  // octave would drop it by eleven semitones.
  EXPECT_EQ(pattern.Step(127), (ArpStep{.note = 11, .octave = 4}));
  pattern.Transpose(-2, true);
  // Step 0 went from note 0 to 1 and then down by 2, which borrows from the octave: -1 becomes
  // note 11 of octave -1.
  EXPECT_EQ(pattern.Step(0), (ArpStep{.note = 11, .octave = -1}));
  pattern.Transpose(30, false);
  // With false the pitch lane moves instead of the note: 0 + 30 stops at 24.
  EXPECT_EQ(pattern.Step(0).pitch, 24);
}

TEST(ArpPattern, KeepsEveryFieldOfAStepAtTheEndsOfItsRangeAndLimitsWhatIsOutside) {
  const ArpStep lowest{.on = false,
                       .note = 0,
                       .level = 0,
                       .tie = true,
                       .ratchet = 1,
                       .pitch = -kMaxArpStepPitch,
                       .gate = kMinArpStepGate,
                       .chance = 0,
                       .chord = 0,
                       .mod = {0, 0.25f, 0.5f, 1},
                       .accent = true,
                       .octave = -kMaxArpStepOctave,
                       .delay = -kMaxArpStepDelayMs};
  const ArpStep highest{.note = kMaxArpStepNote,
                        .level = 0.123456789f,
                        .ratchet = kMaxArpRatchet,
                        .pitch = kMaxArpStepPitch,
                        .gate = kMaxArpStepGate,
                        .chance = 100,
                        .chord = static_cast<int>(kArpStepChordNames.size()) - 1,
                        .mod = {1, 1e-30f, 0.75f, 0.999f},
                        .octave = kMaxArpStepOctave,
                        .delay = kMaxArpStepDelayMs};
  // The NaN matters most here: it is unequal to itself, so under plain float comparison the check
  // below can hold only if limiting turns it into a number.
  const ArpStep outside{.note = 99,
                        .level = -3,
                        .ratchet = 0,
                        .pitch = -1000,
                        .gate = 255,
                        .chance = 101,
                        .chord = 20,
                        .mod = {2, -1, std::numeric_limits<float>::quiet_NaN(), 0},
                        .octave = 9,
                        .delay = -51};
  for (const ArpStep& step : {lowest, highest, outside, ArpStep{}}) {
    ArpPattern pattern;
    pattern.SetStep(5, step);
    EXPECT_EQ(pattern.Step(5), step.Limited());
    // The neighbour must keep its default, so writing one step cannot spill into the next.
    EXPECT_EQ(pattern.Step(4), ArpPattern::DefaultStep(4));
    const ArpPattern copy = pattern;
    EXPECT_EQ(copy, pattern);
    EXPECT_EQ(copy.Digest(), pattern.Digest());
  }
  // A zero of either sign is the same value.
  ArpPattern negative, positive;
  // The two zeros compare equal as floats but differ in their bits, so a bytewise comparison would
  // tell them apart.
  negative.SetStep(0, {.level = -0.0f});
  positive.SetStep(0, {.level = 0.0f});
  EXPECT_EQ(negative, positive);
}

TEST(ArpTrack, EverythingThatNamesASlotFollowsItsMove) {
  const auto track = std::make_unique<ArpTrack>();
  ArpPatternBank& bank = track->bank;
  bank.slots[3].pattern.SetLength(5);
  bank.SetMuteMask(1 << 3);
  bank.chain.Assign(std::array{0, 3, 99});
  bank.songs[7].Assign(std::array{2, 4});
  bank.soloPattern = 1;
  // Slot 3 goes to the front and slots 0 to 2 move up by one. The chain 0, 3 therefore becomes 1,
  // 0, and its 99, which names no slot, is gone. Slot 4 lies outside the move and keeps its
  // number.
  track->MoveArpPattern(3, 0);
  EXPECT_EQ(bank.slots[0].pattern.Length(), 5);
  EXPECT_EQ(bank.MuteMask(), 1u);
  EXPECT_EQ(bank.chain.Entries(), (std::vector{1, 0}));
  EXPECT_EQ(bank.songs[7].Entries(), (std::vector{3, 4}));
  EXPECT_EQ(bank.soloPattern, 2);
  // The move to the end runs the other way: slot 0 becomes 15 and the slots between move down, so
  // the chain 1, 0 becomes 0, 15.
  track->MoveArpPattern(0, 15);
  EXPECT_EQ(bank.slots[15].pattern.Length(), 5);
  EXPECT_EQ(bank.chain.Entries(), (std::vector{0, 15}));

  EXPECT_FALSE(bank.SelectPattern(15));
  EXPECT_TRUE(bank.SelectPattern(4));
  EXPECT_TRUE(bank.chain.IsEmpty());
  track->ResetArpPatterns();
  EXPECT_TRUE(bank.slots[15].pattern.IsDefault());
  EXPECT_EQ(bank.soloPattern, ArpPatternBank::kNone);
}

TEST(Chords, MyChordGoesBeforeTheChordTypeAndThatBeforeTheStack) {
  ParamValues values;
  values.Set(kChordStack, 2);
  EXPECT_EQ(PlayedChordType(values), 2);
  // The stack counts for the played chord only; the arpeggiator's chord type stays 0.
  EXPECT_EQ(ArpChordType(values), 0);
  values.Set(kChordType, 8);
  EXPECT_EQ(PlayedChordType(values), 8);
  values.Set(kMyChordOn, 1);
  values.Set(kMyChordNote2, 10);
  values.Set(kMyChordNote3, 0);
  values.Set(kMyChordNote4, 5);
  // Notes 10, 0 and 5 come out sorted and in cents, and the 0 adds no interval.
  EXPECT_EQ(GetChordIntervals(PlayedChordType(values), MyChordIntervals(values)), (ChordCents{500, 1000}));
}

}  // namespace
