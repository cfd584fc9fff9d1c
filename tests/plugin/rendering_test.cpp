/*
 * Renders sound through the whole plug-in under a test host and checks it against reference
 * renders, pitches, levels and sample positions. Several tests compare two renders for exact
 * equality, so that block size, helper threads, earlier playing or the host's rounding mode must
 * not change a single sample. Others follow what accompanies the sound: reported latency, fades
 * and mutes, resets, previews, meters and readouts. Most state lives in the rig, and tests build a
 * fresh one where history would matter; the number of helper threads is set outside it and has to
 * be put back.
 */
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <limits>
#include <thread>

#include "engine/core/multi_core_pool.h"
#include "plugin/audio/output_limits.h"
#include "plugin/sampler_edit/sample_previews.h"
#include "plugin_rig.h"

namespace test {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

/// Chords on more voices than one group holds, with controllers, a rest long enough to idle, and one more note.
StereoAudio RenderPhrase(int blockFrames, bool arpeggiated = false) {
  PluginRig rig({.blockFrames = blockFrames});
  rig.time.running = true;
  rig.Set({{kChordType, 8}, {kUnison, 3}});
  if (arpeggiated) rig.Set({{kArpOn, 1}, {kArpMode, 4}, {kOsc1ToArp, 1}});
  rig.Plug().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Pitch, 0.1f);
  // The notes start at 37, 1038, 2039 and 3040, none a multiple of 64, so they fall inside the
  // blocks instead of on their edges.
  for (int i = 0; i < 4; ++i) {
    rig.NoteOn(40 + 13 * i, 60 + 20 * i, 37 + 1001 * i);
    rig.NoteOff(40 + 13 * i, 15000 + 777 * i);
  }
  rig.Bend(3000, 5003);
  rig.Controller(64, 127, 9000);
  rig.Controller(64, 0, 19001);
  rig.NoteOn(72, 100, 80001);
  return rig.Render(81920);
}

TEST(Rendering, IsTheSameAtAnyBlockSizeInAnyInstanceAndWithHelpers) {
  for (const bool arpeggiated : {false, true}) {
    const StereoAudio reference = RenderPhrase(64, arpeggiated);
    ASSERT_GT(Peak(reference.left), 0.05);
    // 64 is the reference's own size, which compares two instances under equal conditions before
    // the size varies.
    for (const int blockFrames : {64, 192, 4096, 16384})
      EXPECT_TRUE(RenderPhrase(blockFrames, arpeggiated) == reference) << blockFrames << ' ' << arpeggiated;
    kvnode::MultiCorePool::SetWorkerCount(3);
    EXPECT_TRUE(RenderPhrase(256, arpeggiated) == reference);
    // The worker count outlives the rigs, so without this later tests would run with helpers too.
    kvnode::MultiCorePool::SetWorkerCount(0);
  }
}

/// Silence from `fromSample` of the song for `historyTicks` control ticks, then a jump to one place of the song, where
/// the delay sleeps for `restTicks` before a note goes through it. Its wow, flutter, drift and Tesla swell all move it.
StereoAudio EchoAfterJump(double fromSample, int historyTicks, int restTicks) {
  PluginRig rig;
  constexpr int kTesla = 4;
  rig.Set({{kFxDelayOn, 1},
           {kMasterToDelay, 1},
           {kPiDelay, 0.5},
           {kDelayFeedback, 0.6},
           {kDelayFlutter, 1},
           {kDelPhiMod, 1},
           {kDelaySacred, kTesla}});
  // Keeps the host's three positions consistent. At a tempo of 120, 10 seconds are 20 quarter
  // notes; the bar start is rounded down to a multiple of 4, so 22.5 would give 20.
  const auto moveTo = [&](double sample) {
    rig.time.samplePos = sample;
    rig.time.ppqPos = sample / kRate * rig.time.tempo / 60;
    rig.time.lastBar = 4 * std::floor(rig.time.ppqPos / 4);
  };
  rig.time.running = true;
  moveTo(fromSample);
  rig.Render(historyTicks * kvnode::kMaxSubBlock);
  moveTo(10 * kRate);
  rig.Render(restTicks * kvnode::kMaxSubBlock);
  rig.NoteOn(60);
  rig.NoteOff(60, 4800);
  return rig.RenderSeconds(1.5);
}

