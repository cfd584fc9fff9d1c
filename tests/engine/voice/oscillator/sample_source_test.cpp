/*
 * Plays samples through an oscillator bank and checks loops, pitch, changes in mid-note, FM and
 * sync on the rendered output. Several tests play a ramp from 0 to 1 that lasts a fifth of a
 * second, so at the root pitch the output grows by 5 a second and its value is the place being
 * read. The rig points the bank's parameters at its own samples; a test then adjusts the
 * oscillator, starts a note and renders. A render goes on where the last one ended, so the order
 * of setting changes and renders matters.
 */
#include <gtest/gtest.h>

#include "bank_rig.h"
#include "model/osc_sample_set.h"
#include "model/wavetable/spectral_warp.h"

namespace kvnode {
namespace {

using namespace test;

constexpr float kRootHz = 440;
constexpr int kRampFrames = 9601;  // A fifth of a second from the first frame to the last.
// These values are stored as the loopMode number, so their order matters; the last test walks them
// as 0 to 4.
enum LoopChoice { kLoop, kOneShot, kReverse, kLoopReverse, kPingPong };

// The parameters hold the address of the samples member, so a rig must stay where it was built for
// as long as it plays.
struct SampleRig : BankRig {
  explicit SampleRig(std::vector<SampleBuffer> buffers) : samples(std::move(buffers)) {
    osc.source = 1;
    osc.sample.rootNote = 69;
    params.data.oscSample[0] = &samples;
  }
  explicit SampleRig(Signal mono) : SampleRig(std::vector{SampleBuffer{std::move(mono), {}, kRate}}) {}

  Signal PlayFromStart(double seconds) {
    Start(kRootHz);
    return Render(seconds).left;
  }

