/*
 * Plays the arpeggiator through ArpRig and compares what comes out: note numbers in order, on and
 * off times in samples, velocities and recorded steps. A test sets parameters, writes pattern
 * steps if it needs them, presses keys and then runs the stage for a number of samples; kStep is
 * the length of one step. Results gather in the rig over successive runs, so the expected lists
 * cover the whole test unless played is cleared. Key switches are tested directly on the rig's
 * tracks.
 */
#include "arp_rig.h"
#include "engine/arp/arp_key_switches.h"

namespace kvnode {
namespace {

TEST(ArpNotes, ModesAndSettingsWalkTheHeldKeys) {
  // The keys go down as 64, 60, 67, 62, so sorted order and playing order can be told apart. Chord
  // type 1 adds a fifth to each key: 60 gives 67, which is held already and is played once, so the
  // cycle has seven notes.
  const struct {
    std::initializer_list<std::pair<ParamId, double>> settings;
    Ints notes;
  } cases[] = {
      {{}, {60, 62, 64, 67, 60, 62, 64, 67}},
      {{{kArpMode, 2}}, {67, 64, 62, 60, 67, 64, 62, 60}},
      {{{kArpMode, 3}}, {60, 62, 64, 67, 64, 62, 60, 62}},
      {{{kArpMode, 5}}, {67, 64, 62, 60, 62, 64, 67, 64}},
      {{{kArpMode, 6}}, {60, 67, 62, 64, 60, 67, 62, 64}},
      {{{kArpMode, 7}}, {64, 62, 67, 60, 64, 62, 67, 60}},
      {{{kArpOrder, 0}, {kArpOct, 2}}, {64, 60, 67, 62, 76, 72, 79, 74}},
      {{{kArpPattern, 5}}, {60, 62, 62, 64, 64, 67, 67, 60}},
      {{{kArpPattern, 6}}, {60, 62, 64, 67, 64, 62, 60, 62}},
      {{{kArpPattern, 7}}, {60, 64, 60, 67, 62, 60, 64, 62}},
      {{{kChordType, 1}}, {60, 62, 64, 67, 69, 71, 74, 60}},
      {{{kChordType, 6}, {kArpTransp, -3}}, {57, 59, 61, 64, 57, 59, 61, 64}},
      // The rows of "Follow MIDI" and the key that transposes fixed notes go by the order of playing.
      {{{kArpFollowMidi, 1}, {kArpMode, 2}}, {64, 60, 67, 62, 76, 72, 79, 74}},
      {{{kArpFollowMidi, 1}, {kArpOct, 2}}, {64, 60, 67, 62, 76, 72, 79, 74}},
      {{{kArpFixedNotes, 1}, {kArpKeyTranspose, 1}, {kArpOrder, 0}}, {64, 65, 66, 67, 68, 69, 70, 71}},
      {{{kArpFixedNotes, 1}, {kArpKeyTranspose, 1}}, {64, 65, 66, 67, 68, 69, 70, 71}},
  };
  for (const auto& c : cases) {
    ArpRig rig(c.settings);
    rig.Press({64, 60, 67, 62});
    rig.Run(8 * kStep);
    EXPECT_EQ(rig.Notes(), c.notes) << "case " << &c - cases;
  }
}

TEST(ArpNotes, NotesAboveTheKeyboardFoldDown) {
  // 110 + 6 is 116. An octave higher would be 128, past the top key 127, so it drops by 12 to 116
  // again.
  ArpRig rig({{kArpOct, 3}, {kArpTransp, 6}});
  rig.Press({110});
  rig.Run(3 * kStep);
  EXPECT_EQ(rig.Notes(), (Ints{116, 116, 116}));
}

// The octaves repeat only the notes that fit on the keyboard, so no note comes twice in a cycle.
TEST(ArpNotes, OctavesAboveTheKeyboardAreLeftOut) {
  // With 100 and 120 over two octaves, 112 fits and 132 does not, which leaves a cycle of three.
  // Mode 3 turns round without repeating its end notes: 60, 72, 84, 96, 84, 72.
  const struct {
    Ints keys;
    int octaves, mode;
    Ints notes;
  } cases[] = {
      {{100, 120}, 2, 1, {100, 120, 112, 100, 120, 112}},
      {{127}, 2, 3, {127, 127, 127}},
      {{60}, 4, 3, {60, 72, 84, 96, 84, 72}},
      {{60}, 4, 6, {60, 96, 72, 84, 60, 96}},
  };
  for (const auto& c : cases) {
    ArpRig rig({{kArpOct, c.octaves}, {kArpMode, c.mode}});
    rig.Press(c.keys);
    rig.Run(static_cast<int>(c.notes.size()) * kStep);
    EXPECT_EQ(rig.Notes(), c.notes) << "case " << &c - cases;
  }
}

TEST(ArpNotes, ChanceThinsTheStepsAndRepeatsAfterAReset) {
  ArpRig rig({{kArpMode, 4}, {kArpRest, 0.5}});
  rig.Write(0, {{.chance = 50}});
  rig.Press({60, 64, 67});
  rig.Run(800 * kStep);
  const Ints first = rig.Notes();
  // Half the steps pass the chance and half of those the rest setting: 800 / 4 = 200. With three
  // keys to choose from, each gets about 200 / 3, so the count 67 only happens to equal the note
  // number.
  EXPECT_NEAR(first.size(), 200, 40);
  EXPECT_NEAR(std::ranges::count(first, 67), 67, 25);
  rig.stage.Reset();
  rig.played.clear();
  rig.Press({60, 64, 67});
  rig.Run(800 * kStep);
  EXPECT_EQ(rig.Notes(), first);
}

TEST(ArpNotes, VelocityGoesByModeLevelAccentAndWindow) {
  ArpRig rig({{kArpVel, 2}, {kArpAccent, 50}});
  rig.Write(0, {{.accent = true}, {.level = 0.5f}, {.accent = true}});
  rig.Track().bank.slots[0].laneRanges[kArpRangeVelocity] = ArpLaneRange{.highEnd = 102};
  rig.Press({60, 64, 67});
  rig.Run(3 * kStep);
  EXPECT_NEAR(rig.played[0].velocity, 0.4, 1e-5);
  // The step without an accent, at level 0.5, is halved twice: 0.7 to 0.35 to 0.175.
  EXPECT_NEAR(rig.played[1].velocity, 0.7 * 0.5 * 0.5, 1e-5);
  EXPECT_NEAR(rig.played[2].velocity, 0.6, 1e-5);
}

TEST(ArpNotes, AStepChoosesItsChordAndPhiLiesBetweenTheKeys) {
  ArpRig rig({{kArpChord, 3}});
  rig.Write(0, {{}, {.chord = 1}, {.chord = 7}});
  rig.Press({60});
  rig.Run(3 * kStep);
  // The steps give 2, 1 and 4 notes. The first has no chord of its own and uses setting 3, the
  // golden ratio: 833.09 cents above 60, which is note 68 plus 33.09 cents. Chord 1 is the key
  // alone, chord 7 adds 63, 67 and 70.
  ASSERT_EQ(rig.Notes(), (Ints{60, 68, 60, 60, 63, 67, 70}));
  EXPECT_NEAR(rig.played[1].cents, 33.0902, 1e-3);
  EXPECT_FLOAT_EQ(rig.played[1].velocity, 0.85f);
  EXPECT_TRUE(rig.played[1].isChordNote);
}

TEST(ArpKeys, TheLatchHoldsAChordUntilTheNextOrUntilItIsSwitchedOff) {
  ArpRig rig({{kArpLatch, 1}});
  rig.Press({60, 64});
  rig.Release({60, 64}, 10);
  rig.Run(2 * kStep);
  rig.Press({70});
  rig.Release({70}, 10);
  rig.Run(kStep + 100);
  rig.values->Set(kArpLatch, 0);
  rig.Run(2 * kStep);
  EXPECT_EQ(rig.Notes(), (Ints{60, 64, 70, 70}));
  // The latched 70 starts at two and three steps, and switching the latch off 100 samples later
  // ends it at once.
  EXPECT_EQ(rig.played.back().off, 3 * kStep + 100);
}

TEST(ArpKeys, PlayRunsOnMiddleCAndThenOnTheLastChord) {
  ArpRig rig({{kArpPlay, 1}});
  rig.Run(kStep);
  rig.Press({50, 55});
  rig.Release({55}, 5);
  rig.Release({50}, 9);
  rig.Run(3 * kStep);
  // 55 is released before 50 and still comes back at the end, so the whole chord is kept and not
  // just the key held longest.
  EXPECT_EQ(rig.Notes(), (Ints{60, 50, 50, 55}));
  EXPECT_EQ(rig.Track().transport.status, kArpPlaying);
}

TEST(ArpKeys, AKeyEndsTheNoteItStartedAndOnlyOnItsChannel) {
  ArpRig rig;
  rig.stage.TakeOverKey(61, 60, 0b110, 1);
  // The key was taken over with note 60, but its releases carry note 62, so the match goes by key
  // 61 and not by the note.
  rig.stage.FeedKey({0, 61, 62, 2, false});
  EXPECT_TRUE(rig.stage.HasNotes());
  rig.stage.FeedKey({0, 61, 62, 3, false});
  EXPECT_FALSE(rig.stage.HasNotes());
}

TEST(ArpStage, TheSecondTakesOverTheKeysAndASharedNoteEndsWithItsLastUser) {
  ArpRig rig({{kArpGate, 0.5}, {kArp2Mode, 1}, {kArp2Rate, 1}, {kArp2Gate, 0.9}, {kArp2On, 0}});
  rig.Write(0, {{.mod = {0, 0.5f}}}, 1);
  rig.Press({60});
  rig.Run(kStep);
  rig.values->Set(kArp2On, 1);
  rig.Run(kStep + 100);
  EXPECT_EQ(rig.mod[5], 0.5f);
  rig.values->Set(kOsc1ToArp, 0);
  for (const ParamId id : {kOsc2ToArp, kOsc3ToArp, kSampToArp}) rig.values->Set(id, 0);
  rig.Run(kStep);
  EXPECT_EQ(rig.Ons(), (Ints{0, 6000, 6000, 12000, 12000}));
  // Steps last 6000 samples. The first note ends at half of that, 3000. At 6000 both arpeggiators
  // start the same note, which lasts until the longer gate, 0.9 x 6000, ends at 11400. The pair
  // from 12000 is cut at 12100, when the last source leaves the arpeggiator.
  EXPECT_EQ(rig.Offs(), (Ints{3000, 11400, 11400, 12100, 12100}));
  EXPECT_EQ(rig.mod[5], 0);
  EXPECT_FALSE(rig.stage.TakesKeys());
}

TEST(ArpRecording, KeysAreWrittenAtTheCursorOrOnTheNearestStepAndAreHeard) {
  ArpRig rig({{kArpFixedNotes, 1}});
  ArpPattern& pattern = rig.Write(0, std::vector<ArpStep>(4, {.on = false}));
  rig.Track().SetRecordMode(ArpRecordMode::Step);
  rig.Track().WriteRest();
  rig.Press({47});
  rig.Release({47}, 30);
  rig.Run(64);
  // The rest took step 0, so the key lands on step 1. 47 is stored relative to 60: 11 semitones up
  // and two octaves down.
  EXPECT_EQ(pattern.Step(1), (ArpStep{.note = 11, .octave = -2}));
  EXPECT_EQ(rig.Offs(), Ints{30});

  rig.Track().SetRecordMode(ArpRecordMode::Live);
  rig.values->Set(kArpPlay, 1);
  // The cursor stops 4000 of 6000 samples into step 2, past its middle, so the nearest step is 3.
  rig.Run(2 * kStep + 4000);
  rig.Press({74});
  rig.Run(64);
  EXPECT_EQ(pattern.Step(3), (ArpStep{.note = 2, .octave = 1}));
  EXPECT_TRUE(rig.Track().SetRecordMode(ArpRecordMode::Off));
}

TEST(ArpKeySwitches, ALearnedKeySelectsItsSlotAndNeverSounds) {
  using enum ArpKeySwitches::Action;
  ArpRig rig;
  ArpKeySwitches switches(*rig.tracks);
  for (const int slot : {5, 3}) {
    rig.Track(1).transport.keySwitchAssign = slot;
    EXPECT_EQ(switches.HandleKey(24, true).action, Learned);
    EXPECT_EQ(switches.HandleKey(24, false).action, Swallow);
  }
  // Learning the same key for slot 3 takes it away from slot 5, so one key cannot select two
  // slots.
  EXPECT_EQ(rig.Track(1).bank.slots[5].keySwitch, 0);
  const ArpKeySwitches::Result result = switches.HandleKey(24, true);
  EXPECT_TRUE(result.action == Select && result.arp == 1 && result.slot == 3);
  EXPECT_EQ(switches.HandleKey(25, true).action, Pass);
  EXPECT_EQ(switches.HandleKey(25, false).action, Pass);
}

}  // namespace
}  // namespace kvnode