TEST(Rendering, EchoesFromOnePlaceOfTheSongAreTheSameWhateverCameBefore) {
  for (const int restTicks : {0, 100}) {
    const StereoAudio reference = EchoAfterJump(0, 200, restTicks);
    ASSERT_GT(Peak(reference.left), 0.05);
    // Both the starting place and the length of the history differ from the reference, so a
    // modulation that ran on from its own past instead of following the song would give different
    // samples.
    EXPECT_TRUE(EchoAfterJump(123457, 577, restTicks) == reference) << restTicks;
    EXPECT_TRUE(EchoAfterJump(10 * kRate - 3000, 801, restTicks) == reference) << restTicks;
  }
}

TEST(Rendering, NoteStartsAtItsOffsetAndEndsInExactZeros) {
  for (const int blockFrames : {1, 37, 100, 512}) {
    TestHost host({.blockFrames = blockFrames});
    // A plain TestHost does not switch the pitch drift off as PluginRig does, and drift would
    // disturb the 440 Hz check.
    host.Set(kUniDrift, 0);
    host.NoteOn(69, 100, 100);
    host.NoteOff(69, 9600);
    const Signal audio = host.RenderSeconds(1).left;
    EXPECT_GE(FirstSound(audio), 100) << blockFrames;
    EXPECT_LT(FirstSound(audio), 110) << blockFrames;
    EXPECT_NEAR(PitchHz(Between(audio, 0.05, 0.2)), 440, 0.5) << blockFrames;
    EXPECT_EQ(Peak(Between(audio, 0.8, 1)), 0) << blockFrames;
  }
}

TEST(Rendering, NothingNonFiniteOrHugeLeaves) {
  PluginRig rig({.input = true});
  rig.Set({{kCompKey, 1}, {kAudioInMode, 1}, {kAudioIn, 1}});
  const Signal wild = {kNan, 1e30f, -std::numeric_limits<float>::infinity(), 50, -1e10f, 0, 0};
  // The first pass has no note, so the wild input and the preview go out without a voice; the
  // second adds one.
  for (const bool playing : {false, true}) {
    rig.RingOut();
    if (playing) rig.NoteOn(60);
    rig.Plug().Audio().Preview().Start(std::make_shared<PreviewPCM>(PreviewPCM{wild, wild, kRate, true}), 1);
    const StereoAudio audio = rig.Render(1024, wild);
    EXPECT_TRUE(AllFinite(audio.left) && AllFinite(audio.right));
    EXPECT_LE(Peak(audio.left), 6);
    rig.Plug().Audio().Preview().Stop();
  }
}

// The host's thread may round another way and keep denormals; the plug-in renders in its own mode and gives the
// host's back after every block.
TEST(Rendering, KeepsTheHostsFloatingPointModeAndIsNotSwayedByIt) {
  // Bits of the SSE control register MXCSR: 0x1F80 masks all exceptions and rounds to nearest,
  // 0x6000 and 0x2000 select the other rounding modes, and 0x8040 joins flush-to-zero with
  // denormals-are-zero.
  constexpr unsigned kUsualMode = 0x1F80, kTowardZero = 0x6000, kDownward = 0x2000, kFlushToZero = 0x8040;
  constexpr unsigned kExceptionFlags = 0x3F;  // Raised by any arithmetic, the host's own included.
  const auto render = [=](unsigned hostMode) {
    PluginRig rig;
    rig.Set({{kUnison, 3}, {kFilterCutoff, 800}});
    rig.NoteOn(45, 100, 10);
    rig.NoteOff(45, 9000);
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(hostMode);
    const StereoAudio audio = rig.Render(12000);
    const unsigned after = _mm_getcsr() & ~kExceptionFlags;
    // The mode is put back before the check, so that only Render runs in the host mode under test.
    _mm_setcsr(saved);
    EXPECT_EQ(after, hostMode);
    return audio;
  };
  const StereoAudio reference = render(kUsualMode);
  ASSERT_GT(Peak(reference.left), 0.05);
  for (const unsigned mode : {kUsualMode | kTowardZero, kUsualMode | kDownward, kUsualMode | kFlushToZero})
    EXPECT_TRUE(render(mode) == reference) << std::hex << mode;
}

