/*
 * Compares the notes an arpeggiator plays with the order its patterns and steps should take. A
 * shared helper fills the slots, lets a callback chain patterns, add songs or edit the track, then
 * returns the notes of eight steps relative to the key. Since no two slots share a note number, a
 * result such as 8 9 10 11 4 5 reads directly as slot 2 followed by slot 1.
 */
#include <functional>

#include "arp_rig.h"

namespace kvnode {
namespace {

/// The notes of eight steps, from middle C, with the slots "0 1 2", "4 5" and "8 9 10 11" and the other bank at "7".
Ints StepsPlayed(std::initializer_list<std::pair<ParamId, double>> settings,
                 const std::function<void(ArpRig&)>& setUp) {
  ArpRig rig(settings);
  rig.values->Set(kArpFixedNotes, 1);
  rig.WriteNotes(0, {0, 1, 2});
  rig.WriteNotes(1, {4, 5});
  rig.WriteNotes(2, {8, 9, 10, 11});
  rig.WriteNotes(0, {7}, 1);
  setUp(rig);
  rig.Press({60});
  // The callback may already have run the rig, so only what is left of the eight steps follows:
  // after one step of 6000 samples, 42000 remain.
  rig.Run(8 * kStep - rig.now);
  Ints notes = rig.Notes();
  for (int& note : notes) note -= 60;
  return notes;
}

void Chain(ArpRig& rig) { rig.Track().bank.chain.Assign(std::array{1, 0}); }

void Songs(ArpRig& rig) {
  Chain(rig);
  rig.Track().bank.songs[2].Assign(std::array{2, 1});
  rig.Track().bank.songs[6].Assign(std::array{1});
  rig.Track().bank.currentSong = 2;
}

TEST(ArpOrder, ChainsSongsSoloAndMutesChooseThePatterns) {
  EXPECT_EQ(StepsPlayed({}, Chain), (Ints{4, 5, 0, 1, 2, 4, 5, 0}));
  EXPECT_EQ(StepsPlayed({{kArpLoop, 0}}, Chain), (Ints{4, 5, 0, 1, 2}));
  // The turn reverses the steps inside each pattern but not the chain: after 4 5 0 1 2 comes slot
  // 1 backwards, 5 4, then slot 0 from its end, 2.
  EXPECT_EQ(StepsPlayed({{kArpFwdRev, 1}}, Chain), (Ints{4, 5, 0, 1, 2, 5, 4, 2}));
  EXPECT_EQ(StepsPlayed({}, Songs), (Ints{8, 9, 10, 11, 4, 5, 8, 9}));
  const auto solo = [](ArpRig& rig) {
    Songs(rig);
    rig.Track().bank.soloPattern = 0;
  };
  EXPECT_EQ(StepsPlayed({}, solo), (Ints{0, 1, 2, 0, 1, 2, 0, 1}));
  const auto mutedAndShifted = [](ArpRig& rig) {
    Chain(rig);
    rig.Track().bank.slots[0].muted = true;
    rig.Track().bank.slots[1].patternShift = -12;
  };
  EXPECT_EQ(StepsPlayed({}, mutedAndShifted), (Ints{-8, -7, -8, -7}));
}

TEST(ArpOrder, ASelectionWaitsForThePatternsEndAndAMoveGoesUnheard) {
  const auto after = [](std::function<void(ArpTrack&)> edit) {
    return [edit](ArpRig& rig) {
      rig.Press({60});
      // This covers samples 0 to 5999, so the edit lands after the first note and before the
      // second, while slot 0 still has two steps to play.
      rig.Run(kStep);
      edit(rig.Track());
    };
  };
  EXPECT_EQ(StepsPlayed({}, after([](ArpTrack& t) { t.bank.SelectPattern(1); })), (Ints{0, 1, 2, 4, 5, 4, 5, 4}));
  EXPECT_EQ(StepsPlayed({}, after([](ArpTrack& t) { t.MoveArpPattern(0, 2); })), (Ints{0, 1, 2, 0, 1, 2, 0, 1}));
}

TEST(ArpOrder, TheRandomOrderIsTheSameEachTime) {
  const Ints shuffled = StepsPlayed({{kArpRandom, 1}}, Songs);
  EXPECT_NE(shuffled, StepsPlayed({}, Songs));
  EXPECT_EQ(shuffled, StepsPlayed({{kArpRandom, 1}}, Songs));
}

TEST(ArpOrder, TheTwoArpeggiatorsDrawDifferently) {
  const auto played = [](int arp, int mode, bool randomOrder) {
    ArpRig rig({{kArpOn, arp == 0}, {kArp2On, arp == 1}, {kArpMode, mode}, {kArp2Mode, mode}, {kArp2Rate, 1}});
    for (const ParamId id : {kArpRandom, kArp2Random, kArpFixedNotes, kArp2FixedNotes})
      rig.values->Set(id, randomOrder);
    rig.WriteNotes(0, {0, 1, 2, 3}, arp);
    rig.Press({48, 60, 72});
    rig.Run(16 * kStep);
    return rig.Notes();
  };
  constexpr int kUp = 1, kRandom = 4;
  // Without randomness both must play alike, or the differences expected below would say nothing
  // about the draws.
  ASSERT_EQ(played(0, kUp, false), played(1, kUp, false));
  EXPECT_NE(played(0, kRandom, false), played(1, kRandom, false));
  EXPECT_NE(played(0, kUp, true), played(1, kUp, true));
}

TEST(ArpXMorph, TheFaderMixesStepsAndSelectsPatternsOrSongs) {
  const auto at = [](int target, double fader) {
    return StepsPlayed({{kArpXMorphTarget, target}, {kArpXMorph, fader}, {kArpXMorphA, 2}, {kArpXMorphB, 0}}, Songs);
  };
  // The song alone gives 8 9 10 11 4 5 8 9; at one half, every other place takes the 7 of the
  // other bank.
  EXPECT_EQ(at(1, 0.5), (Ints{7, 9, 7, 11, 7, 5, 7, 9}));
  EXPECT_EQ(at(2, 0.75), (Ints{0, 1, 2, 11, 0, 1, 2, 11}));
  // Half way between slots 2 and 0 lies slot 1.
  EXPECT_EQ(at(3, 0.5), (Ints{4, 5, 4, 5, 4, 5, 4, 5}));
  EXPECT_EQ(at(4, 0.9), (Ints{4, 5, 4, 5, 4, 5, 4, 5}));

  // Only the arpeggiators that the selector names take the other's steps.
  const auto named = [](int arps) {
    return StepsPlayed({{kArpXMorphTarget, 1}, {kArpXMorph, 1}, {kArpXMorphArp, arps}}, [](ArpRig&) {});
  };
  // Parentheses make eight sevens, where braces would list the numbers 8 and 7.
  EXPECT_EQ(named(0), Ints(8, 7));
  EXPECT_EQ(named(1), (Ints{0, 1, 2, 0, 1, 2, 0, 1}));
  EXPECT_EQ(named(2), Ints(8, 7));
}

TEST(ArpXMorph, AOneShotSweepStrumsThePatternOverItsBar) {
  ArpRig rig({{kArpXMorphTarget, 5}, {kArpXMorphMotion, 2}, {kArpFixedNotes, 1}});
  rig.WriteNotes(0, {0, 1, 2, 3});
  rig.Run(6400);
  rig.Press({60});
  rig.Run(200000);
  ASSERT_EQ(rig.Notes(), (Ints{61, 62, 63}));
  // A bar is 96000 samples here, so the third of four steps comes 48000 after the key, give or
  // take one block.
  EXPECT_NEAR(rig.played[1].on, 6400 + 48000, 64);
  EXPECT_EQ(rig.played[1].off, rig.played[2].on);
  EXPECT_EQ(rig.tracks->xMorphPosition, 1);
  EXPECT_EQ(rig.tracks->strumStep, 3);
}

}  // namespace
}  // namespace kvnode
