/*
 * Feeds made-up tones, noise and the engine's own output to a PitchWatch and checks what its
 * tracker settles on: the mode, the pitches in Hz and the locked ratio. AddTone and Tones build
 * the signals, and Watch replays them frame by frame, because the tracker changes its answer only
 * after several analyses in a row. The same signal on both sides asks for a count of pitches,
 * while different signals ask for a left and right reading. The last test checks the matching and
 * folding of ratios without any audio.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "editor/fxdisplays/pitch_watch.h"
#include "editor/fxdisplays/sacred_ratios.h"
#include "support/engine_rig.h"

namespace {

using namespace test;

/// A tone with the harmonics of a sawtooth, added in.
void AddTone(Signal& signal, double hz, double amplitude = 0.2, int harmonics = 8) {
  // Harmonics stop below 0.45 of the sample rate, under the half where they would fold back as
  // false pitches.
  for (int n = 1; n <= harmonics && n * hz < 0.45 * kRate; ++n)
    for (size_t i = 0; i < signal.size(); ++i)
      signal[i] += static_cast<float>(amplitude / n * std::sin(2 * std::numbers::pi * n * hz * i / kRate));
}

// The tones sound together. A test that needs one after the other joins two signals itself.
Signal Tones(std::initializer_list<double> hz, double seconds = 1.5) {
  Signal signal(static_cast<size_t>(seconds * kRate));
  for (const double tone : hz) AddTone(signal, tone);
  return signal;
}

/// Analyses the signals as the view does while it draws, a frame of about 33 ms at a time.
PitchWatch Watch(const Signal& left, const Signal& right, float binauralHz = 0, double from = 0) {
  constexpr size_t kFrame = 1600;
  PitchWatch watch;
  const size_t size = PitchAnalysisSize(kRate);
  // Starts once a full analysis window is there, or later when `from` skips a note's onset. The
  // views grow from the first sample on. Only the left length bounds the loop, so the right signal
  // must be at least as long; a left signal shorter than a window gets no analysis at all.
  for (size_t end = std::max(size, static_cast<size_t>(from * kRate)); end <= left.size(); end += kFrame)
    watch.Analyse(SignalView(left).first(end), SignalView(right).first(end), kRate, binauralHz);
  return watch;
}

TEST(PitchAnalysis, NamesOneTwoOrThreeNotesAndLocksTheirRatio) {
  // Differs from -1, which already stands for no locked ratio.
  constexpr int kAnySacred = -2;
  const struct {
    std::vector<double> hz;
    int mode;
    int ratio;  // The sacred ratio that locks, -1 for none.
  } cases[] = {
      {{220}, PitchDisplay::kOnePitch, -1},
      {{261.6, 392.4}, PitchDisplay::kTwoPitches, 0},              // A fifth, 3:2.
      {{300, 375}, PitchDisplay::kTwoPitches, 2},                  // A major third, 5:4.
      {{264, 330, 396}, PitchDisplay::kThreePitches, kAnySacred},  // 4:5:6, whose three ratios are all sacred.
      {{200, 320}, PitchDisplay::kTwoPitches, 5},                  // 8:5.
  };
  for (const auto& c : cases) {
    Signal signal(static_cast<size_t>(1.5 * kRate));
    for (const double hz : c.hz) AddTone(signal, hz);
    const PitchWatch watch = Watch(signal, signal);
    const PitchTracker& tracker = watch.Tracker();
    ASSERT_EQ(tracker.Mode(), c.mode) << c.hz[0];
    EXPECT_TRUE(tracker.PitchLocked()) << c.hz[0];
    for (size_t i = 0; i < c.hz.size(); ++i) EXPECT_NEAR(tracker.Value(i), c.hz[i], 0.002 * c.hz[i]) << c.hz[0];
    if (c.ratio == kAnySacred) {
      // Any of the chord's pairs may lock, 5:4, 6:5 or 3:2, so only the presence of a match is
      // checked.
      EXPECT_GE(tracker.LockedRatio(), 0);
    } else {
      EXPECT_EQ(tracker.LockedRatio(), c.ratio) << c.hz[0];
    }
    EXPECT_NEAR(watch.Correlation(), 1, 0.01);
  }
}

TEST(PitchAnalysis, TakesAFewAnalysesToChangeItsMind) {
  const Signal a = Tones({220}), b = Tones({330});
  Signal joined(a.begin(), a.end());
  joined.insert(joined.end(), b.begin(), b.end());
  PitchWatch watch;
  const int size = PitchAnalysisSize(kRate);
  int analyses = 0, changedAfter = -1;
  // Analysis 0 ends exactly where the second note begins, so the count includes the windows that
  // hold both notes. If the value never follows, changedAfter stays at -1 and fails the lower
  // bound.
  for (size_t end = a.size(); end <= joined.size() && changedAfter < 0; end += 1600, ++analyses) {
    watch.Analyse(SignalView(joined).first(end), SignalView(joined).first(end), kRate, 0);
    if (end >= a.size() + size && std::abs(watch.Tracker().Value(0) - 330) < 2) changedAfter = analyses;
  }
  // The first window that holds only the new note, then three more before the value follows.
  EXPECT_GE(changedAfter, 3);
  EXPECT_LE(changedAfter, 8);
}

TEST(PitchAnalysis, SetsTheChannelsApart) {
  // A binaural pair: the right channel is shifted by the offset, which the analysis takes off again.
  const PitchWatch binaural = Watch(Tones({440}), Tones({444}), 4);
  EXPECT_EQ(binaural.Tracker().Mode(), PitchDisplay::kLeftRight);
  EXPECT_NEAR(binaural.Tracker().Value(0), 440, 0.5);
  // The reading is the pitch heard on the right, 444, not the 440 that is left once the offset is
  // taken off.
  EXPECT_NEAR(binaural.Tracker().Value(1), 444, 0.5);

  // Two pitches apart, with their raw ratio.
  const PitchWatch apart = Watch(Tones({200}), Tones({600}));
  EXPECT_EQ(apart.Tracker().Mode(), PitchDisplay::kLeftRight);
  EXPECT_NEAR(apart.Tracker().Value(0), 200, 0.5);
  EXPECT_NEAR(apart.Tracker().Value(1), 600, 1);
  // The ratio is matched as it is, 600 / 200 = 3. Folded into one octave it would be 1.5 and match
  // the fifth, index 0, instead.
  EXPECT_EQ(apart.Tracker().LockedRatio(), 9);  // Tesla 3:1.

  // One silent channel.
  const PitchWatch oneSided = Watch(Tones({300}), Signal(Tones({300}).size()));
  EXPECT_EQ(oneSided.Tracker().Mode(), PitchDisplay::kLeftRight);
  EXPECT_NEAR(oneSided.Tracker().Value(0), 300, 0.5);
  EXPECT_EQ(oneSided.Tracker().Value(1), 0);
  EXPECT_TRUE(oneSided.Tracker().PitchLocked()) << "the silent side holds steady at none";
}

TEST(PitchAnalysis, FindsNoPitchInNoiseSilenceOrAFlatSpectrum) {
  const Signal noise = WhiteNoise(static_cast<int>(kRate), 0.5), silence(kRate);
  for (const Signal* signal : {&noise, &silence}) {
    const PitchWatch watch = Watch(*signal, *signal);
    EXPECT_EQ(watch.Tracker().Mode(), PitchDisplay::kNone);
    // The last analysis itself came up empty, so the mode is not none merely because the tracker
    // was still making up its mind.
    EXPECT_EQ(watch.Last().left.size(), 0);
  }
}

TEST(PitchAnalysis, NamesTheNotesThatTheEnginePlays) {
  // The offset goes to the engine and to the analysis alike, since the analysis has to take off
  // what the engine put in. The first 0.3 s, with the notes' onset, is passed over.
  const auto played = [](std::initializer_list<int> notes, double binauralHz) {
    EngineRig rig({{kBinaural, binauralHz}});
    for (const int note : notes) rig.engine->PostNoteOn(note, 0.8f, 1);
    const EngineRig::Output output = rig.Render(1.5);
    return Watch(output.left, output.right, static_cast<float>(binauralHz), 0.3);
  };
  // Equal temperament from note 69 at 440 Hz; note 60 gives about 261.6.
  const auto hz = [](int note) { return 440 * std::exp2((note - 69) / 12.0); };

  const PitchWatch chord = played({60, 64, 67}, 0);
  ASSERT_EQ(chord.Tracker().Mode(), PitchDisplay::kThreePitches);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(chord.Tracker().Value(i), hz(std::array{60, 64, 67}[i]), 1.5);

  const PitchWatch fifth = played({57, 64}, 0);
  ASSERT_EQ(fifth.Tracker().Mode(), PitchDisplay::kTwoPitches);
  // Seven tempered semitones make 1.4983, a little under the pure 3:2.
  EXPECT_NEAR(fifth.Tracker().Ratio(), std::exp2(7 / 12.0), 0.003);

  const PitchWatch binaural = played({69}, 4);
  ASSERT_EQ(binaural.Tracker().Mode(), PitchDisplay::kLeftRight);
  EXPECT_NEAR(binaural.Tracker().Value(0), 440, 1);
  // The whole offset lands on the right channel; the left keeps the note's own pitch.
  EXPECT_NEAR(binaural.Tracker().Value(1), 444, 1);
}

TEST(SacredRatios, MatchOnlyWhenCloseAndUnambiguous) {
  EXPECT_EQ(MatchSacredRatio(1.5, false), 0);
  EXPECT_EQ(MatchSacredRatio(1.5 * 1.006, false), -1);
  // The same 0.6 % error that is too far for a new match is accepted when ratio 0 is passed as the
  // one already held, so a lock does not flicker at its edge.
  EXPECT_EQ(MatchSacredRatio(1.5 * 1.006, false, 0), 0);  // Held a little longer.
  EXPECT_EQ(MatchSacredRatio(2, false), -1);              // An octave folds away.
  EXPECT_EQ(MatchSacredRatio(2, true), 8);
  // Folding halves or doubles into the octave from 1 up to 2: 6 becomes 3, then 1.5.
  EXPECT_DOUBLE_EQ(OctaveFold(6), 1.5);
  EXPECT_DOUBLE_EQ(OctaveFold(0.75), 1.5);
  // No doubling brings a negative ratio up to 1, so it gives 0.
  EXPECT_EQ(OctaveFold(-1), 0);
}

}  // namespace