TEST(Rendering, LimitsFollowTheirCurves) {
  Signal left = {0.9f, 1.5f, -3, 1e16f}, right = {kNan, 8, 0, 0};
  // Each signal of four values serves as two channels of two frames: the first half is left, the
  // second half right.
  SoftClip({left.data(), left.data() + 2, 2});
  SafetyLimit({right.data(), right.data() + 2, 2});
  // 0.9 passes unchanged, 1.5 becomes 1 + tanh(0.5) = 1.4621, and -3 becomes -(1 + tanh(2)) =
  // -1.9640. The absurd 1e16 comes out as 0, as does the not-a-number below.
  EXPECT_LT(LargestDifference(left, Signal{0.9f, 1.4621f, -1.9640f, 0}), 1e-4);
  EXPECT_LT(LargestDifference(right, Signal{0, 5.2204f, 0, 0}), 1e-4);
}

TEST(Rendering, RestsInSilenceAndWakesForANoteOrAChange) {
  PluginRig rig;
  // An engine at rest renders no blocks, so a counter that stands still over 256 frames shows it.
  // The probe itself moves time on by those frames.
  const auto isResting = [&] {
    const uint64_t before = rig.Plug().Engine().Readouts().renderedBlockCount;
    rig.Render(256);
    return rig.Plug().Engine().Readouts().renderedBlockCount == before;
  };
  rig.RingOut();
  EXPECT_TRUE(isResting());
  rig.Set(kVolume, 5);
  EXPECT_FALSE(isResting());
  rig.RingOut();
  ASSERT_TRUE(isResting());
  rig.NoteOn(60);
  EXPECT_GT(Peak(rig.Render(64).left), 0);
  EXPECT_EQ(rig.Voices(), 1);
}

// A route's smoothed offset settles to where its source stands when the engine comes to rest, not where the
// smoothing had got to: a macro taken back to 0 leaves its destination unmoved, on the displays as in the sound.
TEST(Rendering, ComesToRestWithTheModulationWhereItsSourcesStand) {
  PluginRig rig;
  rig.Set({{kOsc1Level, 0}, {kModSmooth, 20}});
  rig.Plug().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Macro1, ModDestId::Osc1Level, 1);
  const auto offset = [&] {
    return rig.Plug().Engine().Readouts().destinations[Index(ModDestId::Osc1Level)].offset.Get();
  };
  rig.Set(kEnergy, 1);
  rig.RenderSeconds(0.5);
  EXPECT_NEAR(offset(), 1, 1e-3);
  rig.Set(kEnergy, 0);
  rig.RingOut();
  // Exact, unlike the tolerance above: even a tiny remainder of the smoothing would fail here.
  EXPECT_EQ(offset(), 0);
  EXPECT_EQ(rig.Plug().Engine().Params().modOffset[ModDestId::Osc1Level], 0);
}

// The readouts are published once a host block, after its last sub-block, whether that one renders or idles.
TEST(Rendering, ReadoutsShowTheEndOfEachHostBlock) {
  PluginRig rig({.blockFrames = 16384});
  const auto& readouts = rig.Plug().Engine().Readouts();
  rig.NoteOn(60);
  rig.Render(16384);
  EXPECT_EQ(readouts.soundingVoices, 1);
  EXPECT_TRUE(readouts.active);
  EXPECT_EQ(readouts.heldNoteCount, 1);
  rig.NoteOff(60);
  rig.Render(3 * 16384);
  EXPECT_EQ(readouts.soundingVoices, 0);
  EXPECT_FALSE(readouts.active);
  EXPECT_EQ(readouts.heldNoteCount, 0);
}

