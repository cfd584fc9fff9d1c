#include <cmath>

#include "arp_rig.h"

namespace kvnode {
namespace {

TEST(ArpTiming, StepsGatesAndRepeatsLandOnTheirSamplesAtAnyBlockSize) {
  const struct {
    std::initializer_list<std::pair<ParamId, double>> settings;
    std::vector<ArpStep> steps;
    Ints ons, offs;
  } cases[] = {
      {{{kArpSwing, 1}}, {{}}, {0, 9000, 12000}, {4500, 10500, 16500}},
      {{{kArpGateCurve, 1}}, {{}}, {0, 6000, 12000}, {2550, 7950, 13200}},
      {{}, {{.gate = 5}, {.gate = 200}, {.on = false}}, {0, 6000}, {300, 12000}},
      {{}, {{.ratchet = 3}, {.tie = true}, {}}, {0, 2000, 4000, 12000}, {1000, 3000, 12000, 15000}},
      {{{kArpReverse, 1}}, {{}, {.tie = true}, {}}, {0, 12000}, {12000, 15000}},
      // A tie with no note sounding to carry, after a rest or as the first step (also played backwards), plays its own
      // note.
      {{}, {{.on = false}, {.tie = true}, {}}, {6000, 12000}, {9000, 15000}},
      {{}, {{.tie = true}, {}, {.on = false}}, {0, 6000}, {3000, 9000}},
      {{{kArpReverse, 1}}, {{}, {}, {.tie = true}}, {0, 6000, 12000}, {3000, 9000, -1}},
      {{}, {{}, {.delay = -10}, {.delay = 20}}, {0, 5520, 12960}, {3000, 8520, 15960}},
      {{{kArpPattern, 3}}, {{}}, {0, 12000}, {3000, 15000}},
      {{{kArpSync, 0}, {kArpTempo, 40}, {kArpSpeed, 2}}, {{}}, {0, 9000}, {4500, 13500}},
      {{{kArpStartDelay, 200}}, {{}}, {0, 9600, 15600}, {9600, 12600, -1}},
  };
  for (const auto& c : cases) {
    for (const int block : {1, 37, 64}) {
      ArpRig rig(c.settings);
      rig.values->Set(kArpGate, 0.5);
      rig.Write(0, c.steps);
      rig.Press({60});
      rig.Run(3 * kStep, block);
      EXPECT_EQ(rig.Ons(), c.ons) << "case " << &c - cases << ", block " << block;
      EXPECT_EQ(rig.Offs(), c.offs) << "case " << &c - cases << ", block " << block;
    }
  }
}

// Each pair of steps lasts two straight steps, the first of them longer by half the swing; notes start and end on the
// nearest sample of that grid, however the tempo and the rate divide the sample rate.
TEST(ArpTiming, OddTemposRatesAndSwingKeepTheirGrid) {
  const struct {
    double tempo, swing;
    int rate;
    double beats, sampleRate;
  } cases[] = {
      {97.3, 0.37, 9, 1 / 3.0, 44100}, {133.7, 0.8, 12, 0.375, 48000}, {240, 0.5, 7, 1 / 12.0, 96000},
      {41.3, 0.13, 4, 2, 44100},       {187.1, 1, 14, 1.5, 88200},
  };
  for (const auto& c : cases) {
    ArpRig rig({{kArpSync, 0}, {kArpTempo, c.tempo}, {kArpSwing, c.swing}, {kArpRate, c.rate}}, c.sampleRate);
    rig.Press({60});
    const double straight = c.beats * 60 / c.tempo * c.sampleRate;
    Ints ons, offs;
    double time = 0;
    for (int k = 0; k < 6; ++k) {
      const double length = straight * (k % 2 == 0 ? 1 + c.swing / 2 : 1 - c.swing / 2);
      ons.push_back(static_cast<int>(std::lround(time)));
      offs.push_back(static_cast<int>(std::lround(time + 0.8 * length)));
      time += length;
    }
    rig.Run(static_cast<int>(time) - 1, 37);
    EXPECT_EQ(rig.Ons(), ons) << "case " << &c - cases;
    EXPECT_EQ(rig.Offs(), offs) << "case " << &c - cases;
  }
}

// Twelve repeats are played as eight, and the last of them holds into a tied step.
TEST(ArpTiming, RatchetsStopAtEightAndTheLastHoldsIntoATie) {
  ArpRig rig;
  rig.Write(0, {{.ratchet = 12}, {.tie = true}, {.on = false}});
  rig.Press({60});
  rig.Run(3 * kStep);
  Ints ons;
  for (int k = 0; k < 8; ++k) ons.push_back(k * kStep / 8);
  EXPECT_EQ(rig.Ons(), ons);
  EXPECT_EQ(rig.played.back().off, 2 * kStep);
  EXPECT_EQ(rig.played.front().off, static_cast<int>(std::lround(0.8 * kStep / 8)));
}

// Switched off while it held a key and on again, the arpeggiator counts its first step from the switch-on, a whole
// long step of the swing away; a step that falls before the next key uses up the rhythm's first place, which under
// Skip3 is the only one of three that sounds. Under a playing host the rhythm's place is the song's.
TEST(ArpTiming, AfterASwitchOffThatLetGoTheFirstStepIsALongStepAway) {
  const struct {
    bool synced;
    double swing, keyAfterSteps;
    bool keySounds;
  } cases[] = {{false, 0, 0, true},     {false, 0, 0.75, true}, {false, 0, 1.25, false}, {false, 1, 1.25, true},
               {false, 1, 1.75, false}, {true, 0, 0, false},    {true, 0, 1, true}};
  for (const auto& c : cases) {
    ArpRig rig({{kArpSync, c.synced ? 1.0 : 0.0}, {kArpSwing, c.swing}, {kArpPattern, 4}});
    if (c.synced) rig.StartHost(0);
    rig.Press({60});
    rig.Run(kStep);
    rig.values->Set(kArpOn, 0);
    rig.Run(kStep);
    rig.Release({60});
    rig.values->Set(kArpOn, 1);
    rig.Run(static_cast<int>(c.keyAfterSteps * kStep));
    const int key = rig.now;
    rig.Press({60});
    rig.Run(kStep / 4);
    EXPECT_EQ(rig.Ons().back() == key, c.keySounds) << c.synced << " " << c.swing << " " << c.keyAfterSteps;
  }
}

// A pattern's last step holds into a tie that opens the next pattern of the chain; a muted next pattern ties nothing.
TEST(ArpTiming, ATieIsLookedForInTheChainsNextPatternUnlessItIsMuted) {
  for (const bool muted : {false, true}) {
    ArpRig rig;
    rig.Write(1, {{}, {}});
    rig.Write(2, {{.tie = true}, {}});
    rig.Track().bank.chain.Assign(std::array{1, 2});
    rig.Track().bank.slots[2].muted = muted;
    rig.Press({60});
    rig.Run(4 * kStep - 100);
    EXPECT_EQ(rig.Ons(), muted ? (Ints{0, 6000}) : (Ints{0, 6000, 18000})) << muted;
    EXPECT_EQ(rig.Offs(), muted ? (Ints{4800, 10800}) : (Ints{4800, 18000, 22800})) << muted;
  }
}

TEST(ArpTiming, ANewChordWaitsForTheStartDelayAlsoWhileTheLastOneRunsOn) {
  for (const ParamId keepsRunning : {kArpLatch, kArpPlay}) {
    ArpRig rig({{kArpStartDelay, 200}, {keepsRunning, 1}});
    rig.Press({60});
    rig.Run(2 * kStep);
    rig.Release({60});
    rig.Run(kStep);
    rig.played.erase(rig.played.begin(), rig.played.end() - 1);
    rig.Press({64});
    rig.Run(2 * kStep);
    EXPECT_EQ(rig.Notes(), (Ints{60, 64, 64})) << keepsRunning;
    EXPECT_EQ(rig.Ons(), (Ints{15600, 18000, 27600})) << keepsRunning;
    EXPECT_EQ(rig.played[1].off, 27600) << keepsRunning;
  }
}

// Of two arpeggiators only one sounds the held chord while it waits: the first, and only when the second waits too.
TEST(ArpTiming, OneArpeggiatorSoundsTheChordDuringTheStartDelay) {
  const struct {
    double firstDelay, secondDelay;
    Ints ons;
  } cases[] = {
      {200, 200, {0}},
      {200, 0, {0, 6000}},
      {0, 200, {0, 6000}},
      {0, 0, {0, 0, 6000, 6000}},
  };
  for (const auto& c : cases) {
    ArpRig rig({{kArp2On, 1},
                {kArp2Mode, 1},
                {kArp2Rate, 1},
                {kArpStartDelay, c.firstDelay},
                {kArp2StartDelay, c.secondDelay}});
    rig.Press({60});
    rig.Run(9000);
    EXPECT_EQ(rig.Ons(), c.ons) << "case " << &c - cases;
  }
}

TEST(ArpTiming, RhythmsSilenceTheirSteps) {
  for (const auto& [rhythm, steps] : {std::pair{1, Ints{0, 2, 3, 5, 6, 8, 10, 11, 13}}, {2, {0, 1, 2, 3, 5, 8, 13}}}) {
    ArpRig rig({{kArpPattern, rhythm}});
    rig.Press({60});
    rig.Run(14 * kStep);
    Ints heard = rig.Ons();
    for (int& time : heard) time /= kStep;
    EXPECT_EQ(heard, steps);
  }
}

// Under the host the rhythm keeps its place while no key is held, so a key that comes in on a rest waits for a step.
TEST(ArpTiming, TheRhythmRunsOnWithoutKeys) {
  ArpRig rig({{kArpPattern, 3}});
  rig.StartHost(0);
  rig.Run(3 * kStep);
  rig.Press({60});
  rig.Run(3 * kStep);
  EXPECT_EQ(rig.Ons(), (Ints{4 * kStep}));
}

TEST(ArpTiming, AFreePhraseStartsWithItsKeyAndEndsWithIt) {
  for (const bool restart : {false, true}) {
    ArpRig rig({{kArpRestart, restart}, {kArpFixedNotes, 1}});
    rig.Run(10000);
    rig.Press({60, 64}, 17);
    rig.Release({60, 64}, 40);
    rig.Run(1000);
    rig.Press({60, 64}, 5);
    rig.Run(1000);
    EXPECT_EQ(rig.Ons(), (Ints{10017, 11005}));
    EXPECT_EQ(rig.played[0].off, 10040);
    EXPECT_EQ(rig.played[1].note, restart ? 60 : 61);
  }
}

TEST(ArpSync, TenMinutesUnderTheHostDoNotDriftByASample) {
  for (const auto& [block, tempo] : {std::pair{64, 120.0}, {23, 133.7}}) {
    ArpRig rig({}, 44100);
    rig.StartHost(0, tempo);
    rig.Press({60});
    rig.Run(600 * 44100, block);
    const double step = 44100 * 15 / tempo;
    ASSERT_EQ(rig.played.size(), std::ceil(40 * tempo - 1e-6));
    for (size_t i = 0; i < rig.played.size(); ++i) ASSERT_NEAR(rig.played[i].on, i * step, 0.502) << i;
  }
}

TEST(ArpSync, ThePatternStandsWhereTheSongDoes) {
  ArpRig rig({{kArpFixedNotes, 1}});
  rig.WriteNotes(1, {1, 2, 3});
  rig.WriteNotes(2, {7, 8});
  rig.Track().bank.chain.Assign(std::array{1, 2});
  rig.StartHost(0);
  rig.Run(8 * kStep + 1000);
  rig.Press({60});
  rig.Run(kStep);
  rig.StartHost(0.001);
  rig.Run(kStep);
  rig.StartHost(100.75);
  rig.Run(100);
  EXPECT_EQ(rig.Notes(), (Ints{68, 61, 62, 67}));
  EXPECT_EQ(rig.Ons(), (Ints{54000, 55000, 60976, 61000}));
}

TEST(ArpSync, TheGridSurvivesMovingSwingRateAndTempo) {
  ArpRig rig;
  rig.Press({60});
  double beats = 0;
  for (int block = 0; block < 500; ++block) {
    rig.offsets.Set(ModDestId::ArpSwing, 0.5f + 0.5f * std::sin(block * 0.3f));
    rig.offsets.Set(ModDestId::ArpRate, block < 251 ? -0.4f : 0);
    const double tempo = 70 + block * 0.1;
    rig.StartHost(beats, tempo);
    rig.Run(1024);
    beats += 1024 * (tempo + 0.05) / 60 / 48000;
  }
  rig.offsets = {};
  rig.StartHost(beats);
  const int start = rig.now;
  rig.Run(4 * kStep);
  const double steps = (beats + (rig.played.back().on - start) / 24000.0) * 4;
  EXPECT_NEAR(steps, std::round(steps), 1.0 / kStep);
}

TEST(ArpTransport, ARunWithoutLoopEndsUntilItIsRewoundAndAPauseKeepsItsPlace) {
  ArpRig rig({{kArpLoop, 0}, {kArpFixedNotes, 1}});
  ArpTransport& transport = rig.Track().transport;
  rig.WriteNotes(0, {0, 1});
  rig.Run(5 * kStep);
  rig.Press({60});
  rig.Run(4 * kStep);
  EXPECT_EQ(transport.status, kArpEnded);
  EXPECT_TRUE(transport.playEnded);
  EXPECT_EQ(transport.playingStep, -1);

  rig.Track().Rewind();
  rig.Run(1000);
  transport.paused = true;
  rig.Run(20000);
  transport.paused = false;
  rig.Run(kStep);
  EXPECT_EQ(rig.Notes(), (Ints{60, 61, 60, 61}));
  EXPECT_EQ(rig.Ons(), (Ints{30000, 36000, 54000, 80000}));
  EXPECT_EQ(rig.played[2].off, 55000);
}

// A run without loop that has ended waits through a switch off and on; with "Play" on, being switched on is a new
// start, as switching "Play" on is, while without it the keys alone bring nothing until a rewind.
TEST(ArpTransport, AnEndedRunStartsAgainWhenSwitchedOnWithPlayAndOnlyThen) {
  for (const bool play : {true, false}) {
    ArpRig rig({{kArpLoop, 0}, {kArpFixedNotes, 1}, {kArpPlay, play ? 1.0 : 0.0}});
    rig.WriteNotes(0, {0, 1});
    rig.Press({60});
    rig.Run(4 * kStep);
    ASSERT_EQ(rig.Track().transport.status, kArpEnded) << play;
    rig.values->Set(kArpOn, 0);
    rig.Run(kStep);
    rig.played.clear();
    rig.values->Set(kArpOn, 1);
    rig.Run(100);
    rig.Press({60});
    rig.Run(2 * kStep);
    EXPECT_EQ(rig.Notes(), play ? (Ints{60, 61}) : Ints{}) << play;
  }
}

}  // namespace
}  // namespace kvnode