  OscSampleSet samples;
};

/// The output tells the place that is being read.
Signal Places() {
  Signal ramp;
  for (int i = 0; i < kRampFrames; ++i) ramp.push_back(static_cast<float>(i) / (kRampFrames - 1));
  return ramp;
}

// The index is cut to a whole frame; being one frame off moves the ramp by 1/9600, well inside the
// tolerance of 1e-3. The signal must be longer than the time asked for.
float At(const Signal& signal, double seconds) { return signal[static_cast<std::size_t>(seconds * kRate)]; }

// At the root pitch 0.23 s covers 1.15 ramps. A full loop therefore reads 0.15, and the window
// from 0.2 to 0.7 reads 0.2 + (1.15 - 2 * 0.5) = 0.35. A crossfade of 0.25 shortens the loop to
// 0.75, which gives 1.15 - 0.75 = 0.4. Note 81 as root halves the speed, hence 0.575.
TEST(SampleSource, EachLoopModeTravelsItsWay) {
  const struct {
    OscSampleSettings settings;
    float early, late;  // At 0.05 s and at 0.23 s.
  } cases[] = {
      {{69, 0, 1, kLoop}, 0.25f, 0.15f},
      {{69, 0, 1, kOneShot}, 0.25f, 1},
      {{69, 0, 1, kReverse}, 0.75f, 0},
      {{69, 0, 1, kLoopReverse}, 0.75f, 0.85f},
      {{69, 0, 1, kPingPong}, 0.25f, 0.85f},
      {{69, 0.2f, 0.7f, kLoop}, 0.45f, 0.35f},
      {{69, 0.2f, 0.7f, kReverse}, 0.45f, 0},
      {{69, 0, 1, kLoop, 0.25f}, 0.25f, 0.4f},
      {{69, 0, 1, kLoopReverse, 0.25f}, 0.75f, 0.6f},
      {{81, 0, 1, kLoop}, 0.125f, 0.575f},
  };
  for (const auto& c : cases) {
    SampleRig rig(Places());
    rig.osc.sample = c.settings;
    const Signal out = rig.PlayFromStart(0.3);
    EXPECT_NEAR(At(out, 0.05), c.early, 1e-3) << &c - cases;
    EXPECT_NEAR(At(out, 0.23), c.late, 1e-3) << &c - cases;
    // A hard wrap would step by almost the whole ramp; the crossfade has to spread that over many
    // frames.
    if (c.settings.loopXfade > 0) {
      EXPECT_LT(LargestStep(Between(out, 0.01, 0.3)), 1e-3) << &c - cases;
    }
  }
}

TEST(SampleSource, ChangesInMidNoteDoNotJump) {
  SampleRig rig(std::vector<SampleBuffer>{{Places(), {}, kRate}, {Signal(kRampFrames, -0.5f), {}, kRate}});
  Signal out = rig.PlayFromStart(0.12);
  // Each call moves the place by 0.02 s, a tenth of the ramp, and returns the last output.
  const auto goOn = [&] {
    std::ranges::copy(rig.Render(0.02).left, back_inserter(out));
    return out.back();
  };
  rig.osc.sample.loopMode = kReverse;
  rig.osc.sample.start = 0.3f;
  EXPECT_NEAR(goOn(), 0.5, 1e-3);
  rig.osc.sample.loopMode = kPingPong;
  EXPECT_NEAR(goOn(), 0.6, 1e-3);
  // The connected note starts again from the new start at 0.3 and has reached 0.4 a tenth later,
  // while the step limit below demands a smooth passage from 0.6.
  rig.bank.StartNote(rig.Context(), 0, rig.notes[0], {.fresh = false, .connected = true, .voiceWasIdle = false});
  EXPECT_NEAR(goOn(), 0.4, 1e-3);
  // Position 0.6 picks the second of the two samples, which is a constant -0.5, and no mixture
  // with the ramp may remain.
  rig.osc.wtPosRaw = 0.6f;
  EXPECT_NEAR(goOn(), -0.5, 1e-3);
  EXPECT_LT(LargestStep(Between(out, 0.01, 0.2)), 0.005);
}

// The Shepard tone's octave jump at the end of its circle folds a table's spectrum to match, and moves a table's
// phases with it; a sample keeps its places and only takes the pitch.
TEST(SampleSource, TheShepardToneJumpsItsPitchAnOctaveButNotItsPlace) {
  SampleRig rig(Places());
  rig.osc.specMorphMode = static_cast<int>(SpectralWarpKind::ShepardTone);
  rig.osc.specMorphAmount = 1;
  Signal out = rig.PlayFromStart(0.05);
  const float before = out.back();
  rig.osc.specMorphAmount = 0;
  // At the root's own speed 0.04 s would cover 0.2 of the ramp.
  const Signal after = rig.Render(0.04).left;
  std::ranges::copy(after, back_inserter(out));
  EXPECT_NEAR(after.back() - before, 0.1, 1e-3);  // At half speed.
  EXPECT_LT(LargestStep(Between(out, 0.01, 0.09)), 1e-3);
}

TEST(SampleSource, KeepsItsPlaceWhileSilentAndStartsAtRandomWithJitter) {
  SampleRig rig(Places());
  rig.osc.levelRaw = 0;
  rig.PlayFromStart(0.04);
  rig.osc.levelRaw = 10;
  // The 0.04 s at level 0 count too: 0.16 s in all is 0.8 of the ramp.
  EXPECT_NEAR(rig.Render(0.12).left.back(), 0.8, 1e-3);

  rig.osc.sample.startJitter = 0.5f;
  Signal starts;
  // Read once the start's fade-in, at most 50 ms, is over: 60 ms is 0.3 of the way.
  for (int note = 0; note < 30; ++note) rig.Stop(), starts.push_back(At(rig.PlayFromStart(0.061), 0.06) - 0.3f);
  // Jitter of 0.5 spreads the starts from 0 to 0.5, so the earliest of the 30 must fall in about
  // the first fifth of that range and the latest in the last fifth.
  EXPECT_NEAR(std::ranges::min(starts), 0.05, 0.051);
  EXPECT_NEAR(std::ranges::max(starts), 0.45, 0.051);
}

TEST(SampleSource, StaysInTuneAndCleanDeepInsideALongStereoSample) {
  constexpr int kFrames = 30 * 44100;
  SampleRig rig(std::vector{SampleBuffer{Sine(300, kFrames, 1, 44100), Sine(18000, kFrames, 1, 44100), 44100}});
  // The start lies 24 s in, past frame 1,000,000, where a float can tell places apart by no better
  // than a sixteenth of a frame. At 4.1 times the speed the left sine lands on 1230 Hz, and the
  // right one on 73.8 kHz, which has to be filtered out rather than folded back.
  rig.osc.sample.start = 0.8f;
  rig.Play(4.1f * kRootHz, 0);
  const auto [left, right] = rig.Render(0.4);
  EXPECT_NEAR(Amplitude(left, 1230), 1, 0.01);
  EXPECT_LT(InharmonicDb(left, 1230), -80);
  EXPECT_LT(Db(Peak(right)), -60);
}

TEST(SampleSource, TakesPartInFmAndSync) {
  for (const bool loop : {false, true}) {
    SampleRig carrier(Sine(1000, 96000));
    carrier.params.voice.fmAmount[1][0] = 0.5f;
    // A tiny amount the other way makes the two oscillators modulate each other; the sidebands
    // must come out the same.
    carrier.params.voice.fmAmount[0][1] = loop ? 1e-3f : 0;
    const Signal out = carrier.Play(kRootHz);
    // A swing of 0.5 * 414 Hz at 440 Hz, which with its first Bessel function leaves sidebands of 0.229.
    EXPECT_NEAR(Amplitude(out, 1440), 0.229, 0.015);
  }

  // The silent sample of 241 frames loops every 240 frames, 200 times a second. The second
  // oscillator restarts with it, so its output must hold nothing but multiples of 200 Hz.
  SampleRig master(Signal(241, 0));
  master.params.osc[1].levelRaw = 10, master.params.osc[1].syncToOsc1 = true;
  EXPECT_LT(InharmonicDb(master.Play(kRootHz), 200), -50);

  SampleRig slave(Places());
  slave.params.data.oscSample[1] = &slave.samples;
  // The copy must be taken before the first oscillator is switched to a table and muted below. The
  // muted master still restarts the ramp 440 times a second, so the ramp gets no higher than 5 /
  // 440 = 0.0114.
  slave.params.osc[1] = slave.osc;
  slave.params.osc[1].syncToOsc1 = true;
  slave.osc.source = 0, slave.osc.levelRaw = 0;
  EXPECT_NEAR(Peak(slave.Play(kRootHz)), 5 / kRootHz, 2e-4);
}

TEST(SampleSource, SurvivesTinySamplesAndWindowsAtAnyPitch) {
  for (const int frames : {0, 3, 4, 17, 300}) {
    SampleRig rig(WhiteNoise(frames));
    rig.osc.unison.countRaw = 5, rig.osc.unison.jitterRaw = 50, rig.osc.trueStereo = true;
    rig.params.voice.stackPhaseRaw = rig.params.voice.fmAmount[1][0] = 1;
    for (int mode = 0; mode < 5; ++mode) {
      for (const float hz : {8.0f, 440.0f, 30000.0f}) {
        // Odd modes start at 1 and even ones at 0, and the end is 0 at 8 Hz and 1 otherwise, so
        // windows come out whole, empty and reversed.
        rig.osc.sample = {0, mode % 2 ? 1.0f : 0.0f, hz > 10 ? 1.0f : 0.0f, mode, 0.5f, 1};
        rig.Start(hz);
        EXPECT_LT(Peak(rig.Render(0.01).right), 8);
      }
    }
  }
}

}  // namespace
}  // namespace kvnode