TEST(Rendering, AutomaticOversamplingRisesWithThePitchAndFallsOnlyInSilence) {
  PluginRig rig;
  const auto factor = [&] { return rig.Plug().Engine().Readouts().filterOversampling.Get(); };
  rig.Set(kOversample, 4);
  rig.NoteOn(60);
  rig.Render(256);
  EXPECT_EQ(factor(), 1);
  rig.Play(90, 0.05, 1);
  // Note 60 is still held, so the sound has not ended and the factor reached for note 90 must
  // stay, although 60 alone needs only 1.
  EXPECT_EQ(factor(), 4);
  rig.NoteOff(60);
  rig.RingOut();
  EXPECT_EQ(factor(), 1);
}

TEST(Latency, IsReportedAtResetAndOtherwiseOnceItHasSettled) {
  PluginRig rig;
  const int plain = rig.Latency();
  EXPECT_EQ(plain, 3);
  rig.RingOut();
  rig.Set({{kFxCompressorOn, 1}, {kMasterToComp, 1}, {kSacredComp, 1}, {kCompLookahead, 5}});
  rig.Render(256);
  rig.Idle(25);
  // After 25 idle ticks the old latency still stands; ten more bring the new one and the request
  // to restart.
  EXPECT_EQ(rig.Latency(), plain);
  rig.Idle(10);
  EXPECT_TRUE(rig.Context().restartFlags & V3_RESTART_LATENCY_CHANGED);
  // A look-ahead of 5 ms is 0.005 * 48000 = 240 samples, and 480 at 96000, where the reset reports
  // it without any idle ticks.
  EXPECT_EQ(rig.Latency(), plain + 240);
  rig.Restart({.sampleRate = 96000});
  EXPECT_EQ(rig.Latency(), plain + 480);
}

// From the lowest rate a host may set to the highest, the latency told at a reset is the delay of the sound: the
// linear-phase EQ's frames lie nearest to 47 Hz apart, within 256..4096, and a look-ahead lasts its time.
TEST(Latency, IsTheDelayOfTheSoundFromTheLowestRateToTheHighest) {
  // At 44100, 44100 / 47 is about 938, and the nearest power of two is 1024. At 8000 the quotient
  // of 170 is raised to 256, and at 1.2e6 it is held at 4096. The look-ahead drops fractions:
  // 0.005 * 44100 = 220.5 gives 220.
  const struct {
    double rate;
    int linearEq, lookahead5ms;
  } cases[] = {{1234.5678, 256, 6}, {8000, 256, 40},    {44100, 1024, 220},  {48000, 1024, 240},
               {88200, 2048, 441},  {96000, 2048, 480}, {192000, 4096, 960}, {1.2e6, 4096, 6000}};
  for (const auto& c : cases) {
    // The latency told, and the first sample of a note that is not nearly silent.
    const auto measure = [&](std::initializer_list<std::pair<ParamId, double>> settings) {
      PluginRig rig({.sampleRate = c.rate, .blockFrames = 16384});
      // The host announces blocks of 16384 frames, but the renderer's own maximum stays at 8192.
      EXPECT_EQ(rig.Plug().Audio().MaxBlockFrames(), 8192);
      rig.Set(settings);
      rig.Render(64);
      // The reset makes the latency of the new settings count at once; otherwise it would first
      // have to settle over idle ticks.
      rig.Restart({.sampleRate = c.rate});
      const int latency = rig.Latency();
      rig.NoteOn(69);
      // Long enough for the largest delay: at 1.2e6 this renders 12000 + 8192 = 20192 frames,
      // against a look-ahead of 6000.
      const Signal sound = rig.Render(static_cast<int>(c.rate * 0.01) + 8192).left;
      return std::pair{latency,
                       std::ranges::find_if(sound, [](float x) { return std::abs(x) > 1e-4; }) - sound.begin()};
    };
    // The onset of the plain sound is subtracted below, so the note's own attack and the detection
    // threshold cancel out and only the added delay remains.
    const auto [plain, onset] = measure({});
    EXPECT_EQ(plain, 3) << c.rate;
    const auto [eq, eqOnset] = measure({{kFxEqOn, 1}, {kMasterToEq, 1}, {kEqPhase, 1}});
    EXPECT_EQ(eq - plain, c.linearEq) << c.rate;
    EXPECT_EQ(eqOnset - onset, c.linearEq) << c.rate;
    // Compressing so little that the onset keeps its level.
    const auto [compressed, compressedOnset] =
        measure({{kFxCompressorOn, 1}, {kMasterToComp, 1}, {kSacredComp, 0.002}, {kCompLookahead, 5}});
    EXPECT_EQ(compressed - plain, c.lookahead5ms) << c.rate;
    EXPECT_EQ(compressedOnset - onset, c.lookahead5ms) << c.rate;
  }
}

