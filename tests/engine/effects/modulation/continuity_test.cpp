// What the moving effects owe the listener when time passes or a choice changes.

#include <gtest/gtest.h>

#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;
using Change = void (*)(FxParams&);

struct Case {
  const char* name;
  FxId slot;
  // A plain function pointer, so the lambdas in the tables cannot capture anything. It runs after
  // TurnUp, and a change that replaces a whole settings struct must therefore set the mix again.
  Change change;
};

// Leaves the rotary's mix alone, although the rotary shares the phaser's slot. A case that wants
// the rotary has to turn it on itself, as the one that swaps the two mixes does.
void TurnUp(FxParams& params) {
  params.chorus.mix = params.flanger.mix = params.phaser.mix = params.tremolo.mix = params.ringMod.mix = 1;
  params.bitcrusher.mix = params.autoWah.mix = params.filter.mix = params.stereoTool.mix = params.gate.mix = 1;
}

TEST(ModulationEffects, KeepTimeWhileTheBusSleeps) {
  const Case cases[] = {{"chorus", FxId::Chorus, [](FxParams& p) { p.chorus.wow = p.chorus.flutter = 1; }},
                        {"flanger", FxId::Flanger, [](FxParams& p) { p.flanger.barber = 0.7f; }},
                        {"phaser", FxId::Phaser, [](FxParams&) {}},
                        {"held phaser", FxId::Phaser,
                         [](FxParams& p) { p.phaser = {.mix = 1, .rateHz = 4, .shape = SweepShape::SampleAndHold}; }},
                        {"rotary", FxId::Phaser, [](FxParams& p) { std::swap(p.phaser.mix, p.rotary.mix); }},
                        {"tremolo", FxId::Tremolo, [](FxParams& p) { p.tremolo.shape = TremoloShape::Random; }},
                        {"ring", FxId::RingMod, [](FxParams& p) { p.ringMod.sacred = RingSacred::Phi; }}};
  // 38464 frames, about 0.8 s at 48 kHz.
  constexpr int kPause = 64 * 601;
  const Signal input = Sine(700, 9600, 0.3);
  for (const Case& c : cases) {
    // The first rig renders silence through the pause, the second is only told that the time has
    // passed, and the third gets no pause at all.
    FxRig awake({c.slot}), asleep({c.slot}), restarted({c.slot});
    TurnUp(awake.params);
    awake.params.vintageJitter = 1;
    c.change(awake.params);
    // Copied once the case's change and the jitter are in, so that the three rigs differ in
    // nothing but how they spend the pause.
    asleep.params = restarted.params = awake.params;
    awake.Run(Signal(kPause));
    asleep.Sleep(kPause);
    const Signal expected = awake.Run(input), resumed = asleep.Run(input);
    // Only the last 50 ms of the 200 ms input are compared, which gives the sound 150 ms to settle
    // after the pause.
    EXPECT_LT(LargestDifference(Between(resumed, 0.15, 0.2), Between(expected, 0.15, 0.2)), 2e-3) << c.name;
    // The control: if a rig that skipped the pause sounded the same, the case could not tell
    // whether time was kept.
    EXPECT_GT(LargestDifference(restarted.Run(input), expected), 0.02) << c.name;
  }
}

// Also the random values of the cycles begun while off, whether the effect was off all along or for a while.
TEST(ModulationEffects, CatchUpOnASleepDuringWhichTheyWereOff) {
  const Case cases[] = {
      {"chorus", FxId::Chorus, [](FxParams&) {}},
      {"held chorus", FxId::Chorus,
       [](FxParams& p) {
         p.chorus.shape = SweepShape::SampleAndHold;
         p.chorus.rateHz = 3;
       }},
      {"flanger", FxId::Flanger, [](FxParams&) {}},
      {"phaser", FxId::Phaser, [](FxParams&) {}},
      {"held phaser", FxId::Phaser,
       [](FxParams& p) {
         // At 4 Hz the 60013 frames hold just over five cycles, so several held values must be
         // drawn during the sleep and come out the same in each rig.
         p.phaser = {.mix = 1, .rateHz = 4, .stereoCycles = 0.2f, .shape = SweepShape::SampleAndHold, .threeD = 0.7f};
       }},
      {"ring", FxId::RingMod, [](FxParams&) {}}};
  const Signal input = Sine(700, 9600, 0.3);
  for (const Case& c : cases) {
    FxParams up;
    TurnUp(up);
    c.change(up);
    // One rig is up for the whole sleep, one is turned up only at its end, and one is up, down and
    // up again. Each sleeps 60013 frames in all, the last as 12007 + 30011 + 17995, and none of
    // these counts is a multiple of 64 as the pause above is.
    FxRig on({c.slot}), off({c.slot}), offAWhile({c.slot});
    on.params = offAWhile.params = up;
    on.Sleep(60013);
    off.Sleep(60013);
    offAWhile.Sleep(12007);
    // Default settings stand for the effect being off, as they do in the rig that has not been
    // turned up yet.
    offAWhile.params = {};
    offAWhile.Sleep(30011);
    offAWhile.params = off.params = up;
    offAWhile.Sleep(17995);
    // Rendered once and kept, because a second run would carry this rig's sweep 0.2 s past the
    // others. Here the comparison covers the whole output from its first frame.
    const Signal expected = on.Run(input);
    EXPECT_LT(LargestDifference(expected, off.Run(input)), 1e-3) << c.name;
    EXPECT_LT(LargestDifference(expected, offAWhile.Run(input)), 1e-3) << c.name << ", off a while";
  }
}

