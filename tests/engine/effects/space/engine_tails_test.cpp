// The buses sleep through silence; no effect may lose sound to that.

#include <gtest/gtest.h>

#include "support/engine_rig.h"

namespace {

using namespace kvnode;
using namespace test;

void PlayShortNote(EngineRig& rig) {
  rig.engine->PostNoteOn(69, 1, 1);
  rig.Render(0.2);
  // The note takes the first 0.2 s, so the next Render starts 0.2 s after its beginning and the
  // times in the tests count from there.
  rig.engine->PostNoteOff(69, 1);
}

TEST(EngineTails, EchoesSurviveLongSilencesAndThenTheEngineRests) {
  for (ParamId send : {kMasterToDelay, kOsc1ToDelay}) {
    EngineRig rig({{kFxDelayOn, 1}, {send, 1}, {kPiDelay, 1}, {kDelayTime, 3000}, {kDelayFeedback, 0.1}});
    PlayShortNote(rig);
    // The echo of the note at 0 to 0.2 s comes at 3 to 3.2 s, which is 2.8 to 3 s into this
    // render.
    const double first = Rms(Between(rig.Render(5).left, 2.8, 3));
    // The output has been silent for about two seconds here, but the second echo is still in the
    // delay line.
    EXPECT_FALSE(rig.engine->IsAtRest());
    EXPECT_GT(first, 0.01);
    // This render starts at 5.2 s and the second echo at 6 s. Its level against the first is the
    // feedback of 0.1.
    EXPECT_NEAR(Rms(Between(rig.Render(1.1).left, 0.8, 1)) / first, 0.1, 0.01);
    rig.Render(40);
    EXPECT_TRUE(rig.engine->IsAtRest());
  }
}

TEST(EngineTails, AFrozenReverbHoldsItsLevelUntilItIsLetGo) {
  EngineRig rig({{kFxReverbOn, 1}, {kOsc1ToReverb, 1}, {kFibReverb, 1}, {kRevGate, 1}, {kReverbMod, 0.3}});
  PlayShortNote(rig);
  // The hold comes after the note, so there is sound in the reverb to freeze.
  rig.Set({{kReverbHold, 1}});
  rig.Render(2);
  const double held = Db(Rms(rig.Render(4).left));
  rig.Render(30);
  // This guards the comparison below, which two silent stretches would not put to a fair test.
  EXPECT_GT(held, -50);
  // The few resonances that one note excites beat slowly against each other.
  EXPECT_NEAR(Db(Rms(rig.Render(4).left)), held, 1.5);
  rig.Set({{kReverbHold, 0}});
  rig.Render(9);
  // Once let go, the tail must decay and the engine come to rest within 9 s.
  EXPECT_TRUE(rig.engine->IsAtRest());
}

TEST(EngineTails, GrainsOfANoteComeSecondsAfterIt) {
  EngineRig rig({{kFxGranularOn, 1}, {kOsc1ToGran, 1}, {kGranMix, 1}, {kGranPos, 0.8}, {kGranJitter, 0}});
  PlayShortNote(rig);
  // Position 1 reaches a little over 5 s back, so 0.8 brings the note out about 4.2 s after it was
  // played. The bus must not fall asleep for good in the silence between.
  EXPECT_GT(Peak(Between(rig.Render(4.5).left, 3.7, 4.2)), 0.005);
}

TEST(EngineTails, TheWaitsOfEffectsInSeriesAddUp) {
  EngineRig rig({{kFxDelayOn, 1},
                 {kOsc1ToDelay, 1},
                 {kPiDelay, 1},
                 {kDelayTime, 3000},
                 {kDelayFeedback, 0},
                 {kFxGranularOn, 1},
                 {kOsc1ToGran, 1},
                 {kGranMix, 1},
                 {kGranPos, 0.8},
                 {kGranJitter, 0}});
  PlayShortNote(rig);
  // The 3 s of the delay are added to the wait of the grains, which moves the window of the test
  // above from 3.7 to 6.7 s. Staying awake for the longer of the two waits alone would lose this
  // sound.
  EXPECT_GT(Peak(Between(rig.Render(7.5).left, 6.7, 7.2)), 0.005);
}

TEST(EngineTails, ALoadedImpulseSoundsOnASourceBusAndOnTheMaster) {
  Signal lateEcho(48000);
  // The only tap is the last of 48000 samples, so the note returns a second later, at 0.8 to 1 s
  // of the render.
  lateEcho.back() = 1;
  for (ParamId send : {kMasterToReverb, kOsc1ToReverb}) {
    EngineRig rig({{kFxReverbOn, 1}, {send, 1}, {kFibReverb, 1}, {kRevSize, 0}, {kRevIrMix, 1}});
    rig.engine->LoadImpulseResponse(std::make_shared<ImpulseResponse>(ImpulseResponse{lateEcho, {}, 48000}));
    PlayShortNote(rig);
    EXPECT_GT(Rms(Between(rig.Render(1.1).left, 0.85, 1)), 0.01);
  }
}

// Wow, flutter and the golden drift take the phases of the song's position when it jumps, so that a note played from
// one place of the song echoes alike, whatever the delay went through before.
TEST(EngineTails, TheDelaysWobbleTakesItsPhaseFromTheSongAfterAJump) {
  constexpr double kSongSeconds = 7.3;
  const auto playFromTheSong = [](double runningBefore, double stoppedBefore) {
    EngineRig rig({{kFxDelayOn, 1},
                   {kMasterToDelay, 1},
                   {kPiDelay, 1},
                   {kDelayTime, 250},
                   {kDelayFeedback, 0.5},
                   {kDelayFlutter, 1},
                   {kDelPhiMod, 1}});
    rig.context.time = {.tempo = 120, .samplePos = 0, .ppqPos = 0, .running = true};
    rig.Render(runningBefore);
    rig.context.time.running = false;
    rig.Render(stoppedBefore);
    // At 120 beats a minute two quarter notes pass in a second, so both fields name the same place
    // in the song.
    rig.context.time = {.tempo = 120, .samplePos = kSongSeconds * kRate, .ppqPos = kSongSeconds * 2, .running = true};
    PlayShortNote(rig);
    return rig.Render(1.5).left;
  };
  const Signal fresh = playFromTheSong(0, 0);
  // Silence would match silence in the comparisons below, so the reference has to be audible
  // first.
  ASSERT_GT(Rms(Between(fresh, 1, 1.5)), 0.001) << "the echoes sound";
  // The three histories are running only, stopped only, and running and then stopped.
  for (const auto& [running, stopped] : {std::pair{1.9, 0.0}, {0.0, 0.7}, {3.1, 1.3}})
    EXPECT_LT(LargestDifference(playFromTheSong(running, stopped), fresh), 1e-4) << running << " " << stopped;
}

}  // namespace