TEST(Latency, ThatNeverSettlesIsReportedInTheEnd) {
  // The tick count is also the value, so it changes with each update and never holds still for 30
  // ticks; the second limit lets it through at 90.
  StableValueFilter filter(30, 90);
  int ticks = 1;
  while (!filter.Update(ticks)) ++ticks;
  EXPECT_EQ(ticks, 90);
}

TEST(Restore, FadesOutCutsTheNotesAndPlaysThoseThatCameMeanwhile) {
  PluginRig rig;
  rig.Set(kWaveform, 0);
  rig.Controller(64, 127);
  rig.NoteOn(48);
  // The largest jump between neighbouring samples of the undisturbed sound. The fade may exceed it
  // by half at most, which an abrupt cut would not manage.
  const double ownStep = LargestStep(rig.RenderSeconds(0.1).left);

  rig.Plug().Audio().Fade().Request();
  // A short note among more messages than a small list would hold, and one that stays.
  rig.NoteOn(50, 100, 60);
  for (int i = 0; i < 100; ++i) rig.Controller(1, i, 61);
  rig.NoteOff(50, 70);
  rig.NoteOn(69, 100, 80);
  const Signal fade = rig.Render(192).left;
  EXPECT_LE(LargestStep(fade), 1.5 * ownStep);
  EXPECT_LT(std::abs(fade.back()), 1e-4);
  EXPECT_NEAR(PitchHz(Between(rig.RenderSeconds(1).left, 0.8, 1)), 440, 0.5);
  // One voice means that note 48 was cut in spite of the pedal, and that the short note 50 has
  // gone as well.
  EXPECT_EQ(rig.Voices(), 1);
}

TEST(Restore, CostsTheFirstNoteNothingOfflineOrBeforeActivation) {
  const StereoAudio reference = PluginRig().Play(60, 0.05);
  PluginRig offline({.offline = true}), loaded;
  offline.Flush();
  ASSERT_TRUE(offline.Restore(offline.Save()));
  EXPECT_LT(LargestDifference(offline.Play(60, 0.05).left, reference.left), 1e-6);
  ASSERT_TRUE(loaded.Restore(loaded.Save()));
  // The reset stands between the restore and the first note, which must then match the reference
  // from its first samples, with no fade in the way.
  loaded.Restart({});
  EXPECT_LT(LargestDifference(loaded.Play(60, 0.05).left, reference.left), 1e-6);
}

TEST(Restore, MuteLastsAsLongAsItIsHeldButNotForever) {
  PluginRig rig;
  rig.NoteOn(69);
  const double level = Peak(Between(rig.RenderSeconds(1).left, 0.9, 1));
  {
    // The mute lasts as long as this object, so the end of the scope releases it.
    const UseCount::Use hold = rig.Plug().Audio().Mute().Hold();
    EXPECT_EQ(Peak(Between(rig.RenderSeconds(0.5).left, 0.013, 0.5)), 0);
  }
  const Signal released = rig.RenderSeconds(0.2).left;
  // The sound returns after 0.035 * 48000 = 1680 samples, give or take 5, and has reached about
  // half its level between 0.07 and 0.08 seconds.
  EXPECT_NEAR(FirstSound(released), 0.035 * kRate, 5);
  EXPECT_NEAR(Peak(Between(released, 0.07, 0.08)), 0.5 * level, 0.1 * level);

  // This one is never released while the test renders, yet the level must be back after 2.2
  // seconds.
  const UseCount::Use forgotten = rig.Plug().Audio().Mute().Hold();
  EXPECT_NEAR(Peak(Between(rig.RenderSeconds(2.3).left, 2.2, 2.3)), level, 0.05 * level);
}