// The chorus's wow and flutter stand still while they are down, asleep or awake, so turned up later they start alike.
TEST(ModulationEffects, ChorusWanderThatIsDownStaysStillThroughACatchUp) {
  const Signal input = Sine(700, 9600, 0.3);
  FxRig on({FxId::Chorus}), off({FxId::Chorus});
  TurnUp(on.params);
  on.Sleep(30011);
  off.Sleep(30011);
  // Turned up only after the sleep, so this chorus has to catch up on it, while the other was up
  // throughout. Wow and flutter are still down in both.
  TurnUp(off.params);
  on.Run(input);
  off.Run(input);
  // Both rigs have now lived through the same number of frames, so a difference below can only
  // come from a wander that moved in one of them while it was down. The loop takes pointers so
  // that it changes the rigs themselves and not copies.
  for (FxRig* rig : {&on, &off}) rig->params.chorus.wow = rig->params.chorus.flutter = 1;
  EXPECT_LT(LargestDifference(on.Run(input), off.Run(input)), 1e-3);
}

TEST(ModulationEffects, ChangeTheirModesWithoutAClick) {
  const Case cases[] = {
      {"voices", FxId::Chorus, [](FxParams& p) { p.chorus.voices = 5; }},
      {"ensemble", FxId::Chorus, [](FxParams& p) { p.chorus.ensemble = ChorusEnsemble::Ensemble; }},
      {"chorus shape", FxId::Chorus, [](FxParams& p) { p.chorus.shape = SweepShape::Triangle; }},
      {"chorus delay", FxId::Chorus, [](FxParams& p) { p.chorus.delayMs = 40; }},
      {"bucket brigade", FxId::Chorus, [](FxParams& p) { p.chorus.bbd = 1; }},
      {"chorus through zero", FxId::Chorus, [](FxParams& p) { p.chorus.throughZero = p.chorus.tone = 1; }},
      {"flanger sacred", FxId::Flanger, [](FxParams& p) { p.flanger.sacred = SweepSacred::Tesla; }},
      {"barber", FxId::Flanger, [](FxParams& p) { p.flanger.barber = 1; }},
      {"flanger through zero", FxId::Flanger, [](FxParams& p) { p.flanger.throughZero = true; }},
      {"stages", FxId::Phaser, [](FxParams& p) { p.phaser.stagesChoice = 5; }},
      {"phaser sacred", FxId::Phaser, [](FxParams& p) { p.phaser.sacred = SweepSacred::Phi; }},
      {"phaser shape", FxId::Phaser, [](FxParams& p) { p.phaser.shape = SweepShape::Triangle; }},
      {"phaser drive", FxId::Phaser, [](FxParams& p) { p.phaser.drive = 1; }},
      {"rotary", FxId::Phaser, [](FxParams& p) { p.rotary.mix = 1; }},
      {"vibrato", FxId::Tremolo, [](FxParams& p) { p.tremolo.vibratoCents = 100; }},
      {"shifter", FxId::RingMod, [](FxParams& p) { p.ringMod.shifter = RingShifter::SidebandUp; }},
      {"wah type", FxId::AutoWah, [](FxParams& p) { p.autoWah.type = WahType::LowPass; }},
      {"filter type", FxId::Filter, [](FxParams& p) { p.filter.type = FilterFxType::HighPass; }},
      {"filter drive", FxId::Filter, [](FxParams& p) { p.filter.driveDb = 6; }},
      {"crush filter", FxId::Bitcrusher, [](FxParams& p) { p.bitcrusher.filterHz = 500; }},
      {"crush type", FxId::Bitcrusher, [](FxParams& p) { p.bitcrusher.filterType = CrushFilterType::HighPass; }},
      {"crush drive", FxId::Bitcrusher, [](FxParams& p) { p.bitcrusher.drive = 0.2f; }}};
  for (const Case& c : cases) {
    // A jump in level shows most at the crest of a wave, and a break in its slope or phase shows
    // most away from it.
    for (bool atCrest : {true, false}) {
      // A fresh rig for each pass, because the change stays in the params and would leave nothing
      // to switch the second time.
      FxRig rig({c.slot});
      TurnUp(rig.params);
      EXPECT_LT(rig.ClickRatio([&] { c.change(rig.params); }, atCrest), 2) << c.name << ", crest " << atCrest;
    }
  }
}

}  // namespace
