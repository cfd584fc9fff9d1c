/*
 * Checks the generator that fills slots of an arpeggiator's pattern bank from a seed, and the song
 * builder that chains such slots. Each test starts with a fresh bank, lets the generator write
 * into it and reads the slots back. Equal seeds must give equal patterns, so results are compared
 * between banks and slots and not with stored ones.
 */
#include <gtest/gtest.h>

#include "editor/arp/arp_generator.h"
#include "plugin/session/arp_patterns.h"

namespace {

using editor::ArpGeneratorMode;
using editor::ArpGeneratorSettings;

// Copies the steps within the pattern's length, so comparing two lists compares their lengths too.
std::vector<ArpStep> Steps(const ArpPattern& pattern) {
  std::vector<ArpStep> steps;
  for (int i = 0; i < pattern.Length(); ++i) steps.push_back(pattern.Step(i));
  return steps;
}

TEST(ArpGenerator, ASeedGivesOnePatternOnHeldNotesWithEnoughSteps) {
  // Seed 0 is included because a xorshift-like generator would stay at zero; it has to give a
  // usable pattern as well.
  for (const uint32_t seed : {1u, 77u, 123456789u, 0u}) {
    ArpPatternBank first, second;
    editor::GeneratePattern(first, 0, {}, seed, -1, false);
    editor::GeneratePattern(second, 0, {}, seed, -1, false);
    EXPECT_EQ(Steps(first.slots[0].pattern), Steps(second.slots[0].pattern)) << seed;
    const ArpPattern& p = first.slots[0].pattern;
    EXPECT_EQ(p.Length(), 16);
    EXPECT_TRUE(p.Step(0).on);
    EXPECT_EQ(p.Step(0).pitch, 0);
    int on = 0;
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(p.Step(i).note, i % 8);
      on += p.Step(i).on;
    }
    // At least a third of the steps must sound: 6 or more of 16.
    EXPECT_GE(3 * on, 16) << seed;
  }
  ArpPatternBank a, b;
  editor::GeneratePattern(a, 0, {}, editor::GenerateSeed(), -1, false);
  editor::GeneratePattern(b, 0, {}, editor::GenerateSeed(), -1, false);
  EXPECT_NE(Steps(a.slots[0].pattern), Steps(b.slots[0].pattern));
}

TEST(ArpGenerator, AVariationKeepsTheRhythmAndAnEndingLandsOnTheRoot) {
  ArpPatternBank bank;
  const ArpGeneratorSettings fixed{.mode = ArpGeneratorMode::FixedNotes, .key = 2, .scale = 0};
  editor::GeneratePattern(bank, 3, fixed, 99, -1, false);
  // Slot 3 is passed as the source to vary. The seed differs, so a rhythm in common can come only
  // from that slot.
  editor::GeneratePattern(bank, 5, fixed, 1234, 3, true);
  int last = 0;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(bank.slots[5].pattern.Step(i).on, bank.slots[3].pattern.Step(i).on) << i;
    EXPECT_EQ(bank.slots[5].pattern.Step(i).gate, bank.slots[3].pattern.Step(i).gate) << i;
    EXPECT_LE(bank.slots[5].pattern.Step(i).note, 11);
    if (bank.slots[5].pattern.Step(i).on) last = i;
  }
  EXPECT_EQ(bank.slots[5].pattern.Step(last).note, 2);  // the key's root, D
  EXPECT_EQ(bank.slots[5].pattern.Step(last).octave, 0);
}

TEST(ArpGenerator, ASongUsesEmptySlotsAndAFullBankRepeatsTheSlot) {
  ArpPatternBank bank;
  GetStoredArpPattern(bank, 2).SetLength(12);
  // The edit makes slot 2 differ from a fresh one, so it counts as used and the song has something
  // to build on.
  GetStoredArpPattern(bank, 2).EditStep(0, [](ArpStep& s) { s.accent = true; });
  const int song = editor::GenerateSong(bank, 2, {}, 42);
  EXPECT_EQ(song, 0);
  EXPECT_EQ(bank.currentSong, 0);
  // Slot 2 is the main part and keeps returning. The three new patterns go to the next empty
  // slots, 3, 4 and 5.
  EXPECT_EQ(bank.songs[0].Entries(), (std::vector<int>{2, 2, 3, 2, 4, 4, 5, 2}));
  EXPECT_EQ(GetStoredArpPattern(bank, 3).Length(), 12);
  EXPECT_EQ(GetStoredArpPattern(bank, 5).Length(), 12);
  EXPECT_EQ(GetStoredArpPattern(bank, 4).Length(), 16);  // the middle part keeps its own length
  ArpPatternBank full;
  for (int slot = 0; slot < kNumArpPatterns; ++slot)
    GetStoredArpPattern(full, slot).EditStep(0, [](ArpStep& s) { s.accent = true; });
  const ArpPatternBank before = full;
  editor::GenerateSong(full, 7, {}, 42);
  // With no empty slot to write to, the song is the given slot eight times, and the patterns stay
  // untouched.
  EXPECT_EQ(full.songs[0].Entries(), std::vector<int>(8, 7));
  for (int slot = 0; slot < kNumArpPatterns; ++slot)
    EXPECT_EQ(Steps(full.slots[slot].pattern), Steps(before.slots[slot].pattern)) << slot;
}

}  // namespace