TEST(Reset, SilencesEverythingButKeepsThePedalDown) {
  for (const double rate : {kRate, 44100.0}) {
    PluginRig rig;
    rig.Controller(64, 127);
    rig.NoteOn(60);
    EXPECT_EQ(rig.Sent(), "+60");
    rig.Restart({.sampleRate = rate});
    EXPECT_EQ(rig.Sent(), "-60 cc123");
    EXPECT_EQ(Peak(rig.RenderSeconds(0.1).left), 0);
    // The key is up long before the measured stretch from 0.8 to 1 second, so only a pedal that
    // stayed down can keep the note sounding.
    EXPECT_NEAR(PitchHz(Between(rig.Play(69, 0.05, 1).left, 0.8, 1, rate), rate), 440, 0.5);
  }
}

// Whatever played before, a new rate starts every voice group and noise from the state it first had at that rate.
TEST(Reset, ANewRateStartsTheVoicesAsInAFreshInstance) {
  const auto sound = [](PluginRig& rig) {
    rig.Set({{kUnison, 5}, {kNoiseLevel, 0.5}, {kNoiseType, 1}});
    const StereoAudio audio = rig.Play(57, 0.3, 0.2);
    rig.RingOut();
    return audio;
  };
  PluginRig fresh;
  const StereoAudio expected = sound(fresh);
  PluginRig moved;
  sound(moved);
  for (const double rate : {96000.0, 44100.0, kRate}) {
    moved.Restart({.sampleRate = rate});
    sound(moved);
  }
  // The rig already runs at kRate here. It goes to 96000 and back because only a change of rate
  // starts the voices anew.
  moved.Restart({.sampleRate = 96000});
  moved.Restart({.sampleRate = kRate});
  EXPECT_EQ(sound(moved).left, expected.left);
}

TEST(Rendering, WaitsForLoadsOnlyOffline) {
  for (const bool offline : {false, true}) {
    PluginRig rig({.offline = offline});
    std::atomic<bool> loaded = false, rendered = false;
    // The job belongs to the thread's function and ends with it, after `loaded` is set, so a
    // Render that waited sees true. Online, the loader goes on until `rendered` is set, which
    // happens only after Render has returned.
    std::jthread loader([&, job = rig.Plug().Audio().Conditions().pendingLoadJobs.Begin()] {
      do std::this_thread::sleep_for(std::chrono::milliseconds(20));
      while (!offline && !rendered);
      loaded = true;
    });
    rig.Render(64);
    EXPECT_EQ(loaded, offline);
    rendered = true;
  }
}

TEST(Preview, PlaysAtItsOwnRateOnceOrInALoop) {
  PluginRig rig;
  PreviewPlayer& preview = rig.Plug().Audio().Preview();
  PreviewPCM ramp = {{0, 0.2f, 0.4f, 0.6f}, {0, 0, 0, 0}, kRate / 2};
  preview.Start(std::make_shared<PreviewPCM>(ramp), 0.5f);
  // At half the host's rate the position moves 0.5 a frame, so with a gain of 0.5 the output
  // climbs by 0.05. The last value comes from position 2.5; at 3 there is no next sample to
  // interpolate towards, and the preview ends.
  EXPECT_LT(LargestDifference(rig.Render(8).left, Signal{0, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0, 0}), 1e-6);
  EXPECT_EQ(preview.Position(), PreviewPlayer::kStopped);

  ramp.loop = true;
  preview.Start(std::make_shared<PreviewPCM>(ramp), 1, 2);
  // Starting at 2, the positions are 2, 2.5, 0 and 0.5: the loop wraps at 3, the last sample's
  // index, and stands at 1 afterwards.
  EXPECT_LT(LargestDifference(rig.Render(4).left, Signal{0.4f, 0.5f, 0, 0.1f}), 1e-6);
  EXPECT_EQ(preview.Position(), 1);
  preview.Stop();
  EXPECT_EQ(Peak(rig.Render(64).left), 0);
}

