/*
 * Feeds tones, noise and silence to the input analysis and checks the pitch tracker and the scaled
 * features it fills in. A listener keeps the analysis, its settings and the latest features
 * together, so successive signals are heard as one continuous input. The last test exercises the
 * note decision alone, with pitches given frame by frame.
 */
#include "engine/audioin/input_analysis.h"

#include <gtest/gtest.h>

#include "support/measure.h"

namespace kvnode {
namespace {

using namespace test;

struct Listener {
  explicit Listener(double rate = kRate) { analysis.Prepare(rate); }
  // Only whole blocks of 64 are heard: of 12000 samples the last 32 are dropped. Both channels
  // point at the same samples.
  void Hear(Signal signal) {
    for (size_t start = 0; start + 64 <= signal.size(); start += 64)
      analysis.Analyse(settings, {&signal[start], &signal[start], 64}, sources);
  }

  InputAnalysis analysis;
  TrackerSettings settings;
  AudioInFeatures sources;
};

TEST(InputAnalysis, MeasuresAToneAlikeAtEveryRate) {
  for (const double rate : {44100.0, 48000.0, 96000.0}) {
    for (const double hz : {55.0, 220.0, 1234.0}) {
      Listener listener(rate);
      listener.Hear(Sine(hz, rate / 4, 0.5, rate));
      EXPECT_NEAR(Cents(listener.analysis.Tracker().PitchHz(), hz), 0, 1) << rate;
      // Pitch is counted in semitones above 27.5 Hz and divided by 106: 220 Hz lies three octaves
      // up, so it reads 36 / 106, about 0.34.
      EXPECT_NEAR(listener.sources.pitch, (Cents(hz, 27.5) / 100) / 106, 1e-3);
      EXPECT_GT(listener.sources.confidence, 0.99);
      EXPECT_NEAR(listener.sources.envelope, 0.5, 0.06);
      // A sine crosses zero twice a cycle, and 24000 crossings a second would read 1, at every
      // sample rate.
      EXPECT_NEAR(listener.sources.zcr, 2 * hz / 24000, 0.01);
    }
  }
}

TEST(InputAnalysis, TracksFrom50To1500HzAndRestsOnSilence) {
  const struct {
    double hz;
    bool voiced;
  } cases[] = {{40, false}, {50, true}, {1500, true}};
  for (const double rate : {48000.0, 96000.0}) {
    for (const auto& c : cases) {
      Listener listener(rate);
      listener.Hear(Sine(c.hz, rate / 2, 1, rate));
      const YinTracker& tracker = listener.analysis.Tracker();
      EXPECT_EQ(tracker.Voiced(), c.voiced) << c.hz << " at " << rate;
      if (c.voiced) {
        EXPECT_NEAR(Cents(tracker.PitchHz(), c.hz), 0, 1) << c.hz << " at " << rate;
      }
    }
  }

  Listener silent;
  silent.Hear(Signal(48000));
  const AudioInFeatures& sources = silent.sources;
  // Without a pitch the feature rests in the middle of its range, not at 0, which would mean 27.5
  // Hz.
  EXPECT_EQ(sources.pitch, 0.5f);
  for (const float value : {sources.confidence, sources.envelope, sources.centroid, sources.flux, sources.f1,
                            sources.f2, sources.zcr, sources.mfcc[0]})
    EXPECT_EQ(value, 0);
  for (int order = 1; order < 4; ++order) EXPECT_NEAR(sources.mfcc[order], 0.5, 1e-6) << order;
}

TEST(InputAnalysis, DescribesTheSpectrum) {
  Signal twoTones = Sine(750, 9600, 0.1);
  std::ranges::transform(twoTones, Sine(2250, 9600, 0.1), twoTones.begin(), std::plus());
  Listener tones, noise;
  tones.Hear(twoTones);
  noise.Hear(WhiteNoise(9600, 0.5));
  EXPECT_NEAR(tones.sources.f1 * 1500, 750, 1);
  EXPECT_NEAR(tones.sources.f2 * 4000, 2250, 1);
  // The centroid is logarithmic, seven octaves up from 80 Hz. Two equally strong tones at 750 and
  // 2250 Hz balance at 1500 Hz, which reads about 0.6.
  EXPECT_NEAR(80 * std::exp2(7 * tones.sources.centroid), 1500, 30);
  EXPECT_LT(tones.sources.flux, 0.01);
  EXPECT_GT(noise.sources.flux, 0.5);
  EXPECT_EQ(noise.sources.confidence, 0);
  EXPECT_GT(noise.sources.mfcc[0], tones.sources.mfcc[0]);
  EXPECT_LT(noise.sources.mfcc[1], 0.5) << "the higher bands are wider";
}

TEST(InputAnalysis, HoldsThePitchThroughAPauseAndThenComesToRest) {
  Listener listener;
  listener.Hear(Sine(220, 9600, 0.5));
  // A quarter of a second of silence keeps the last pitch; the further half second below lets it
  // go.
  listener.Hear(Signal(12000));
  EXPECT_NEAR(listener.sources.pitch, 36 / 106.0, 1e-3);
  listener.Hear(Signal(24000));
  EXPECT_EQ(listener.sources.pitch, 0.5);

  listener.Hear(Sine(220, 9600, 0.5));
  // Decay replaces the analysis here: 300 calls of 64 samples, 0.4 seconds, must bring both
  // features fully to rest.
  for (int i = 0; i < 300; ++i) listener.analysis.Decay(64, listener.sources);
  EXPECT_EQ(listener.sources.pitch, 0.5);
  EXPECT_EQ(listener.sources.envelope, 0);
}

TEST(InputAnalysis, GateAndGlideActOnThePitch) {
  Listener gated, gliding;
  gated.settings.voicedGate = 0.2f;
  gated.Hear(Sine(220, 9600, 0.1));
  EXPECT_FALSE(gated.analysis.Tracker().Voiced());

  gliding.settings = {.glideSeconds = 0.2f, .jitterMs = 0};
  gliding.Hear(Sine(200, 9600, 0.5));
  // This lasts 0.22 seconds, the glide time of 0.2 plus a little for the tracker to notice the
  // change. After one time constant 1/e of the 100 Hz step is left, so about 263 Hz is expected.
  gliding.Hear(Sine(300, 10560, 0.5));
  EXPECT_NEAR(gliding.analysis.Tracker().PitchHz(), 300 - 100 / std::numbers::e, 5);
}

TEST(NoteDecision, SmallerMovesMustLastLonger) {
  const struct {
    float pitch;
    int frames, note;
  } cases[] = {{62, 2, 62}, {61, 5, 61}, {60.7f, 8, 61}, {60.4f, 50, 60}};
  for (const auto& c : cases) {
    NoteDecision decision;
    for (int i = 0; i < 9; ++i) decision.AddVoiced(60);
    for (int frame = 0; frame < c.frames; ++frame) {
      // Checking before each frame pins the count exactly: a move of two semitones is taken on the
      // second frame, one of a semitone on the fifth. At 60.4 the nearest note is still 60, so 50
      // frames change nothing.
      EXPECT_EQ(decision.Note(), 60) << c.pitch;
      decision.AddVoiced(c.pitch);
    }
    EXPECT_EQ(decision.Note(), c.note);
  }
}

}  // namespace
}  // namespace kvnode
