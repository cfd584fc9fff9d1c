/*
 * Strikes keys on a sampler in a test rig and compares the indices of the zones that sound, or the
 * rendered signal, with what the zones' rules call for. Most tests build a zone list, hand it to a
 * rig, set parameters between notes and then ask what is sounding; the rig keeps its state between
 * these calls, so many expectations rest on the notes struck before. A changed instrument needs a
 * render, even of zero length, before the next note counts on it. Zones differ by index, round
 * robin group or tone frequency, which tells their voices apart.
 */
#include <cmath>
#include <set>

#include "sampler_rig.h"

namespace test {
namespace {

// The copies share one round robin group, so a key plays them in turn. Tests that want several
// zones to sound on one key give each its own rrGroup.
std::vector<Zone> Copies(int count, double seconds = 2) { return std::vector<Zone>(count, ToneZone(1000, seconds)); }

// Whatever a reader hands over, a zone enters the list with its keys, velocities, tuning, level and pan in range.
TEST(ZoneChoice, AZoneEntersTheListWithItsValuesInRange) {
  Instrument instrument;
  EXPECT_EQ(instrument.AddZone(Zone{}), -1) << "no sample";
  EXPECT_EQ(instrument.AddZone(ZoneOf({})), -1) << "a sample without frames";
  EXPECT_TRUE(instrument.zones.empty());
  struct Case {
    int root, lowKey, highKey;
    float velLow, velHigh, tuneCents, gain, pan;
    int wantRoot, wantLow, wantHigh;
    float wantVelLow, wantVelHigh, wantTune, wantGain, wantPan;
  } cases[] = {
      {60, 80, 40, 0.9f, 0.2f, 6000, ZoneGainFromDb(30), 2, 60, 40, 80, 0.2f, 0.9f, 4800, 8, 1},
      {-5, -3, 200, -1, 3, -6000, ZoneGainFromDb(-120), -7, 0, 0, 127, 0, 1, -4800, std::pow(10.f, -96 / 20.f), -1},
      {130, 64, 64, 0.5f, 0.5f, 12.5f, ZoneGainFromDb(24), 0.25f, 127, 64, 64, 0.5f, 0.5f, 12.5f, 8, 0.25f},
  };
  // In the first case the keys 80 to 40 are swapped to 40 to 80, 6000 cents end at 4800 and the
  // gain at 8, about 18 dB. The second shows the lower bounds: -120 dB is raised to -96 dB, not to
  // silence.
  for (const Case& c : cases) {
    Zone zone = ToneZone(440, 0.01);
    zone.rootKey = c.root, zone.lowKey = c.lowKey, zone.highKey = c.highKey;
    zone.velLow = c.velLow, zone.velHigh = c.velHigh, zone.tuneCents = c.tuneCents, zone.gain = c.gain,
    zone.pan = c.pan;
    const int index = instrument.AddZone(zone);
    // An assertion that stops the test, since the index is used as a subscript next.
    ASSERT_EQ(index, std::ssize(instrument.zones) - 1);
    const Zone& added = instrument.zones[index];
    EXPECT_EQ(added.rootKey, c.wantRoot) << index;
    EXPECT_EQ(added.lowKey, c.wantLow) << index;
    EXPECT_EQ(added.highKey, c.wantHigh) << index;
    EXPECT_FLOAT_EQ(added.velLow, c.wantVelLow) << index;
    EXPECT_FLOAT_EQ(added.velHigh, c.wantVelHigh) << index;
    EXPECT_FLOAT_EQ(added.tuneCents, c.wantTune) << index;
    EXPECT_FLOAT_EQ(added.gain, c.wantGain) << index;
    EXPECT_FLOAT_EQ(added.pan, c.wantPan) << index;
  }
}

TEST(ZoneChoice, ByKeyAndVelocityWithTheNearestStandingIn) {
  auto zones = Copies(4);
  for (Zone& zone : zones) zone.lowKey = 40, zone.highKey = 50;
  // The shared bound belongs to the upper zone: 0.49 picks zone 0 and 0.5 picks zone 1, while full
  // velocity still counts as inside.
  zones[0].velHigh = zones[1].velLow = 0.5f;
  zones[2].lowKey = zones[2].highKey = 70;
  zones[3].lowKey = zones[3].highKey = 80;
  // Key 80 is the nearest to 81, but this zone may not stand in for others, so zone 2 at key 70
  // answers there.
  zones[3].noExtend = true;
  SamplerRig rig(zones);
  EXPECT_EQ(rig.Strike(40, 0.49f), Zones{0});
  EXPECT_EQ(rig.Strike(50, 0.5f), Zones{1});
  EXPECT_EQ(rig.Strike(50, 1), Zones{1});
  // Key 55 is 5 keys from zone 1 and 15 from zone 2; the velocity still decides between zones 0
  // and 1.
  EXPECT_EQ(rig.Strike(55, 0.9f), Zones{1});
  EXPECT_EQ(rig.Strike(81), Zones{2});
  rig.settings.keyExtend = false;
  EXPECT_EQ(rig.Strike(55), Zones{});
}

// A note looks only at the zones listed for its key, so the list must follow every edit of a zone's keys.
TEST(ZoneChoice, ANoteFindsTheZonesOfItsKeyAfterTheirKeysAreEdited) {
  auto zones = Copies(3);
  zones[0].lowKey = 30, zones[0].highKey = 40;
  zones[1].lowKey = 35, zones[1].highKey = 60;
  zones[2].lowKey = zones[2].highKey = 90;
  for (int i = 0; i < 3; ++i) zones[i].rrGroup = i;
  SamplerRig rig(zones);
  // With no neighbour standing in, a key looked up in an outdated list shows up as a wrong or
  // empty result.
  rig.settings.keyExtend = false;
  EXPECT_EQ(rig.Strike(38), (Zones{0, 1}));
  EXPECT_EQ(rig.Strike(90), Zones{2});
  rig.content.Edit([](Instrument& instrument) {
    instrument.zones[0].lowKey = 80, instrument.zones[0].highKey = 95;
    instrument.zones[2].lowKey = 20, instrument.zones[2].highKey = 38;
  });
  rig.Render(0.01);  // takes the edited zones up
  // Key 38 now lies in 35 to 60 and, as its upper end, in 20 to 38.
  EXPECT_EQ(rig.Strike(38), (Zones{1, 2}));
  EXPECT_EQ(rig.Strike(90), Zones{0});
  EXPECT_EQ(rig.Strike(70), Zones{});
}

TEST(ZoneChoice, ByControllerKeySwitchAndPreviousKey) {
  auto zones = Copies(4);
  // Playing keys start at 40, which leaves 24 and 25 as pure switches, and separate groups let all
  // zones whose conditions hold sound together.
  for (int i = 0; i < 4; ++i) zones[i].lowKey = 40, zones[i].rrGroup = i;
  zones[0].keySwitch = 24;
  zones[1].keySwitch = 25;
  zones[2].controllerConditions.Add({20, 64, 127});
  zones[2].controllerConditions.Add({200, 127, 127});  // No such controller: it does not count.
  zones[3].previousKey = 62;
  Instrument instrument;
  for (const Zone& zone : zones) instrument.AddZone(zone);
  instrument.keySwitches[0].defaultKey = 24;
  instrument.controllerDefaults[20] = 100;
  SamplerRig rig;
  rig.Install(instrument);

  // The default switch 24 admits zone 0 and the controller's default of 100 admits zone 2. Zone 3
  // stays out because no key 62 came before.
  EXPECT_EQ(rig.Strike(62), (Zones{0, 2}));
  EXPECT_EQ(rig.Strike(25), Zones{});
  rig.layer->SetControllerValue(20, 63);
  // Switch 25 has replaced 24, and 63 is one below the controller's range. Zone 3 plays because 62
  // still counts as the previous key: the switch struck in between does not.
  EXPECT_EQ(rig.Strike(60), (Zones{1, 3}));
  EXPECT_EQ(rig.Strike(60), Zones{1});
}

// A key that only an erased zone took as a switch plays as a note again.
TEST(ZoneChoice, AKeySwitchGoesWithTheLastZoneThatNamesIt) {
  auto zones = Copies(2);
  zones[0].lowKey = zones[1].lowKey = 40;
  zones[0].keySwitchLow = 24, zones[0].keySwitchHigh = 25;
  SamplerRig rig(zones);
  EXPECT_EQ(rig.Strike(24), Zones{});
  rig.content.Edit([](Instrument& instrument) { instrument.zones.erase(instrument.zones.begin()); });
  rig.Render(0.01);
  // The remaining zone has moved from index 1 to 0, and it starts at key 40, so it answers key 24
  // by standing in.
  EXPECT_EQ(rig.Strike(24), Zones{0});
}

TEST(ZoneChoice, FirstAndLegatoTriggers) {
  auto zones = Copies(2);
  zones[0].trigger = ZoneTrigger::First;
  zones[1].trigger = ZoneTrigger::Legato;
  SamplerRig rig(zones);
  rig.On(60);
  EXPECT_EQ(rig.Sounding(), Zones{0});
  // Key 60 is still down, which makes this note legato; the first note's voice sounds on beside
  // it.
  rig.On(62);
  EXPECT_EQ(rig.Sounding(), (Zones{0, 1}));
}

Zones Picks(SamplerRig& rig, int count) {
  Zones picks;
  // Using at() makes a strike that sounds nothing throw instead of reading past the end.
  for (int i = 0; i < count; ++i) picks.push_back(rig.Strike(60).at(0));
  return picks;
}

TEST(ZoneChoice, RoundRobinModes) {
  SamplerRig rig(Copies(3));
  EXPECT_EQ(Picks(rig, 4), (Zones{0, 1, 2, 0}));

  rig.orchestra.roundRobinMode = static_cast<int>(RoundRobinMode::Keyup);
  // In this mode a pause with no key down starts the cycle again, so the picks after each pause
  // begin at zone 0.
  rig.Render(0.3);
  EXPECT_EQ(Picks(rig, 2), (Zones{0, 1}));
  rig.Render(0.3);
  EXPECT_EQ(Picks(rig, 1), Zones{0});

  rig.orchestra.roundRobinMode = static_cast<int>(RoundRobinMode::Lock);
  // Five is beyond the three zones; the note must still get a valid one, and the same one on each
  // strike.
  rig.orchestra.lockVariation = 5;
  EXPECT_EQ(Picks(rig, 2), (Zones{2, 2}));

  for (const auto mode : {RoundRobinMode::Shuffle, RoundRobinMode::Random}) {
    rig.orchestra.roundRobinMode = static_cast<int>(mode);
    const Zones picks = Picks(rig, 30);
    EXPECT_EQ(std::set(picks.begin(), picks.end()).size(), 3u);
    // Shuffle must not play a zone twice in a row, while Random must do so at least once. With
    // even, independent picks, 30 of them without a repeat have a chance of (2/3)^29, about 8 in a
    // million.
    EXPECT_EQ(std::ranges::adjacent_find(picks) != picks.end(), mode == RoundRobinMode::Random);
  }
}

TEST(ZoneChoice, SequencesAndRandomRangesPlayOneZoneAtATime) {
  auto zones = Copies(3);
  // Positions run against the indices, 3, 2, 1, so the order heard can only come from the
  // positions.
  for (int i = 0; i < 3; ++i) zones[i].sequenceLength = 3, zones[i].sequencePosition = 3 - i;
  SamplerRig sequence(zones);
  EXPECT_EQ(Picks(sequence, 4), (Zones{2, 1, 0, 2}));

  zones = Copies(2);
  zones[0].randomHigh = zones[1].randomLow = 0.5f;
  // Separate groups rule out round robin, so only the random ranges choose. A strike that sounded
  // both zones or none would add a third entry to the set below.
  zones[1].rrGroup = 1;
  SamplerRig chance(zones);
  std::set<Zones> seen;
  for (int i = 0; i < 20; ++i) seen.insert(chance.Strike(60));
  EXPECT_EQ(seen, (std::set<Zones>{{0}, {1}}));
}

/// Long at 500 Hz, staccato at 1 kHz, accent at 2 kHz.
std::vector<Zone> Articulated() {
  std::vector<Zone> zones{ToneZone(500), ToneZone(1000), ToneZone(2000)};
  zones[0].articulationMask = 1;
  zones[1].articulationMask = 2;
  zones[2].articulationMask = 16;
  return zones;
}

TEST(Articulations, FallBackAndFollowTheVelocity) {
  SamplerRig rig(Articulated());
  // Articulation 1 selects mask 2 in the tests below, and no zone has the bit for articulation 2,
  // so the staccato zone stands in.
  rig.orchestra.articulation = 2;
  EXPECT_EQ(rig.Strike(60), Zones{1});

  rig.orchestra.articulationAuto = 1;
  // The order matters, since each choice depends on the one before: 100 gives the accent when
  // coming from the long zone, but 107 stays staccato after 115, and so does 60 until 49 brings
  // the long zone back.
  const std::pair<int, int> steps[] = {{20, 0}, {80, 0}, {100, 2}, {112, 2}, {115, 1}, {107, 1}, {60, 1}, {49, 0}};
  for (const auto& [velocity, zone] : steps) EXPECT_EQ(rig.Strike(60, velocity / 127.f), Zones{zone}) << velocity;
}

TEST(Articulations, TheModWheelBlendsTwoAtEqualPower) {
  SamplerRig rig(Articulated());
  rig.orchestra.cc1ArticulationBlend = 2;
  // A third of the way is 30 degrees of a quarter turn: cos 30 is 0.866 and sin 30 is 0.5, whose
  // squares add up to 1.
  rig.params->performance.modWheel = 1.f / 3;
  const Signal sound = rig.Play(60, 0.5);
  EXPECT_NEAR(Amplitude(sound, 500) / kToneLevel, 0.866, 0.01);
  EXPECT_NEAR(Amplitude(sound, 1000) / kToneLevel, 0.5, 0.01);
  EXPECT_EQ(rig.Sounding(), (Zones{0, 1}));
}

TEST(Articulations, HeldKeysMoveToTheNewOneAndShortNotesOnToSustain) {
  SamplerRig rig(Articulated());
  rig.Play(60, 0.1);
  rig.orchestra.articulation = 1;
  EXPECT_EQ(rig.Sounding(0.3), Zones{1});
  rig.orchestra.holdSustainMs = 500;
  EXPECT_EQ(rig.Sounding(0.1), Zones{1});
  EXPECT_EQ(rig.Sounding(0.3), Zones{0});
  rig.Render(0.7);
  // The renders since the note add up to 1.5 s. A voice started anew after every 500 ms of holding
  // could not have come past 0.5 s of its sample.
  EXPECT_GT(rig.readouts.voices[0].position, 0.85 * kRate) << "the sustained voice must not start again";
}

// The sustained zone answers only once its controller is up, well after the hold time: the note still moves over.
TEST(Articulations, AHeldNoteMovesToSustainWhenItsZoneComesToAnswer) {
  std::vector<Zone> zones = Articulated();
  zones[0].controllerConditions.Add({20, 64, 127});
  SamplerRig rig(zones);
  rig.orchestra.articulation = 1;
  rig.orchestra.holdSustainMs = 100;
  rig.On(60);
  EXPECT_EQ(rig.Sounding(0.3), Zones{1});
  rig.layer->SetControllerValue(20, 100);
  EXPECT_EQ(rig.Sounding(0.3), Zones{0});
  rig.layer->SetControllerValue(20, 0);
  EXPECT_EQ(rig.Sounding(0.3), Zones{0}) << "a sustained voice moves no further";
}

TEST(Sections, PlayAsChosenAndSeated) {
  auto zones = Copies(2);
  zones[0].section = 0;
  zones[1].section = 3;
  SamplerRig rig(zones);
  rig.orchestra.section = 3;
  EXPECT_EQ(rig.Strike(60), Zones{1});
  rig.content.mutedSections = 1 << 3;
  EXPECT_EQ(rig.Strike(60), Zones{});
  // The section is still muted here, so solo has to win over mute.
  rig.content.soloSections = 1 << 3;
  EXPECT_EQ(rig.Strike(60), Zones{1});
}

TEST(ReleaseTriggers, AlternateDecayWithTheHeldTimeAndNeverLoop) {
  std::vector<Zone> zones{ToneZone(500), ToneZone(1000, 0.5), ToneZone(2000, 0.5)};
  // Sharing a group makes the two alternate: the first key-up plays 1 kHz, the second 2 kHz. Held
  // for 0.5 s at 12 dB per second, each starts 6 dB down.
  for (int i : {1, 2})
    zones[i].trigger = ZoneTrigger::Release, zones[i].rrGroup = 1, zones[i].releaseDecayDbPerSecond = 12;
  SamplerRig rig(zones);
  rig.settings.loopMode = SamplerLoop::Forward;
  for (const double hz : {1000, 2000}) {
    rig.Play(60, 0.5);
    rig.Off(60);
    EXPECT_NEAR(Db(Amplitude(rig.Render(0.4).left, hz) / kToneLevel), -6, 0.2);
    // By now 0.7 s have passed since the key-up, longer than the 0.5 s sample, so a voice that
    // obeyed the loop setting would still sound.
    EXPECT_EQ(rig.Sounding(0.3), Zones{});
  }
}

TEST(Choking, GroupsChokeEarlierNotesButNotTheirOwnLayers) {
  auto zones = Copies(3);
  for (int i = 0; i < 3; ++i) {
    zones[i].lowKey = zones[i].highKey = i < 2 ? 60 : 62;
    zones[i].rrGroup = i;
    zones[i].chokeGroup = zones[i].offBy = 1;
    zones[i].oneShot = zones[i].offFast = true;
    // With a release this long, only the fast choke can have silenced zones 0 and 1 after 20 ms.
    zones[i].releaseMs = 2000;
  }
  SamplerRig rig(zones);
  rig.Strike(60);
  EXPECT_EQ(rig.Sounding(), (Zones{0, 1}));
  rig.On(62);
  EXPECT_EQ(rig.Sounding(0.02), Zones{2});
}

TEST(Polyphony, LimitsReleaseTheOldestAndStealingDoesNotClick) {
  SamplerRig limited({ToneZoneWith([](Zone& zone) { zone.polyphony = 2; })});
  for (const int key : {60, 61, 62}) limited.Play(key, 0.02);
  EXPECT_EQ(limited.Sounding().size(), 2u);
  EXPECT_EQ(limited.readouts.voices[0].zone, -1);

  // Only the oldest note is audible, so its end can be seen.
  std::vector<Zone> zones{ToneZone(100), ZoneOf(Signal(200000))};
  zones[0].lowKey = zones[0].highKey = 60;
  zones[1].highKey = 59;
  // Without key tracking the silent notes all run at the same pace; high keys would otherwise race
  // through their sample and could free a voice early.
  zones[1].pitchKeyTrackCents = 0;
  zones.push_back(zones[1]);
  zones[2].lowKey = 61, zones[2].highKey = 127;
  SamplerRig rig(zones);
  rig.On(60);
  // Together with key 60 this makes 64 held notes, and key 30 then has to take the oldest one's
  // voice.
  for (int key = 61; key < 61 + 63; ++key) rig.On(key);
  Signal sound = rig.Render(0.102).left;
  const Signal after = rig.Play(30, 0.1);
  sound.insert(sound.end(), after.begin(), after.end());
  // The stolen tone is still heard for the first 3 ms and gone after 15 ms: it fades, where a cut
  // would show as a large step.
  EXPECT_GT(Peak(Between(after, 0, 0.003)), 0.1);
  EXPECT_LT(Peak(Between(after, 0.015, 0.1)), 0.02);
  EXPECT_LT(LargestStep(Between(sound, 0.01, 0.2)), 0.004);
}

TEST(Pedals, SustainAndSostenutoHoldAndHandOver) {
  SamplerRig rig(Copies(1, 8));
  rig.On(60);
  rig.layer->SetSostenuto(true);
  // Struck after the sostenuto pedal went down, so the pedal does not hold it; only key 60 is
  // kept.
  rig.Strike(62);
  rig.Off(60);
  EXPECT_EQ(rig.Sounding().size(), 1u);
  rig.layer->SetSustain(true);
  rig.Strike(64);
  // Key 60 is now held by sustain alone and must survive, giving two voices with key 64.
  rig.layer->SetSostenuto(false);
  EXPECT_EQ(rig.Sounding().size(), 2u);
  rig.layer->SetSustain(false);
  EXPECT_EQ(rig.Sounding().size(), 0u);

  rig.content.Edit([](Instrument& instrument) { instrument.sustainController = 90; });
  rig.Render(0);
  // Controller 90 has taken over as the sustain pedal, so the usual pedal must no longer hold a
  // note.
  rig.layer->SetSustain(true);
  rig.Strike(60);
  EXPECT_EQ(rig.Sounding().size(), 0u);
  rig.layer->SetControllerValue(90, 127);
  rig.Strike(60);
  EXPECT_EQ(rig.Sounding().size(), 1u);
  rig.layer->ReleaseAll();
  EXPECT_EQ(rig.Sounding().size(), 0u);
}

TEST(NoteRules, DeadTimePriorityAndDrums) {
  SamplerRig rig(Copies(2));
  rig.orchestra.noteRepeatDeadMs = 50;
  rig.Play(60, 0.04);
  rig.On(60);
  EXPECT_EQ(rig.Sounding(0.05), Zones{0});
  rig.On(60);
  // At 90 ms the strike plays. It gets zone 1, so the dropped strike used up no round robin turn.
  EXPECT_EQ(rig.Sounding(), Zones{1});

  rig.orchestra.legatoMode = rig.orchestra.notePriority = 1;
  rig.On(64);
  EXPECT_EQ(rig.Sounding().size(), 1u);
  rig.On(55);
  EXPECT_EQ(rig.Sounding().size(), 2u);

  // In drum mode a key-up does not end the note, so the count stays at two.
  rig.settings.drumMode = true;
  rig.Off(55);
  EXPECT_EQ(rig.Sounding().size(), 2u);
}

// The dead time is counted in whole samples from the last note that played: 50 ms at 48 kHz is 2400 samples, and
// 10.679 ms (512.6 samples) lets a repeat through after 512.
TEST(NoteRules, ARepeatWithinTheDeadTimeIsDroppedToTheSample) {
  const struct {
    float deadMs;
    int gap;
    bool plays;
  } cases[] = {{50, 2399, false}, {50, 2400, true}, {10.679f, 511, false}, {10.679f, 512, true}};
  for (const auto& c : cases) {
    SamplerRig rig(Copies(2));
    rig.orchestra.noteRepeatDeadMs = c.deadMs;
    rig.On(60);
    Signal left(64), right(64);
    // Steps the layer by hand to hit an exact frame count: 2399 frames are 37 blocks of 64 and one
    // of 31.
    for (int frames = c.gap; frames > 0; frames -= 64) {
      rig.layer->TakeInputs();
      rig.layer->BeginBlock();
      rig.layer->Process({left.data(), right.data(), std::min(frames, 64)});
    }
    rig.On(60);
    EXPECT_EQ(rig.Sounding(), c.plays ? Zones{1} : Zones{0}) << c.deadMs << " ms, " << c.gap;
  }
}

TEST(NoteRules, AKeyStruckWithoutZonesDoesNotHoldBackTheFirstNoteOnANewSample) {
  SamplerRig rig;
  rig.orchestra.noteRepeatDeadMs = 200;
  rig.Strike(60);
  rig.content.AddZone(ToneZone(1000));
  rig.Render(0.01);
  // Only 10 ms have passed of the 200 ms dead time, so the silent strike must not have started it.
  EXPECT_EQ(rig.Strike(60), Zones{0});
}

// A drum struck again cuts short what still sounds of its last hit, also a tail that an all-notes-off left ringing,
// but leaves other drums be.
TEST(NoteRules, ADrumStruckAgainChokesItsRingingTail) {
  auto zones = Copies(2, 4);
  zones[0].highKey = 60;
  zones[1].lowKey = 61;
  for (Zone& zone : zones) zone.releaseMs = 2000;
  SamplerRig rig(zones);
  rig.settings.drumMode = true;
  rig.On(60);
  rig.On(61);
  rig.Render(0.05);
  rig.layer->ReleaseAll();
  EXPECT_EQ(rig.Sounding(0.05), (Zones{0, 1}));
  rig.On(60);
  // The list has an entry for every voice, so a tail left ringing would show as a second 0.
  EXPECT_EQ(rig.Sounding(0.02), (Zones{0, 1}));
  rig.On(60);
  EXPECT_EQ(rig.Sounding(0.02), (Zones{0, 1}));
}

TEST(NoteRules, ANoteReleasedBeforeItsFirstSampleIsStillHeard) {
  // Neither kind of envelope may swallow a note whose key-up comes before any frame was rendered.
  for (const bool fromSource : {false, true}) {
    SamplerRig rig(Copies(1));
    rig.settings.env.fromSource = fromSource;
    rig.On(60);
    rig.Off(60);
    EXPECT_GT(Peak(rig.Render(0.1).left), 0.9 * kToneLevel);
    EXPECT_EQ(rig.Sounding(), Zones{});
  }
}

TEST(ZoneEdits, VoicesFollowTheirZoneAndEndWithIt) {
  std::vector<Zone> zones{ToneZone(500), ToneZone(1000)};
  zones[1].rrGroup = 1;
  SamplerRig rig(zones);
  rig.Play(60, 0.1);
  const int version = rig.content.ZoneListVersion();
  rig.content.Edit([](Instrument& instrument) { instrument.zones[1].gain = 0.5f; });
  // Changing a value keeps the list's version; only removing a zone raises it.
  EXPECT_EQ(rig.content.ZoneListVersion(), version);
  rig.content.Edit([](Instrument& instrument) { instrument.zones.erase(instrument.zones.begin()); });
  EXPECT_GT(rig.content.ZoneListVersion(), version);
  const Signal sound = rig.Render(0.5).left;
  EXPECT_LT(Amplitude(sound, 500), 1e-3);
  EXPECT_NEAR(Amplitude(sound, 1000), kToneLevel / 2, 0.002);
  // The surviving voice follows its zone from index 1 to index 0.
  EXPECT_EQ(rig.Sounding(), Zones{0});

  const std::weak_ptr<const SampleBlock> sample = rig.content.Snapshot()->zones[0].sample;
  // These local zones share the sample too, so they must go before the weak pointer can tell
  // whether the content let go of it.
  zones.clear();
  rig.content.InstallZoneList({});
  EXPECT_EQ(rig.Sounding(), Zones{});
  rig.content.Collect();
  EXPECT_TRUE(sample.expired());
}

TEST(ZoneEdits, TheRootParameterMovesASingleZoneUnlessThatWasJustEdited) {
  SamplerRig rig(Copies(1));
  rig.settings.rootNote = 48;
  rig.Render(0);
  // The root now lies an octave below key 60, so the 1000 Hz tone plays at 2000 Hz.
  EXPECT_NEAR(StrongestHz(rig.Play(60, 0.3)), 2000, 1);
  EXPECT_EQ(rig.content.SingleZoneRoot(), 48);

  rig.settings.rootNote = 50;
  // The parameter and the zone change before the same render, and the edit wins: root 72 puts key
  // 60 an octave down, at 500 Hz.
  rig.content.Edit([](Instrument& instrument) { instrument.zones[0].rootKey = 72; });
  rig.Render(0);
  EXPECT_NEAR(StrongestHz(rig.Play(60, 0.3)), 500, 1);
  EXPECT_EQ(rig.content.SingleZoneRoot(), 72);
}

TEST(ZoneEdits, AnEditMadeAtRestDoesNotSwallowALaterMoveOfTheRoot) {
  SamplerRig rig;
  rig.content.AddZone(ToneZone(1000));
  rig.layer->TakeInputs();
  // The new zone is taken up while idle, without a render. The root moved afterwards must still
  // count as a fresh move.
  rig.layer->AdvanceIdle(64);
  rig.settings.rootNote = 48;
  rig.Render(0);
  EXPECT_NEAR(StrongestHz(rig.Play(60, 0.3)), 2000, 1);
}

TEST(NoteRules, GrainsOutlastTheSampleOnlyWhenANoteOffCanEndThem) {
  enum Kind { Held, Drum, OneShot, ReleaseTrigger };
  for (const Kind kind : {Held, Drum, OneShot, ReleaseTrigger}) {
    Zone zone = ToneZone(1000, 0.2);
    zone.oneShot = kind == OneShot;
    if (kind == ReleaseTrigger) zone.trigger = ZoneTrigger::Release;
    SamplerRig rig({zone});
    rig.settings.drumMode = kind == Drum;
    rig.settings.grains.sourceOsc = 1;
    rig.settings.grains.grain.wtDryMix = 0;
    rig.On(60);
    // A release-triggered zone needs this key-up to sound at all; for the drum and the one-shot it
    // must change nothing.
    if (kind != Held) rig.Off(60);
    EXPECT_EQ(rig.Sounding(0.1), Zones{0}) << kind;
    // At 0.6 s the 0.2 s sample is long over, so only grains can still sound, and only the held
    // note has a key-up to come.
    EXPECT_EQ(rig.Sounding(0.5), kind == Held ? Zones{0} : Zones{}) << kind;
  }
}

TEST(ZoneEdits, AddZonePutsValuesInRangeAndRefusesEmptySamples) {
  Instrument instrument;
  EXPECT_EQ(instrument.AddZone({}), -1);
  EXPECT_EQ(instrument.AddZone(ZoneOf({})), -1);
  EXPECT_EQ(instrument.AddZone(ToneZoneWith([](Zone& zone) {
    zone.lowKey = 200, zone.highKey = 40, zone.velLow = 0.9f, zone.velHigh = 0.2f;
    // A NaN fails every comparison, so a plain clamp would let it through; it has to come out as
    // the centre, 0.
    zone.tuneCents = 6000, zone.gain = ZoneGainFromDb(30), zone.pan = NAN;
  })),
            0);
  const Zone& zone = instrument.zones[0];
  EXPECT_EQ(std::tuple(zone.lowKey, zone.highKey, zone.velLow, zone.velHigh), std::tuple(40, 127, 0.2f, 0.9f));
  EXPECT_EQ(std::tuple(zone.tuneCents, zone.gain, zone.pan), std::tuple(4800.f, 8.f, 0.f));
}

}  // namespace
}  // namespace test