TEST(Preview, AudioOfNoKnownRatePlaysAt44100AndOneTooShortLeavesWhatPlays) {
  PluginRig rig;
  for (const double unknown : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    rig.Plug().Audio().Preview().Start(std::make_shared<PreviewPCM>(PreviewPCM{{0, 1}, {0, 0}, unknown}), 1);
    // The second frame lies one step along a ramp from 0 to 1, so its value is the ratio of the
    // rates: 44100 / 48000 = 0.91875.
    EXPECT_NEAR(rig.Render(2).left[1], 44100 / kRate, 1e-6) << unknown;
  }
  SamplePreviews& previews = rig.Plug().Editing().Previews();
  ASSERT_TRUE(previews.Play(std::make_shared<PreviewPCM>(PreviewPCM{Signal(9600, 0.5f), Signal(9600, 0.5f), kRate}), 1,
                            SamplePreviews::Kind::WholeSample));
  EXPECT_FALSE(
      previews.Play(std::make_shared<PreviewPCM>(PreviewPCM{{1}, {1}, kRate}), 1, SamplePreviews::Kind::Piece));
  EXPECT_EQ(previews.Playing(), SamplePreviews::Kind::WholeSample);
  EXPECT_NEAR(Peak(rig.Render(64).left), 0.5, 1e-6);
}

TEST(Meters, ShowTheInputAndTheOutputWhileTheEditorIsOpen) {
  PluginRig rig({.input = true});
  Renderer& audio = rig.Plug().Audio();
  rig.Plug().Engine().Monitors().outputCaptureOn = true;
  audio.InputLevels().active = true;
  audio.Preview().Start(std::make_shared<PreviewPCM>(PreviewPCM{Sine(1000, 9600, 0.5), Sine(1000, 9600, -0.25), kRate}),
                        1);
  rig.Render(4800, Signal{kNan, -0.7f}, Signal{0.2f});

  const KVMeterFrame frame = audio.OutputLevels().TakeFrame();
  EXPECT_NEAR(frame.peakL, 0.5, 1e-3);
  EXPECT_NEAR(frame.rmsR, 0.25 / std::sqrt(2), 1e-3);
  // The right channel is the left one inverted and halved; correlation ignores the level and gives
  // -1.
  EXPECT_NEAR(frame.correlation, -1, 1e-3);
  // Taking a frame starts a new one, so a second take with nothing rendered between has no
  // correlation to show.
  EXPECT_FALSE(audio.OutputLevels().TakeFrame().correlationValid);
  // The peak is an absolute value, and the not-a-number before it leaves no trace.
  EXPECT_EQ(audio.InputLevels().peaks.Take().left, 0.7f);
  EXPECT_GT(audio.Load().average, 0);
}

TEST(Meters, ASubBlockSlowerThanItsOwnDurationIsAnOverrun) {
  ProcessingLoad load;
  load.AddSubBlock(0.0005, 0.001);
  load.AddSubBlock(0.003, 0.001);
  EXPECT_EQ(load.overrunCount, 1);
  EXPECT_NEAR(load.peak, 300, 1e-3);
  // The loads are 50 % and 300 %. Each enters with a weight of 0.15: first 0.15 * 50 = 7.5, then
  // 0.85 * 7.5 + 0.15 * 300 = 51.375.
  EXPECT_NEAR(load.average, 0.85f * 7.5f + 0.15f * 300, 1e-3);
  EXPECT_NEAR(load.maxBlockMillis, 3, 1e-6);
  load.AddSubBlock(1, 0.001);
  EXPECT_NEAR(load.peak, 999, 1e-3) << "a stall reads as 999 %, not as millions";
}

}  // namespace
}  // namespace test
