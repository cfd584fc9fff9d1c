/*
 * Checks the machinery around the effects: their order, switching them in and out, sleep and
 * silence, the output stage and the meters. Many tests render the same input twice, once by a
 * shortcut and once the long way, and demand equal output, often to the bit. FxRig drives a whole
 * rack, while ProbeSlot drives a single slot whose effect mutes its input and counts time, so the
 * output shows the dry share and the clock shows which calls arrived. The order of calls matters
 * throughout, since slots keep state from one run, sleep or idle feed to the next.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>

#include "engine/effects/effect_slot.h"
#include "engine/effects/granular/grain_planner.h"
#include "engine/effects/output/output_stage.h"
#include "engine/effects/spectrum_analyser.h"
#include "engine/effects/stereo_chunk.h"
#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;

// The partition is stable, so the other effects keep their default order behind the chosen one.
FxOrder OrderStartingWith(FxId first) {
  std::array<int, kNumFx> ids = FxOrder().ToIds();
  std::ranges::stable_partition(ids, [&](int id) { return id == FxIndex(first); });
  return FxOrder::FromIds(ids);
}

TEST(FxOrder, EndsWithStereoAndLimiterAndFallsBackToTheDefault) {
  std::vector<int> ids(kNumFx);
  std::iota(ids.begin(), ids.end(), 0);
  // Ids 13 and 14 are taken out of their places and put last, 14 before 13, while the rest keep
  // the order they were given.
  EXPECT_EQ(FxOrder::FromIds(ids).ToIds(),
            (std::array{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 14, 13}));
  EXPECT_EQ(FxOrder::FromIds(std::span(ids).first(18)), FxOrder());
  // With ids[3] replaced, 0 appears twice, while -1 and 19 lie outside the 19 valid ids. Each
  // makes the whole order fall back, not just the one entry.
  for (int wrong : {0, -1, 19}) {
    ids[3] = wrong;
    EXPECT_EQ(FxOrder::FromIds(ids), FxOrder()) << wrong;
  }
}

/// A low-pass and a hard clip: the harmonics show which comes first.
struct FilterAndClip : FxRig {
  FilterAndClip() : FxRig({FxId::Eq, FxId::Distortion}) {
    params.eq.bands[0] = {.on = true, .type = EqBandType::LowPass, .frequencyHz = 300, .q = 1, .slope = EqSlope::Db48};
    params.distortion = {.drive = 0.6f, .type = ClipType::HardClip};
  }
  // The fifth harmonic of 200 Hz lies at 1000 Hz, well above the low-pass at 300 Hz. Filtered
  // first, the tone still reaches the clipper, which adds the harmonic; clipped first, the
  // harmonic is filtered away.
  double FifthHarmonicDb() { return Db(Amplitude(Steady(200, 0.4), 1000)); }
};

TEST(FxRack, RunsInTheChosenOrderAndChangesItWithoutAClick) {
  FilterAndClip rig;
  EXPECT_GT(rig.FifthHarmonicDb(), -25);
  EXPECT_LT(rig.ClickRatio([&] { rig.rack.SetOrder(OrderStartingWith(FxId::Distortion)); }), 1.2);
  EXPECT_LT(rig.FifthHarmonicDb(), -80);
}

TEST(FxRack, MovingARestingEffectDoesNotInterruptTheSound) {
  FilterAndClip moved, untouched;
  const Signal input = Sine(200, 4800, 0.4);
  moved.Run(input);
  untouched.Run(input);
  moved.rack.SetOrder(OrderStartingWith(FxId::Compressor));
  // Exact equality rules out even a short fade: the compressor is not running, so moving it may
  // not touch a single sample.
  EXPECT_EQ(moved.Run(input), untouched.Run(input));
}

TEST(FxRack, BypassKeepsTheDrySignalInStepAndThenReturnsToTheLiveInput) {
  FxRig rig({FxId::Eq});
  // Linear phase delays the sound by 1024 frames, which is why the parts below are compared with
  // input from 1024 frames earlier.
  rig.params.eq.phase = EqPhase::Linear;
  const Signal input = WhiteNoise(12288, 0.5);
  const auto part = [&](int from) { return Signal(input.begin() + from, input.begin() + from + 4096); };
  const auto difference = [](const Signal& a, const Signal& b, double from, double to) {
    return LargestDifference(Between(a, from, to), Between(b, from, to));
  };
  rig.Run(part(0));

  rig.rack.SetBypass(FxId::Eq, true);
  EXPECT_EQ(rig.Latency(), 0);
  // The latency is reported as 0 at once, but the rack may not be left out of the path yet, as it
  // still has to fade from the delayed signal to the live one.
  EXPECT_FALSE(rig.rack.IsIdleForDirectPath(rig.params));
  const Signal leaving = rig.Run(part(4096));
  // For the first 20 ms the output is still the delayed input; from 27 ms on it is the live input,
  // bit for bit.
  EXPECT_LT(difference(leaving, part(4096 - 1024), 0, 0.02), 1e-5);
  EXPECT_EQ(difference(leaving, part(4096), 0.027, 0.08), 0);

  rig.rack.SetBypass(FxId::Eq, false);
  // The first 1024 delayed frames come from the part played under bypass, so the slot must have
  // gone on recording while it was out.
  EXPECT_LT(difference(rig.Run(part(8192)), part(8192 - 1024), 0.0051, 0.08), 1e-5);
}

TEST(FxRack, StartsAtOnceNewOrOutOfSleepButFadesInWhenSoundHasBeenPassing) {
  enum class Before { Nothing, Sleep, SoundPasses };
  for (Before before : {Before::Nothing, Before::Sleep, Before::SoundPasses}) {
    FxRig rig({FxId::Eq});
    // A high-pass turns a constant input into 0, so the last of 64 frames tells the cases apart:
    // near 0 the effect ran at full strength from the start, near 0.5 it has barely begun to fade
    // in.
    rig.params.eq.bands[0] = {.on = true, .type = EqBandType::HighPass, .frequencyHz = 10000};
    if (before != Before::Nothing) rig.Sleep(1000);
    Signal passing(64, 0.5f);
    if (before == Before::SoundPasses) rig.rack.IdleFeed(rig.params, {passing.data(), passing.data(), 64});
    EXPECT_NEAR(rig.Run(Signal(64, 0.5f)).back(), before == Before::SoundPasses ? 0.5 : 0, 0.01)
        << static_cast<int>(before);
  }
}

// A rack that is out listens to what passes. Once it has heard only +0 for longer than any slot remembers, it skips
// further +0, which must leave it as if it had listened: -0, which it cannot skip, shows what listening gives.
// A rack skips only chunks whose every bit is clear: a -0 or the smallest number anywhere in either channel counts.
TEST(StereoChunk, OnlyPositiveZerosEverywhereAreSilence) {
  // Lengths on and off a multiple of 8, so that a check which takes several samples at a time is
  // also tried on its remainder.
  for (const int frames : {1, 7, 8, 15, 64}) {
    StereoChunk chunk;
    const StereoSpan audio = chunk.Span(frames);
    audio.Clear();
    EXPECT_TRUE(IsAllPositiveZero(audio)) << frames;
    // -0 compares equal to 0, and the smallest denormal can be flushed to 0 in arithmetic, so a
    // plain float comparison could miss either.
    for (const float odd : {-0.0f, std::numeric_limits<float>::denorm_min(), 1.0f}) {
      for (int frame = 0; frame < frames; ++frame) {
        for (float* channel : {audio.left, audio.right}) {
          channel[frame] = odd;
          EXPECT_FALSE(IsAllPositiveZero(audio)) << frames << " " << frame << " " << odd;
          // Put back to +0 so that the next position is tested alone.
          channel[frame] = 0;
        }
      }
    }
  }
}

// A slot that stayed out is passed by, chunk after chunk, until it is switched in, however that is done.
TEST(FxRack, AnEffectSwitchedInAfterChunksOutRunsAtOnce) {
  for (const bool asASet : {false, true}) {
    FxRig rig({});
    rig.params.ringMod.mix = 1;
    const Signal input = Sine(300, 9600, 0.5);
    // The ring modulator is turned up but switched out, so the sound must pass unchanged to the
    // bit.
    EXPECT_EQ(rig.Run(Signal(input.begin(), input.begin() + 640)), Signal(input.begin(), input.begin() + 640));
    if (asASet) {
      rig.rack.SetEffects(FxSet().set(FxIndex(FxId::RingMod)));
    } else {
      rig.rack.SetBypass(FxId::RingMod, false);
    }
    const Signal rest(input.begin() + 640, input.end());
    const Signal output = rig.Run(rest);
    // Just the last 100 ms are compared, by which time a fade after the switch is over.
    EXPECT_GT(LargestDifference(Signal(output.end() - 4800, output.end()), Signal(rest.end() - 4800, rest.end())), 0.2)
        << asASet;
  }
}

TEST(FxRack, ARackThatSkipsSilenceStillHearsWhatFollowsIt) {
  // The sign of the zero picks the path: +0 lets the rack skip, -0 makes it listen to every chunk.
  const auto heardAfterSilence = [](float zero) {
    FxRig rig({});
    rig.params.granular = {.mix = 1, .density = 40, .sizeMs = 30};
    rig.params.eq.phase = EqPhase::Linear;
    rig.params.eq.bands[0] = {.on = true, .type = EqBandType::HighPass, .frequencyHz = 2000};
    const auto feed = [&](Signal audio) {
      for (int start = 0; start + 64 <= std::ssize(audio); start += 64)
        rig.rack.IdleFeed(rig.params, {audio.data() + start, audio.data() + start, 64});
    };
    feed(WhiteNoise(4800, 0.5));
    // Half a second beyond the granular memory, so that the noise before it is forgotten and
    // skipping can begin.
    feed(Signal(rig.Frames(kGranularMemorySeconds + 0.5), zero));
    feed(Sine(700, 4800, 0.5));
    rig.rack.SetBypass(FxId::Granular, false);
    rig.rack.SetBypass(FxId::Eq, false);
    // The input is silent here, so what is heard comes from what the two effects recorded while
    // they were out.
    return rig.Run(Signal(9600));
  };
  const Signal skipped = heardAfterSilence(0.0f), listened = heardAfterSilence(-0.0f);
  // Guards the comparison below, which two silent outputs would also pass.
  EXPECT_GT(Rms(skipped), 0.01);
  EXPECT_LT(LargestDifference(skipped, listened), 1e-6);
}

// Sound that a rack out of the path records once for all its slots whose dry lines would only record it reaches each
// of them, when anything else does, as if it had recorded it itself: an effect with latency switched in under sound,
// after silence, after a sleep or a reset, or whose dry line still faded when the sound came; bits are compared.
TEST(FxRack, SoundHeardOnceForAllSlotsReachesEachAsIfHeardByIt) {
  const struct {
    const char* name;
    FxId effect;
    void (*between)(FxRig& rig);
  } cases[] = {
      {"compressor under sound", FxId::Compressor, [](FxRig&) {}},
      {"linear-phase equalizer under sound", FxId::Eq, [](FxRig&) {}},
      {"limiter under sound", FxId::Limiter, [](FxRig&) {}},
      {"compressor after silence", FxId::Compressor,
       [](FxRig& rig) {
         Signal zeros(64);
         for (int chunk = 0; chunk < 3; ++chunk) rig.rack.IdleFeed(rig.params, {zeros.data(), zeros.data(), 64});
       }},
      {"equalizer after a sleep", FxId::Eq, [](FxRig& rig) { rig.Sleep(256); }},
      {"limiter after a reset", FxId::Limiter, [](FxRig& rig) { rig.rack.Reset(false); }},
      {"compressor that ran before it was heard", FxId::Compressor,
       [](FxRig& rig) {
         // A short run followed by a bypass leaves the dry line fading, and the 192 frames of
         // sound then arrive in that state.
         rig.rack.SetBypass(FxId::Compressor, false);
         rig.Run(Sine(440, 300, 0.3));
         rig.rack.SetBypass(FxId::Compressor, true);
         Signal sound = Sine(220, 192, 0.4);
         for (int start = 0; start < 192; start += 48)
           rig.rack.IdleFeed(rig.params, {sound.data() + start, sound.data() + start, 48});
       }},
  };
  for (const auto& c : cases) {
    // With share false each slot records for itself, which gives the reference for the shared
    // recording.
    const auto play = [&](bool share) {
      FxRig rig({});
      rig.rack.ShareListening(share);
      // A ratio of 1 without makeup leaves the level alone, so the compressor acts as a plain
      // delay of 5 ms and its output exposes what its line holds.
      rig.params.compressor = {.mix = 1, .ratio = 1, .autoMakeup = false, .lookaheadMs = 5};
      rig.params.eq.phase = EqPhase::Linear;
      rig.params.eq.bands[0] = {.on = true, .type = EqBandType::HighPass, .frequencyHz = 2000};
      rig.params.limiter.mix = 1;
      Signal sound = WhiteNoise(4000, 0.5);
      // Chunks that do not divide the lines' lengths.
      for (int start = 0; start + 40 <= std::ssize(sound); start += 40)
        rig.rack.IdleFeed(rig.params, {sound.data() + start, sound.data() + start, 40});
      c.between(rig);
      const bool ignoresSilence = rig.rack.IgnoresSilence();
      rig.rack.SetBypass(c.effect, false);
      Signal out = rig.Run(Sine(700, 4800, 0.5));
      // Appended to the audio so that both ways must also agree on whether the rack ignores
      // silence at that point.
      out.push_back(ignoresSilence);
      // Comparing floats would take -0 for +0 and would fail on equal NaNs; comparing their bits
      // does neither.
      std::vector<std::uint32_t> bits(out.size());
      std::memcpy(bits.data(), out.data(), out.size() * sizeof(float));
      return bits;
    };
    EXPECT_EQ(play(true), play(false)) << c.name;
  }
}

/// Mutes what it is fed, and counts the time that its clock has seen.
struct Probe : Effect {
  void Prepare(double) override {}
  // Borrows the chorus mix as its switch, so a test can turn the probe down through the parameters
  // without a bypass.
  bool IsEnabled(const FxParams& params) const override { return params.chorus.mix > 0; }
  bool IsSounding() const override { return false; }
  void Start(const FxParams&, const FxContext&, FxStart) override {}
  void Process(const FxParams&, const FxContext&, StereoSpan audio) override {
    // Process, Advance and CatchUp all add to the same clock in frames, so a stretch of time that
    // is dropped or delivered twice shows up as a wrong total.
    clock += audio.frames;
    audio.Scale(gain);
  }
  void RestartModulation() override { clock = 0; }
  void Advance(const FxParams&, const FxContext&, int count) override { clock += count; }
  void CatchUp(const FxParams&, const FxContext&, double seconds) override { clock += seconds * kRate; }

  // Starts at -1, not 0, so a probe whose modulation was never restarted ends one frame short.
  double clock = -1;
  // At 0 the output is the dry share alone; a test sets NAN to make the effect blow up.
  float gain = 0;
};

struct ProbeSlot {
  ProbeSlot() {
    // The slot takes ownership here. The raw pointer stays for looking inside and is valid only
    // while the slot keeps the effect.
    slot.Add(std::unique_ptr<Effect>(probe));
    slot.Prepare(kRate, kvnode::kAssumedMaxBlockFrames);
    slot.SetBypassed(false);
    params.chorus.mix = 1;
  }

  /// The output for an input of ones.
  Signal Run(int frames) {
    Signal left(frames, 1), right = left;
    ForEachChunk({left.data(), right.data(), frames}, [&](StereoSpan chunk, int) {
      slot.Process(params, onset, context, FxStart::Instant, chunk);
      // Moves on after each chunk, so the slot sees the position of the chunk's first frame. Sleep
      // does not move it in these tests.
      context.samplePosition += chunk.frames;
    });
    return left;
  }

  // Initialised before the constructor's body, which hands it to the slot.
  Probe* probe = new Probe;
  EffectSlot slot;
  FxParams params;
  OnsetSettings onset;
  FxContext context;
};

// A rack whose effects are all out or disabled counts its sleep for them, and they catch up just as if each chunk of
// sleep had reached them: a rack woken between every sleep plays the same once the chorus comes back, whether it was
// switched out or turned down, and also when it is turned up during the sleep.
TEST(FxRack, ARackAsleepKeepsTheTimeOfItsEffects) {
  enum class Away { Out, TurnedDown, TurnedUpAsleep };
  const auto play = [](Away away, bool wokenEachTime) {
    FxRig rig({FxId::Chorus});
    rig.params.chorus.mix = 0.5f;
    rig.Run(Sine(300, 4800, 0.5));
    const bool out = away == Away::Out;
    if (out) rig.rack.SetBypass(FxId::Chorus, true);
    if (!out) rig.params.chorus.mix = 0;
    rig.Run(Signal(4800, 0));
    for (int sleep = 0; sleep < 400; ++sleep) {
      // Sets the state the slot already has: the call changes nothing about the effect and serves
      // to wake the rack.
      if (wokenEachTime) rig.rack.SetBypass(FxId::Chorus, out);
      if (away == Away::TurnedUpAsleep && sleep == 200) rig.params.chorus.mix = 0.5f;
      // Lengths of 64, 65 and 66 in turn, so the count cannot rest on equal chunks.
      rig.Sleep(64 + sleep % 3);
    }
    rig.rack.SetBypass(FxId::Chorus, false);
    rig.params.chorus.mix = 0.5f;
    return rig.Run(Sine(300, 9600, 0.5));
  };
  for (const Away away : {Away::Out, Away::TurnedDown, Away::TurnedUpAsleep}) {
    const Signal reference = play(away, true);
    EXPECT_GT(Peak(reference), 0.1);
    // Compared exactly, since a chorus whose clock is off by a frame would read its delay line
    // elsewhere.
    EXPECT_TRUE(play(away, false) == reference) << static_cast<int>(away);
  }
}

TEST(EffectSlot, ModulationKeepsTimeThroughSleepAndRestartsAfterARest) {
  ProbeSlot rig;
  rig.Run(100);
  rig.slot.Sleep(rig.params, rig.context, 50);
  rig.params.chorus.mix = 0;
  rig.slot.Sleep(rig.params, rig.context, 30);
  rig.params.chorus.mix = 1;
  rig.Run(10);
  // 100 run + 50 slept + 30 slept while turned down + 10 run = 190: sleep counts whether or not
  // the effect is enabled.
  EXPECT_NEAR(rig.probe->clock, 190, 1e-6);

  // Every rest after a run stops the effect, not only the first.
  for (int round = 0; round < 2; ++round) {
    rig.params.chorus.mix = 0;
    // Unlike sleep, a run with the effect turned down is a rest. The next run restarts the clock
    // at 0, so it reads 10 and not 200.
    rig.Run(10);
    rig.params.chorus.mix = 1;
    rig.Run(10);
    EXPECT_EQ(rig.probe->clock, 10) << round;
  }
}

// Turned down through two chunks of sleep and up again for a third, an effect catches up with every chunk. Switched
// out and back in instead, it starts afresh at the switch, as one switched in awake does, and keeps time from there.
TEST(EffectSlot, AnEffectThatSleepsOutCatchesUpWithEverySleepUnlessSwitchedBackIn) {
  const struct {
    bool switchedOut;
    // In frames: the effect that is merely turned down keeps all its time, 100 + 192 + 10 = 302;
    // the one switched back in before the third sleep counts from there, 64 + 10 = 74.
    double clock;
  } cases[] = {{false, 100 + 3 * 64 + 10}, {true, 64 + 10}};
  for (const auto& c : cases) {
    ProbeSlot rig;
    rig.Run(100);
    if (c.switchedOut) {
      rig.slot.SetBypassed(true);
    } else {
      rig.params.chorus.mix = 0;
    }
    for (int chunk = 0; chunk < 3; ++chunk) {
      if (chunk == 2 && c.switchedOut) rig.slot.SetBypassed(false);
      if (chunk == 2 && !c.switchedOut) rig.params.chorus.mix = 1;
      rig.slot.Sleep(rig.params, rig.context, 64);
    }
    rig.Run(10);
    EXPECT_NEAR(rig.probe->clock, c.clock, 1e-6) << c.switchedOut;
  }
}

TEST(EffectSlot, OnsetPassesTheStartOfAPhraseDry) {
  const struct {
    // In order: the delay in ms, the fade in ms and the curve. With {20, 100, 0} at 70 ms the fade
    // is (70 - 20) / 100 = half done. A curve of 1 leaves 0.5^4 = 0.0625 dry at the middle, and -1
    // mirrors that. Without a fade time the change is still spread out, and is over by 105.1 ms.
    OnsetSettings onset;
    double ms, dryShare;
  } cases[] = {{{100, 0, 0}, 99, 1},      {{100, 0, 0}, 105.1, 0},        {{20, 100, 0}, 70, 0.5},
               {{0, 100, 1}, 50, 0.0625}, {{0, 100, -1}, 50, 1 - 0.0625}, {{0, 100, 0}, 25, 0.75}};
  for (const auto& c : cases) {
    ProbeSlot rig;
    rig.onset = c.onset;
    EXPECT_EQ(Peak(rig.Run(640)), 0);
    rig.context.phraseStart = rig.context.samplePosition;
    const Signal output = rig.Run(7200);
    EXPECT_NEAR(output[static_cast<int>(c.ms * 48)], c.dryShare, 1e-3) << c.ms;
    // The run before ended at 0, so output[0] is itself the step into the phrase and has to be as
    // small as the steps that follow.
    EXPECT_LT(std::max<double>(output[0], LargestStep(output)), 0.04) << c.ms;
  }
}

TEST(EffectSlot, AnEffectThatBlowsUpIsSkippedAndStartedAfresh) {
  ProbeSlot rig;
  rig.probe->gain = NAN;
  // The NaNs must not get out: the slot gives back its input, which is all ones.
  EXPECT_EQ(rig.Run(128), Signal(128, 1));
  rig.probe->gain = 0;
  EXPECT_EQ(Peak(rig.Run(64)), 0);
  // The failed 128 frames are gone from the clock, which shows that the effect was restarted
  // before this run.
  EXPECT_EQ(rig.probe->clock, 64);
}

TEST(OutputStage, IsNearlyClearForSmallSignalsAndBoundsLargeOnes) {
  FxRig rig({}, kRate, FxRack::Role::Master);
  EXPECT_EQ(Peak(rig.Run(Signal(1000))), 0);
  EXPECT_NEAR(rig.GainDb(1000, 0.01), Db(1.02), 0.02);
  EXPECT_NEAR(Peak(rig.Steady(100, 20)), 1.3, 0.15);
  // Saturation adds harmonics above half the rate, such as the seventh at 30247 Hz, which would
  // fold down to 17753 Hz if nothing held them back.
  EXPECT_LT(InharmonicDb(rig.Steady(4321, 1), 4321), -80);
  // A constant input has to die away, here within half a second.
  EXPECT_LT(std::abs(rig.Run(Signal(24000, 0.5f)).back()), 1e-4);

  // Close to the largest float, so gains above 1 can overflow to infinity inside the stage. After
  // a short silence it has to work as before.
  rig.Run(Signal(64, 3e38f));
  rig.Run(Signal(4800));
  EXPECT_NEAR(rig.GainDb(1000, 0.01), Db(1.02), 0.02);
}

TEST(OutputStage, GivesTheSameBitsHoweverTheAudioIsCut) {
  const Signal input = Sine(3000, 700, 1.4);
  const auto render = [&](std::initializer_list<int> cuts) {
    OutputStage stage;
    stage.Prepare(kRate);
    Stereo out{input, input};
    // The right channel differs from the left, so that swapped or shared channel state would show.
    for (float& sample : out.right) sample *= -0.5f;
    int start = 0;
    for (std::size_t i = 0; start < static_cast<int>(input.size()); ++i) {
      // Goes through the cuts in a cycle and trims the last one to what is left of the 700 frames.
      const int frames = std::min(std::data(cuts)[i % cuts.size()], static_cast<int>(input.size()) - start);
      stage.Process({}, {out.left.data() + start, out.right.data() + start, frames});
      start += frames;
    }
    return out;
  };
  const Stereo whole = render({700});
  for (const auto cuts : {std::initializer_list<int>{1}, {3, 64, 65}, {63, 7, 128}}) {
    const Stereo cut = render(cuts);
    EXPECT_EQ(cut.left, whole.left);
    EXPECT_EQ(cut.right, whole.right);
  }
}

TEST(OutputStage, BinauralShiftsOnlyTheRightChannelAndKeepsTheBass) {
  for (double rate : {44100, 96000}) {
    FxRig rig({}, rate, FxRack::Role::Master);
    rig.params.binauralHz = 20;
    const Signal tone = Sine(400, rig.Frames(1), 0.01, rate), bass = Sine(35, rig.Frames(1), 0.01, rate);
    const Stereo output = rig.Run({tone, tone});
    // Levels are relative to 0.01 * 1.02, the tone after the stage's own small gain.
    const auto levelDb = [&](const Signal& signal, double hz) { return Db(Amplitude(signal, hz, rate) / 0.0102); };
    EXPECT_NEAR(levelDb(output.left, 400), 0, 0.1);
    EXPECT_NEAR(levelDb(output.right, 420), 0, 0.1);
    // 400 Hz is the unshifted tone and 380 Hz its mirror image; a proper shift to 420 Hz leaves
    // little of either.
    EXPECT_LT(std::max(levelDb(output.right, 400), levelDb(output.right, 380)), -40);
    EXPECT_NEAR(levelDb(rig.Run({bass, bass}).right, 35), 0, 0.3);
  }
}

// While nobody looks the analyser only records, in another way; once looked at, it must show what it would have shown
// had it been looked at all along, broken samples and all.
TEST(SpectrumAnalyser, ShowsTheSameOnceReadAsWhenReadAllAlong) {
  FineSpectrum watched, unwatched;
  SpectrumAnalyser always(watched), later(unwatched);
  always.Prepare(48000);
  later.Prepare(48000);
  Signal left = Sine(440, 30000, 0.5), right = Sine(3000, 30000, 0.3);
  std::fill_n(left.begin() + 15000, 40, std::numeric_limits<float>::quiet_NaN());
  right[20001] = std::numeric_limits<float>::infinity();
  int start = 0;
  for (int i = 0; start < static_cast<int>(left.size()); ++i) {
    // Uneven chunks make the edges of the analyser's blocks fall anywhere within a chunk.
    const int frames = std::min(std::array{64, 1, 37, 200, 9}[i % 5], static_cast<int>(left.size()) - start);
    const StereoSpan chunk{left.data() + start, right.data() + start, frames};
    start += frames;
    const bool looked = start > 22000;
    always.Push(chunk, true);
    later.Push(chunk, looked);
    for (int band = 0; band < kFineSpectrumBands; ++band) {
      const float shown = watched.Read(band);
      if (looked) unwatched.Read(band);
      // The late analyser gets 2304 frames from the first look before the two must agree exactly.
      if (start > 22000 + 2048 + 256) {
        ASSERT_EQ(unwatched.Read(band), shown) << start << " " << band;
      }
    }
  }
}

// Bands are spaced evenly in pitch from 20 Hz to 20 kHz: 20 Hz gives band 0, and 632 Hz the middle
// one. 20 kHz itself would give an index one past the end.
int FineBandOf(double hz) { return static_cast<int>(kFineSpectrumBands * std::log(hz / 20) / std::log(1000)); }

TEST(SpectrumAnalyser, ShowsPartialsWhileItIsRead) {
  for (double rate : {8000, 48000}) {
    FineSpectrum spectrum;
    SpectrumAnalyser analyser(spectrum);
    analyser.Prepare(rate);
    const auto play = [&](double hz, int frames) {
      Signal sine = Sine(hz, frames, 0.5, rate);
      ForEachChunk({sine.data(), sine.data(), frames}, [&](StereoSpan chunk, int) {
        // Reading is what tells the analyser that someone looks. Tones of 10240 frames are read
        // along the way, while those of two seconds fail this test and go unread.
        if (frames < rate * 2) spectrum.Read(0);
        analyser.Push(chunk, true);
      });
    };
    for (double hz : {100, 500, 3000}) {
      play(hz, 10240);
      EXPECT_NEAR(spectrum.Read(FineBandOf(hz)), 0.47, 0.05) << hz;
      EXPECT_LT(spectrum.Read(FineBandOf(hz / 2)), 0.005) << hz;
    }
    if (rate == 8000) {
      // 5000 Hz is above half of this rate, so its band must stay empty.
      EXPECT_EQ(spectrum.Read(FineBandOf(5000)), 0);
    }

    // These two seconds let the analyser notice that reading has stopped, so the 1000 Hz tone
    // after them must leave no trace.
    play(3000, static_cast<int>(2 * rate));
    play(1000, static_cast<int>(2 * rate));
    EXPECT_LT(spectrum.Read(FineBandOf(1000)), 0.005) << "nobody was reading";
  }
}

TEST(FxRack, MetersShowWhatRuns) {
  FxRig rig({FxId::Eq}, kRate, FxRack::Role::Master);
  rig.context.analysing = true;
  rig.params.eq.bands[0] = {.on = true, .frequencyHz = 3100, .gainDb = -6};
  rig.Steady(3100, 0.5);
  FxMeters& meters = rig.rack.Meters();
  EXPECT_NEAR(meters.spectrum.Read(FineBandOf(3100)), 0.47, 0.05);
  // The band cuts 0.5 to about 0.25. The allowed 0.04 to 0.26 leaves room for a falling meter but
  // excludes the uncut 0.5.
  EXPECT_NEAR(meters.slotPeaks[FxIndex(FxId::Eq)], 0.15, 0.11);
  EXPECT_EQ(meters.slotPeaks[FxIndex(FxId::Compressor)], 0);
  rig.Sleep(64);
  EXPECT_EQ(meters.slotPeaks[FxIndex(FxId::Eq)], 0);
}

}  // namespace
