/*
 * Checks the reverb alone in a rig: when it begins to sound, how fast it decays, what its filters
 * and extras do, and the impulse layer that runs beside its delay lines. ReverbRig starts from a
 * fully wet tail that falls 60 dB in a second. Tests send a burst or noise and compare levels in
 * later windows, often against a second rig that differs in one setting, so that whatever the two
 * share cancels out. The impulse comes through rig.context, and the spectrum has to outlive its
 * use there.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/effects/convolution/impulse_spectrum.h"
#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;

struct ReverbRig : FxRig {
  /// The tail falls by 60 dB a second.
  explicit ReverbRig(double sampleRate = kRate) : FxRig({FxId::Reverb}, sampleRate) {
    reverb = {.mix = 1, .size = 0.5f, .damp = 0, .preDelayMs = 0};
  }

  /// The response to a smooth 0.2 s of a sine.
  Signal Burst(double hz, double seconds) {
    Signal input = Sine(hz, Frames(0.2), 0.2, rate);
    // The half sine brings the burst in from zero and back, so no click spreads energy into other
    // bands. This has to happen before the resize, because input.size() sets the length of the
    // curve.
    for (int i = 0; i < std::ssize(input); ++i) input[i] *= static_cast<float>(std::sin(3.14159 * i / input.size()));
    input.resize(Frames(seconds));
    return Run(input);
  }

  ReverbSettings& reverb = params.reverb;
};

// No rate is handed to Between, so this suits signals of rigs at the default rate.
// MeasuredDecaySeconds passes its own.
double LevelDb(const Signal& signal, double from, double to) { return Db(Rms(Between(signal, from, to))); }

using Change = void (*)(ReverbSettings&);

TEST(Reverb, FirstSoundComesAfterThePreDelayAndTheShortestLine) {
  const struct {
    ReverbPattern pattern;
    float room, preDelayMs;
    int frames;
  } cases[] = {{ReverbPattern::Gardner, 1, 0, 1307},
               {ReverbPattern::Fibonacci, 1, 100, 4410 + 929},
               {ReverbPattern::Bathroom, 2, 0, 443}};
  for (const auto& c : cases) {
    // Twice the rate must give twice the frames, which is the same time.
    for (int factor : {1, 2}) {
      ReverbRig rig(44100 * factor);
      rig.reverb.pattern = c.pattern;
      rig.reverb.room = c.room;
      rig.reverb.preDelayMs = c.preDelayMs;
      EXPECT_EQ(FirstSound(rig.Run(Impulse(12000)), 1e-4), c.frames * factor);
    }
  }
}

TEST(Reverb, EachBandDecaysInItsTime) {
  const struct {
    Change change;
    double hz, seconds;
  } cases[] = {{[](auto&) {}, 1000, 1},
               {[](auto& r) { r.size = 7 / 12.0f; }, 1000, 2},
               {[](auto& r) { r.matrix = ReverbMatrix::Householder; }, 1000, 1},
               {[](auto& r) { r.modDepth = 0.5f; }, 1000, 1},
               {[](auto& r) { r.algorithm = ReverbAlgorithm::Spring; }, 1000, 1.3},
               {[](auto& r) { r.lowDecay = 2; }, 40, 2},
               {[](auto& r) { r.highDecay = 2; }, 8000, 2},
               {[](auto& r) { r.damp = 0.25f, r.size = 7 / 12.0f; }, 16000, 1.58}};
  for (const auto& c : cases) {
    ReverbRig rig;
    c.change(rig.reverb);
    const Signal tail = rig.Burst(c.hz, 2.5);
    // The middles of the windows, 0.75 and 2.25 s, are 1.5 s apart. A drop of 90 dB between them
    // means 60 dB in 1 s, one of 45 dB means 2 s.
    EXPECT_NEAR(60 * 1.5 / (LevelDb(tail, 0.5, 1) - LevelDb(tail, 2, 2.5)), c.seconds, 0.12 * c.seconds) << &c - cases;
  }
}

// The slope of the tail after noise, fitted over 20 ms windows.
double MeasuredDecaySeconds(ReverbRig& rig, double from, double to) {
  // A second of noise fills the lines across the whole band before the silence in which the tail
  // is measured.
  rig.Run(WhiteNoise(rig.Frames(1), 0.3));
  const Signal tail = rig.Run(Signal(rig.Frames(to)));
  double sumT = 0, sumDb = 0, sumTT = 0, sumTDb = 0;
  int count = 0;
  for (double t = from; t + 0.02 <= to; t += 0.02, ++count) {
    const double db = Db(Rms(Between(tail, t, t + 0.02, rig.rate))), centre = t + 0.01;
    sumT += centre, sumDb += db, sumTT += centre * centre, sumTDb += centre * db;
  }
  // This is 60 dB over the negative slope of a least squares line through level against time. The
  // sums give the slope as its inverse, hence the swapped fraction.
  return -60 * (count * sumTT - sumT * sumT) / (count * sumTDb - sumT * sumDb);
}

TEST(Reverb, DecaysInItsTimeAtTheEndsOfSizeAndRate) {
  const struct {
    double rate;
    float size, room;
    double from, to, seconds;
  } cases[] = {{8000, 0.5f, 1, 0.2, 1, 1},
               {192000, 0.5f, 1, 0.2, 1, 1},
               {8000, 1, 1, 2, 10, 64},
               {192000, 1, 1, 2, 10, 64},
               {192000, 0.5f, 6, 0.5, 1.5, 1}};
  for (const auto& c : cases) {
    ReverbRig rig(c.rate);
    rig.reverb.size = c.size;
    rig.reverb.room = c.room;
    EXPECT_NEAR(MeasuredDecaySeconds(rig, c.from, c.to), c.seconds, 0.03 * c.seconds) << &c - cases;
  }
}

TEST(Reverb, LargestRoomFitsItsLinesAtTheHighestRate) {
  // The longest line would need more than its memory, so all eight shrink alike; the shortest keeps its prime.
  ReverbRig rig(192000);
  rig.reverb.pattern = ReverbPattern::Cathedral;
  rig.reverb.room = 6;
  const Signal response = rig.Run(Impulse(rig.Frames(1)));
  EXPECT_TRUE(AllFinite(response));
  // The product is about 60338.5 and the cast drops the half, so the first sound is expected at
  // frame 60338.
  EXPECT_EQ(FirstSound(response, 1e-4), static_cast<int>(13859 * (192000 / 44100.0)));
}

TEST(Reverb, ModulationBelowItsThresholdLeavesTheLinesAtRest) {
  const Signal input = WhiteNoise(9600, 0.3);
  ReverbRig still, barely, moving;
  barely.reverb.modDepth = 0.0005f;
  moving.reverb.modDepth = 0.01f;
  const Signal reference = still.Run(input);
  // Equality to the last bit is meant here: a depth this small must not move the reading points at
  // all, since even a tiny shift would alter the samples.
  EXPECT_EQ(barely.Run(input), reference);
  // This makes sure that a depth somewhat above the threshold does have an effect.
  EXPECT_GT(LargestDifference(moving.Run(input), reference), 0.01);
}

TEST(Reverb, CutsAndTrimsActOnTheirBands) {
  const struct {
    Change change;
    double hz, leastDb, mostDb;
  } cases[] = {{[](auto& r) { r.postTiltDb = 12; }, 12000, 5.8, 6.2},
               {[](auto& r) { r.postTiltDb = 12; }, 80, -6.2, -5.8},
               {[](auto& r) { r.preLowCutHz = 1000; }, 100, -21, -20},
               {[](auto& r) { r.preHighCutHz = 200; }, 2000, -20.5, -19.5},
               {[](auto& r) { r.midGain = 0.5f; }, 800, -70, -25},
               {[](auto& r) { r.midGain = 0.5f; }, 15000, -1, 0.5},
               {[](auto& r) { r.dampLow = 1; }, 80, -120, -25}};
  for (const auto& c : cases) {
    ReverbRig plain, changed;
    c.change(changed.reverb);
    const double db = LevelDb(changed.Burst(c.hz, 0.8), 0.6, 0.8) - LevelDb(plain.Burst(c.hz, 0.8), 0.6, 0.8);
    EXPECT_TRUE(db > c.leastDb && db < c.mostDb) << &c - cases << ": " << db;
  }
}

TEST(Reverb, LongAndShortDecaysAreAboutEquallyLoud) {
  ReverbRig small, large;
  // Size 0.7 decays in about 5 s against 1 s, and the level under steady noise must still agree
  // within 1 dB.
  large.reverb.size = 0.7f;
  const Signal noise = WhiteNoise(small.Frames(3), 0.2);
  EXPECT_NEAR(LevelDb(small.Run(noise), 2, 3), LevelDb(large.Run(noise), 2, 3), 1);
}

TEST(Reverb, FreezeNeitherLosesNorTakesInSound) {
  ReverbRig rig;
  rig.reverb.midGain = 0.5f;
  // Each of these settings changes the sound on its way round the lines. While the reverb is
  // frozen, none of them may wear the level down or build it up.
  rig.reverb.dampLow = rig.reverb.shimmer = 0.3f;
  const Signal noise = WhiteNoise(rig.Frames(12), 0.2);
  rig.Run(WhiteNoise(24000, 0.2));
  rig.reverb.hold = true;
  // Loud noise goes in during the whole freeze, so any leak into the lines would show as a rising
  // level.
  const Signal held = rig.Run(noise);
  EXPECT_NEAR(LevelDb(held, 10, 12), LevelDb(held, 0.5, 2.5), 0.1);
}

TEST(Reverb, ModulationSpreadsATone) {
  ReverbRig still, moving;
  moving.reverb.modDepth = 1;
  // This is 1 for a pure sine, whose RMS is its amplitude over the root of two, and falls as
  // energy moves to other frequencies.
  const auto toneShare = [](const Signal& tone) { return Amplitude(tone, 2000) / std::sqrt(2) / Rms(tone); };
  EXPECT_GT(toneShare(still.Steady(2000, 0.1, 2)), 0.99);
  EXPECT_LT(toneShare(moving.Steady(2000, 0.1, 2)), 0.5);
}

TEST(Reverb, ShimmerAddsItsIntervalAndBuildsUpNoOffset) {
  // Grains start 160 times a second, so those of a multiple of 160 Hz add up in phase.
  for (auto [semitones, hz] : {std::pair{12.0f, 1920.0}, {-12.0f, 480.0}}) {
    ReverbRig rig;
    rig.reverb.shimmer = 1;
    rig.reverb.shimmerSemitones = semitones;
    const Signal sound = rig.Steady(960, 0.01, 1);
    EXPECT_GT(Db(Amplitude(sound, hz) / Amplitude(sound, 960)), -20) << semitones;
  }
  ReverbRig rig;
  // A decay of nearly 3 s lets any offset that shimmer returns to the lines go round many times.
  rig.reverb.size = 0.62f;
  rig.reverb.damp = 0.38f;
  rig.reverb.shimmer = 1;
  // A constant input is nothing but offset, the hardest case for this check.
  rig.Run(Signal(4800, 0.1f));
  rig.Run(Signal(rig.Frames(5)));
  const Signal late = rig.Run(Signal(48000));
  // The mean over a whole second cancels the sound itself and leaves the offset.
  EXPECT_LT(std::abs(std::accumulate(late.begin(), late.end(), 0.0)) / late.size(), 1e-3);
}

TEST(Reverb, GateDuckAndWidthShapeTheWetSound) {
  Signal input = WhiteNoise(9600, 0.1);
  input.resize(28800);
  ReverbRig plain, gated, ducked, mono;
  gated.reverb.gate = 1;
  ducked.reverb.duck = 1;
  mono.reverb.width = 0;
  const Signal reference = plain.Run(input), gatedTail = gated.Run(input), duckedTail = ducked.Run(input);
  // The window of 4 ms sits 0.2 s after the noise has ended.
  EXPECT_NEAR(LevelDb(gatedTail, 0.398, 0.402) - LevelDb(reference, 0.398, 0.402), -61, 1);
  EXPECT_LT(LevelDb(duckedTail, 0.1, 0.2), -120);
  // Ducking may only hold the wet sound back while there is input. The tail that follows has to be
  // the same as without it.
  EXPECT_NEAR(LevelDb(duckedTail, 0.3, 0.4), LevelDb(reference, 0.3, 0.4), 0.01);
  const Stereo narrow = mono.Run({input, input});
  EXPECT_EQ(narrow.left, narrow.right);
}

TEST(Reverb, ImpulseLayerComesEquallyLateAtEveryRateAndIsReversedToo) {
  // All three are about 11.6 ms: 512 frames at 44.1 kHz, rounded to whole frames at the higher
  // rates.
  for (auto [rate, frames] : {std::pair{44100, 512}, {48000, 557}, {96000, 1115}}) {
    const ImpulseSpectrum room({{1}, {}, static_cast<double>(rate)}, rate);
    ReverbRig rig(rate);
    rig.context.impulse = &room;
    rig.reverb.impulseMix = 0.5f;
    // Half the mix, times the level that falls with the root of the rate, is what a single tap
    // leaves.
    EXPECT_NEAR(rig.Run(Impulse(1200))[frames], 0.5 * std::sqrt(48000.0 / rate), 1e-4);
  }

  // An event at 0.2 s is mirrored at the end of the first window of 0.4 s.
  const ImpulseSpectrum room({{1}, {}, kRate}, kRate);
  ReverbRig rig;
  rig.context.impulse = &room;
  rig.reverb = {.mix = 1, .size = 0, .impulseMix = 1, .reverse = true};
  // The event enters 557 frames early to make up for the layer's latency, so it reaches the
  // reverse window at 9600. The window of 19200 frames is played backwards after it ends: 19200 +
  // 19199 - 9600 = 28799.
  EXPECT_NEAR(rig.Run(Impulse(30000, 9600 - 557))[28799], 1, 0.02);
}

/// What the impulse layer adds to a reverb under a steady tone: the difference to the same reverb without it, over
/// 0.2 s before and 0.2 s after `change`, which comes to the reverb with the layer only.
template <class Setup, class Change>
Signal LayerAdds(Setup setup, Change change) {
  // 9600 frames hold exactly 60 cycles of 300 Hz, so the same signal run twice joins without a
  // step.
  const Signal tone = Sine(300, 9600, 0.3);
  ReverbRig with, without;
  // The setup makes the two rigs alike except for the layer. Only the first one gets the change.
  setup(with, without);
  Signal added = with.Run(tone), plain = without.Run(tone);
  change(with);
  for (ReverbRig* rig : {&with, &without}) {
    const Signal after = rig->Run(tone);
    Signal& whole = rig == &with ? added : plain;
    whole.insert(whole.end(), after.begin(), after.end());
  }
  for (size_t i = 0; i < added.size(); ++i) added[i] -= plain[i];
  return added;
}

TEST(Reverb, TheImpulseLayerBringsNoDrySoundInAndFadesOutWhenCleared) {
  constexpr int kChange = 9600;
  // A room that answers 1000 samples late: until the layer has heard that much of the tone, it adds nothing.
  Signal echo(1001);
  echo.back() = 1;
  const ImpulseSpectrum room({echo, {}, kRate}, kRate);
  // Both rigs know the room from the start at mix 0, so the change tests raising the mix alone. In
  // roomLoaded it is the other way round: the mix is up and the room arrives.
  const auto mixRaised = [&](ReverbRig& with, ReverbRig& without) {
    with.context.impulse = without.context.impulse = &room;
    without.reverb.impulseMix = with.reverb.impulseMix = 0;
  };
  const auto roomLoaded = [&](ReverbRig& with, ReverbRig& without) {
    without.reverb.impulseMix = with.reverb.impulseMix = 1;
  };
  const Signal raised = LayerAdds(mixRaised, [](ReverbRig& rig) { rig.reverb.impulseMix = 1; });
  const Signal loaded = LayerAdds(roomLoaded, [&](ReverbRig& rig) { rig.context.impulse = &room; });
  for (const Signal& added : {raised, loaded}) {
    // The room's 1000 samples and the layer's own 557 put its first sound at 1557 after the
    // change, so 1500 must still be silent. Input heard before the change would show up earlier.
    EXPECT_LT(Peak(SignalView(added).first(kChange + 1500)), 1e-6);
    EXPECT_GT(Peak(SignalView(added).last(4800)), 0.05);
  }

  // Cleared, it fades out of the room that was loaded, as gently as the tone moves.
  const auto playing = [&](ReverbRig& with, ReverbRig& without) {
    with.context.impulse = without.context.impulse = &room;
    with.reverb.impulseMix = 1;
    without.reverb.impulseMix = 0;
  };
  const Signal cleared = LayerAdds(playing, [&](ReverbRig& rig) {
    rig.context.impulse = nullptr;
    // The room that leaves is still handed over, because the layer needs its spectrum to fade out
    // of it.
    rig.context.leavingImpulse = &room;
  });
  // The second half of the time before the change is taken, when the layer has long passed its
  // start.
  const SignalView before = SignalView(cleared).subspan(kChange / 2, kChange / 2);
  EXPECT_GT(Peak(before), 0.05);
  // One sample more than the part after the change is included, so that the step at the change
  // itself is measured too.
  EXPECT_LT(LargestStep(SignalView(cleared).last(kChange + 1)), 1.05 * LargestStep(before));
  // The fade must end in true zero within 0.1 s, not in a very quiet rest.
  EXPECT_EQ(Peak(SignalView(cleared).last(4800)), 0);
}

TEST(Reverb, SwitchesDoNotClick) {
  const Change changes[] = {[](auto& r) { r.pattern = ReverbPattern::Garage; },     [](auto& r) { r.room = 2; },
                            [](auto& r) { r.matrix = ReverbMatrix::Householder; },  [](auto& r) { r.hold = true; },
                            [](auto& r) { r.algorithm = ReverbAlgorithm::Spring; }, [](auto& r) { r.reverse = true; }};
  for (const Change& change : changes) {
    ReverbRig rig;
    // A longer tail makes sure that much of the old sound is still in the lines when the switch
    // comes.
    rig.reverb.size = 0.7f;
    EXPECT_LT(rig.ClickRatio([&] { change(rig.reverb); }), 2) << &change - changes;
  }
}

}  // namespace
