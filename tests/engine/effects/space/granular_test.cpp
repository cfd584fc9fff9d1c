/*
 * Checks the granular effect alone in a rig, mostly with grains of 100 ms that follow each other
 * without overlap, so that a window of 0.1 s holds one grain whose pitch, side or start can be
 * measured. The effect reads its grains from a recording of the input, and that recording goes on
 * while the mix is 0. Several tests rely on this: they first play a known tone with the effect
 * off, then switch it on and hear from the pitch which moment is being read.
 */
#include <gtest/gtest.h>

#include "support/fx_rig.h"
#include "support/page_faults.h"

namespace {

using namespace kvnode;
using namespace test;

struct GranularRig : FxRig {
  /// Grains of 100 ms, one after the other, in the middle of the panorama.
  GranularRig() : FxRig({FxId::Granular}) {
    // Ten grains a second of 100 ms each leave neither gap nor overlap.
    granular = {.mix = 1, .density = 10, .sizeMs = 100, .spread = 0, .jitter = 0};
  }

  int Grains() {
    GrainDots grains;
    rack.Meters().grains.AddTo(grains);
    // The count starts from an empty set of dots, so it is the number of grains the meters show
    // after the last run.
    return static_cast<int>(grains.dots.size());
  }

  GranularFxSettings& granular = params.granular;
};

TEST(Granular, GrainsHaveTheirPitchAndStayOnTheScale) {
  const struct {
    float semitones;
    int scale;
    double expected;
  } cases[] = {{0, 0, 0}, {12, 0, 12}, {-7, 0, -7}, {0, 2, 0}, {1.4f, 2, 2}, {8, 8, 12}};
  for (const auto& c : cases) {
    GranularRig rig;
    rig.granular.pitchSemitones = c.semitones;
    rig.granular.scaleChoice = c.scale;
    const Signal output = rig.Run(Sine(1000, 48000, 0.3));
    // The five windows from 0.4 to 0.8 s each cover one whole grain. The bound of 0.85 keeps
    // rounding in the sum from dropping the last.
    for (double start = 0.4; start < 0.85; start += 0.1)
      EXPECT_NEAR(Cents(StrongestHz(Between(output, start, start + 0.1)), 1000), 100 * c.expected, 10) << &c - cases;
  }
}

TEST(Granular, SpawnRhythmsSetTheIntervals) {
  GranularRig rig;
  // Grains of 5 ms end long before the next one starts, and the rectangular window gives each a
  // sharp onset.
  rig.granular.sizeMs = 5;
  rig.granular.window = GranularWindow::Rectangle;
  rig.granular.spawn = GranularSpawn::Pi;
  const Signal output = rig.Run(Signal(24000, 0.1f));
  // The onsets are 78.5, 127.2, 63.7 and 100 ms apart. Each search begins 10 ms early, in silence,
  // so the grain must appear 480 samples in.
  for (double seconds : {0.1, 0.1785, 0.3057, 0.3694, 0.4694})
    EXPECT_NEAR(FirstSound(Between(output, seconds - 0.01, 0.5), 0.01), 480, 2) << seconds;
}

TEST(Granular, TheCloudKeepsItsLevelAtAnyDensityAndWindow) {
  for (float density : {20.0f, -100.0f}) {
    for (auto window : {GranularWindow::Hann, GranularWindow::Gauss, GranularWindow::Rectangle, GranularWindow::Tukey,
                        GranularWindow::Triangle}) {
      GranularRig rig;
      rig.granular.density = density;
      rig.granular.window = window;
      rig.granular.jitter = 0.05f;
      const Signal noise = WhiteNoise(72000, 0.3), output = rig.Run(noise);
      // The cubic read takes about 1 dB off white noise.
      EXPECT_NEAR(Db(Rms(Between(output, 0.7, 1.5)) / Rms(noise)), -1, 0.6) << static_cast<int>(window);
      // Density times the grain length of 0.1 s gives the overlap: 2 grains at 20 a second and 10
      // at 100. A negative density counts by its size.
      EXPECT_NEAR(rig.Grains(), std::abs(density) / 10, 1);
    }
  }
}

TEST(Granular, PositionReachesBackToWhatWasPlayedBeforeItWasSwitchedOn) {
  GranularRig rig;
  rig.granular.mix = 0;
  rig.Run(Sine(500, 48000, 0.3));
  rig.Run(Sine(2000, 48000, 0.3));
  rig.granular.mix = 1;
  // The 1.8 s back from the window at 2.1 to 2.2 s lead to 0.3 to 0.4 s, inside the 500 Hz tone,
  // though it was played while the mix was 0.
  rig.granular.position = 1.8f / 5.26f;
  EXPECT_NEAR(StrongestHz(Between(rig.Run(Signal(14400)), 0.1, 0.2)), 500, 3);
}

// The recording listens from the start and skips silence, so the first block of sound, often a chord's first, is its
// first write: that block waits for no fresh page from the system, on at rest or switched on, however long the host's
// blocks are.
TEST(Granular, TheFirstBlockOfSoundAfterSilenceTakesNoPageFault) {
  if (!test::PageFaultsCounted()) GTEST_SKIP() << "this system counts no page faults";
  for (int hostBlock : {8192, 256}) {
    const Signal silence(256), sound = WhiteNoise(hostBlock, 0.5, 7);
    for (bool on : {false, true}) {
      // A rig before it runs the same code through the same stack, whose own first pages are not the recording's.
      for (int rigs = 0; rigs < 2; ++rigs) {
        // An empty list of effects is the case at rest, where the recording listens although the
        // effect is off.
        FxRig rig(on ? std::initializer_list<FxId>{FxId::Granular} : std::initializer_list<FxId>{}, kRate,
                  kvnode::FxRack::Role::Source, hostBlock);
        rig.Run(silence);
        // Copied ahead, so that only the rack's own first touches are counted.
        Stereo input{sound, sound};
        // The counter runs on for the whole thread, so only the difference around the run means
        // anything.
        const long long before = ThreadPageFaults();
        const Stereo output = rig.Run(std::move(input));
        if (rigs == 1) {
          EXPECT_EQ(ThreadPageFaults() - before, 0) << (on ? "on, " : "at rest, ") << hostBlock << " frames";
        }
      }
    }
  }
}

TEST(Granular, FreezeKeepsPlayingTheRecordingAndIgnoresTheInput) {
  GranularRig rig;
  rig.granular.pitchSemitones = 12;
  rig.Run(Sine(500, 48000, 0.3));
  rig.granular.freeze = true;
  // Seven seconds exceed the roughly 5.5 s that the recording spans, so a recording still being
  // written would hold nothing but the 3 kHz tone by the end.
  const Signal output = rig.Run(Sine(3000, rig.Frames(7), 0.3));
  // The recorded 500 Hz sound an octave up; the input would have come out at 6000 Hz.
  EXPECT_NEAR(StrongestHz(Between(output, 6.8, 6.9)), 1000, 5);
  EXPECT_NEAR(Db(Rms(Between(output, 6, 7)) / Rms(Between(output, 0.5, 1.5))), 0, 0.2);
}

TEST(Granular, ReversedGrainsFallWhereTheInputRises) {
  GranularRig rig;
  rig.granular.reverse = 1;
  Signal sweep(24000);
  // The pitch rises by 4400 Hz a second, or 132 Hz from one window to the next. Both windows lie
  // in the grain from 0.4 to 0.5 s, where reversed reading turns the rise into a fall.
  for (int i = 0; i < std::ssize(sweep); ++i) sweep[i] = static_cast<float>(0.2 * std::sin(6e-6 * i * i));
  const Signal output = rig.Run(sweep);
  EXPECT_GT(StrongestHz(Between(output, 0.42, 0.45)), StrongestHz(Between(output, 0.45, 0.48)) + 50);
}

TEST(Granular, StretchAndScrubCanHoldTheGrainsAtOneMoment) {
  // At stretch 1 and no scrub the reading point follows the input and has reached the new 2000 Hz
  // tone. Stretch 0 stops it in the old tone. In the third case the scrub moves back one second
  // per second through the 5.4613 s of recording, which cancels the forward motion.
  for (auto [stretch, scrub, hz] : {std::tuple{1.0f, 0.0f, 2000}, {0.0f, 0.0f, 500}, {1.0f, 1 / 5.4613f, 500}}) {
    GranularRig rig;
    rig.granular.mix = 0;
    rig.Run(Sine(500, 48000, 0.3));
    rig.granular.mix = 1;
    rig.granular.position = 0.1f;
    rig.granular.stretch = stretch;
    rig.granular.scrub = scrub;
    EXPECT_NEAR(StrongestHz(Between(rig.Run(Sine(2000, 96000, 0.3)), 1.8, 1.9)), hz, 10);
  }
}

TEST(Granular, ShimmerLiftsGrainsByOctavesAndTextureMakesThemNoise) {
  GranularRig shimmering, textured;
  shimmering.granular.shimmer = textured.granular.texture = 1;
  const Signal input = Sine(500, 48000 * 8, 0.3), output = shimmering.Run(input);
  std::array<int, 3> counts{};
  for (int grain = 10; grain < 80; ++grain)
    ++counts.at(std::lround(std::log2(StrongestHz(Between(output, 0.1 * grain, 0.1 * grain + 0.1)) / 500)));
  // Of the 70 grains counted, about half go up one octave and about a sixth go up two.
  EXPECT_NEAR(counts[1], 35, 10);
  EXPECT_NEAR(counts[2], 11, 7);
  // A clean 500 Hz tone would have its centroid near 500 Hz; noise spread over the band has it
  // near 12 kHz.
  EXPECT_GT(CentroidHz(textured.Steady(500, 0.3)), 10000);
}

TEST(Granular, WobbleSwingsTheGrainsFromSideToSide) {
  GranularRig rig;
  rig.granular.wobbleHz = 0.5f;
  rig.granular.wobbleDepth = 1;
  const Signal input = Sine(500, 80000, 0.3);
  const Stereo output = rig.Run({input, input});
  // One swing at 0.5 Hz takes 2 s, so the grain at a quarter of it is fully right and the one at
  // three quarters fully left.
  EXPECT_LT(Rms(Between(output.left, 0.5, 0.59)), 0.01 * Rms(Between(output.right, 0.5, 0.59)));
  EXPECT_LT(Rms(Between(output.right, 1.5, 1.59)), 0.01 * Rms(Between(output.left, 1.5, 1.59)));
}

TEST(Granular, LowPassIsThreeDecibelsDownAtItsCutoff) {
  GranularRig open, closed;
  closed.granular.lowPassHz = 5000;
  // Comparing with an open rig cancels what the grains themselves do to a 5 kHz tone.
  EXPECT_NEAR(Db(Rms(closed.Steady(5000, 0.2)) / Rms(open.Steady(5000, 0.2))), -3, 0.1);
}

}  // namespace
