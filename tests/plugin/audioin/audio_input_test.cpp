/*
 * Renders tones, vowels, noise and impulses through the plug-in's input modes in a test host and
 * measures the pitch, band levels, peaks and delay of what comes out. InputRig sets up a host with
 * its input connected, and Through and Settled feed it. A rig keeps its state from one call to the
 * next, so the order of calls within a test matters: several tests play something first only to
 * see what it leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/host/test_host.h"

namespace test {
namespace {

// The values go straight into kAudioInMode, so their order has to stay that of the parameter. The
// last test also counts from kMix to kKlatt.
enum Mode { kOff, kMix, kReplace, kPitchTrack, kVocoder, kHardTune, kPvShift, kLpc, kKlatt };
using Settings = std::initializer_list<std::pair<ParamId, double>>;

constexpr double kRates[] = {44100, 48000, 96000};

/// The built plug-in with its input connected, at unity gain.
struct InputRig : TestHost {
  InputRig(Mode mode, Settings settings = {}, double sampleRate = kRate)
      : TestHost({.sampleRate = sampleRate, .input = true}), rate(sampleRate) {
    // A test's own settings come second, so that they can override the unity gain, as the mix test
    // does with 0.5. The restart follows the flush because the latency depends on the mode, which
    // must be in place by then.
    Set({{kAudioInMode, mode}, {kAudioIn, 1}});
    Set(settings);
    Flush();
    Restart({.sampleRate = sampleRate, .input = true});
  }
  Signal Through(SignalView input) { return Render(input.size(), input).left; }
  /// The second half of what a steady input gives.
  Signal Settled(SignalView input) {
    // All of the input is rendered and the front half of the output dropped, which leaves fades
    // and detectors that long to settle.
    const Signal output = Through(input);
    return {output.begin() + output.size() / 2, output.end()};
  }

  double rate;
};

/// One second of a sung vowel: harmonics under one broad resonance.
Signal Vowel(double hz, double rate = kRate, double formantHz = 900) {
  Signal voice(static_cast<int>(rate));
  for (double partial = hz; partial < 5000; partial += hz) {
    // The first term falls as one over the harmonic's number; the second peaks at 0.05 on the
    // formant and is half that 150 Hz to either side. At 220 Hz the fourth harmonic, 880, gets
    // 0.005 + 0.049 = 0.054.
    const double level = 0.02 * hz / partial + 0.05 / (1 + std::pow((partial - formantHz) / 150, 2));
    const Signal tone = Sine(partial, voice.size(), level, rate);
    std::ranges::transform(voice, tone, voice.begin(), std::plus());
  }
  return voice;
}

double BandDb(SignalView signal, double lowHz, double highHz) {
  const std::vector<double> spectrum = Spectrum(signal);
  // The bins run from 0 to half of kRate with both ends included, hence the size less one. Signals
  // at another rate would be measured in the wrong band.
  const double binHz = kRate / 2 / (spectrum.size() - 1);
  double power = 0;
  for (size_t k = lowHz / binHz; k < highHz / binHz; ++k) power += spectrum[k] * spectrum[k];
  return Db(std::sqrt(power));
}

TEST(AudioInput, MixAddsAndReplaceReplacesAtTheInputAndMasterGains) {
  const Signal tone = Sine(3100, 24000, 0.2);
  for (const Mode mode : {kOff, kMix, kReplace}) {
    InputRig rig(mode, {{kAudioIn, 0.5}, {kVolume, 3.5}});
    rig.NoteOn(69);
    const Signal output = rig.Settled(tone);
    // The gain goes as the square of kVolume / 7, so 3.5 gives a quarter: the tone is expected at
    // 0.025. The key's 440 Hz is gone in kReplace alone.
    EXPECT_NEAR(Amplitude(output, 3100), mode == kOff ? 0 : 0.2 * 0.5 * 0.25, 1e-3) << mode;
    EXPECT_EQ(Amplitude(output, 440) > 1e-3, mode != kReplace) << mode;
  }
}

// A volume turned while no mode renders is the level at which the next mode starts, under its fade from silence,
// rather than one that glides there from the volume the last mode had: turned down 24 dB, that glide would be heard
// as a burst 19 dB too loud for the first 10 ms.
TEST(AudioInput, AModeStartsAtTheVolumeTurnedWhileNoneRendered) {
  const Signal tone = Sine(1000, 4800, 0.2);
  for (const Mode mode : {kMix, kReplace}) {
    InputRig rig(mode, {{kVolume, 7}});
    rig.Through(tone);
    rig.Set(kAudioInMode, kOff);
    rig.Through(tone);
    // A quarter of 7, squared, is a gain of 1/16: the 24 dB. Rendering before the next mode is
    // chosen lets the change arrive while none is running.
    rig.Set(kVolume, 1.75);
    rig.Through(tone);
    rig.Set(kAudioInMode, mode);
    const Signal output = rig.Through(tone);
    EXPECT_NEAR(Peak(Between(output, 0.06, 0.1)), 0.2 / 16, 1e-4) << mode;
    EXPECT_LT(Peak(Between(output, 0, 0.04)), 1.01 * 0.2 / 16) << mode;
  }
}

TEST(AudioInput, ASourceOnOneChannelIsHeardOnBothAndLimited) {
  InputRig rig(kReplace, {{kLimMix, 1}, {kLimCeiling, -6}});
  // The left channel carries four times full scale and the right is silent, yet both outputs must
  // match to the bit.
  const StereoAudio output = rig.Render(9600, Sine(200, 9600, 4), Signal(9600));
  EXPECT_EQ(LargestDifference(Between(output.left, 0.1, 0.2), Between(output.right, 0.1, 0.2)), 0);
  EXPECT_NEAR(Db(Peak(output.right)), -6, 0.1);
}

TEST(AudioInput, WithTheLimiterOutTheInputIsLimitedAtFullScaleAndRecoversIn50Ms) {
  // The ceiling of -12 and the release of 500 are there to be ignored: the peak must come out at 0
  // dB and the gain return in 50 ms.
  InputRig rig(kReplace, {{kLimMix, 0}, {kLimCeiling, -12}, {kLimRelease, 500}});
  // A burst at four times full scale, then a quiet tone whose peaks show the gain coming back.
  Signal input = Sine(200, 9600, 4);
  const Signal quiet = Sine(200, 9600, 0.1);
  input.insert(input.end(), quiet.begin(), quiet.end());
  const Signal output = rig.Through(input);
  EXPECT_NEAR(Db(Peak(Between(output, 0.1, 0.2))), 0, 0.1);
  // The burst holds the gain at 1/4. One time constant later the missing 0.75 has shrunk to 0.276,
  // so the gain is 0.724 and the quiet tone peaks near 0.072. The 5 ms window is a whole period of
  // 200 Hz, so it is sure to hold a peak.
  const double recovered = 1 - 0.75 * std::exp(-1.0);
  EXPECT_NEAR(Peak(Between(output, 0.2 + 0.0475, 0.2 + 0.0525)), 0.1 * recovered, 0.004);
}

TEST(AudioInput, ModeChangesDoNotClick) {
  const Signal tone = Sine(100, 9600, 0.2);
  InputRig rig(kOff);
  Signal output;
  for (const Mode mode : {kMix, kOff, kReplace, kHardTune, kPvShift, kKlatt, kMix, kReplace, kOff}) {
    rig.Set(kAudioInMode, mode);
    const Signal part = rig.Through(tone);
    // The parts are joined, so that a jump at the very moment of a mode change counts as a step
    // too.
    output.insert(output.end(), part.begin(), part.end());
  }
  EXPECT_LT(LargestStep(output), 2 * LargestStep(tone));
}

TEST(AudioInput, PitchTrackPlaysTheSungNoteOnTimeAndEndsIt) {
  for (const double rate : kRates) {
    InputRig rig(kPitchTrack, {{kMidiOut, 1}}, rate);
    // 223 Hz is 23 cents above the A at 220 Hz, note 57: the synth must play the note, not the
    // sung pitch.
    EXPECT_NEAR(Cents(PitchHz(rig.Settled(Vowel(223, rate)), rate), 220), 0, 5) << rate;
    ASSERT_EQ(rig.midiOut.size(), 1u);
    EXPECT_EQ(rig.midiOut[0].data1, 57);
    EXPECT_EQ((rig.midiOut[0].offset + 1) % static_cast<int>(rate / 50), 0) << "where a 20 ms frame ends, at " << rate;
    rig.Through(Vowel(330, rate));
    EXPECT_EQ(rig.midiOut.back().data1, 64);
    // Two seconds of silence, of which the second must be exactly zero: the note was released and
    // has died away.
    EXPECT_EQ(Peak(rig.Settled(Signal(2 * rate))), 0);
  }
}

TEST(AudioInput, PitchTrackLeavesAPlayersKeyHeld) {
  InputRig rig(kPitchTrack);
  // The same note that 220 Hz is tracked as, so ending the sung note must not release the key.
  rig.NoteOn(57);
  rig.Through(Vowel(220));
  EXPECT_GT(Rms(rig.Settled(Signal(48000))), 0.01);
}

TEST(AudioInput, PitchTrackForgetsTheNoteThatWasSungWhenItWentOff) {
  InputRig rig(kPitchTrack);
  rig.Through(Vowel(220));
  rig.Set(kAudioInMode, kOff);
  rig.RenderSeconds(2);
  rig.Set(kAudioInMode, kPitchTrack);
  // Only silence goes in, so any sound would be the old note starting again.
  EXPECT_EQ(Peak(rig.Through(Signal(9600))), 0);
}

TEST(AudioInput, VocoderGivesTheCarrierTheModulatorsSpectrum) {
  InputRig rig(kVocoder, {{kVocoderSib, 0}});
  rig.NoteOn(45);
  // Key 45 is 110 Hz, whose fifth harmonic, 550, is the one nearest to 560. The two can be told
  // apart, which shows whether the key or the input is heard.
  const Signal low = rig.Settled(Sine(560, 48000, 0.1)), high = rig.Settled(Sine(2400, 48000, 0.1));
  EXPECT_GT(BandDb(low, 480, 660) - BandDb(low, 2000, 2800), 30);
  EXPECT_GT(BandDb(high, 2000, 2800) - BandDb(high, 480, 660), 30);
  EXPECT_NEAR(StrongestHz(low), 550, 2) << "a harmonic of the key, not the input's pitch";
  EXPECT_LT(Db(Rms(rig.Settled(Signal(48000)))), -100);

  const Signal tone = Sine(560, 48000, 0.1), inverted = Sine(560, 48000, -0.1);
  // Opposite channels would cancel if they were simply added, so the modulator's level must not
  // come from their sum.
  EXPECT_NEAR(Db(Rms(Between(rig.Render(48000, tone, inverted).left, 0.5, 1))), Db(Rms(low)), 1);
  rig.Set(kVocReverse, 1);
  // Turned round, the input is the carrier, and its own 560 Hz is the strongest.
  EXPECT_NEAR(StrongestHz(rig.Settled(tone)), 560, 2);
}

TEST(AudioInput, VocoderWithoutKeysSingsAtTheInputsPitchAndWhispersWithNoise) {
  EXPECT_NEAR(Cents(PitchHz(InputRig(kVocoder, {{kVocoderSib, 0}}).Settled(Vowel(196))), 196), 0, 10);
  EXPECT_GT(Db(Rms(InputRig(kVocoder).Settled(WhiteNoise(48000, 0.2)))), -45);
}

TEST(AudioInput, ShiftersReachTheirPitch) {
  const struct {
    Mode mode;
    ParamId id;
    // Expected pitches are worked out in semitones: a shift of 7 gives 220 x 2^(7/12) = 329.628. A
    // snap of 0.5 goes half way in cents, to the root of 225 x 220, 222.486.
    double value, inputHz, expectedHz;
  } cases[] = {{kHardTune, kPsolaSnap, 1, 225, 220},
               {kHardTune, kPsolaSnap, 0.5, 225, 222.486},
               {kHardTune, kPitchQuantize, 11, 220, 195.998},
               {kHardTune, kPsolaShift, 7, 220, 329.628},
               {kPvShift, kPvPitch, 7, 220, 329.628},
               {kPvShift, kPvPitch, -5, 220, 164.814},
               {kLpc, kLpcCarrier, 2, 225, 225}};
  for (const double rate : kRates) {
    for (const auto& c : cases) {
      const Signal output = InputRig(c.mode, {{c.id, c.value}}, rate).Settled(Vowel(c.inputHz, rate));
      EXPECT_NEAR(Cents(PitchHz(output, rate), c.expectedHz), 0, 1) << c.id << " " << c.value << " at " << rate;
    }
  }
}

TEST(AudioInput, PhaseVocoderMovesFormantsApartFromPitch) {
  const Signal voice = Vowel(110);
  // An octave up takes the resonance from 900 to 1800 Hz, the middle of the band measured below,
  // while the pitch stays at 110.
  const Signal raised = InputRig(kPvShift, {{kPvFormant, 12}}).Settled(voice);
  EXPECT_NEAR(Cents(PitchHz(raised), 110), 0, 1);
  EXPECT_GT(BandDb(raised, 1500, 2100) - BandDb(voice, 1500, 2100), 6);
  const Signal shifted = InputRig(kPvShift, {{kPvPitch, 12}}).Settled(voice);
  EXPECT_NEAR(Db(Rms(shifted)), Db(Rms(voice)), 3);
}

TEST(AudioInput, ShiftersAreLateByTheLatencyTheyAdd) {
  for (const double rate : kRates) {
    const int without = InputRig(kReplace, {}, rate).Latency();
    for (const Mode mode : {kHardTune, kPvShift}) {
      InputRig rig(mode, {}, rate);
      // The impulse must come out late by exactly the difference between the two reported
      // latencies, to the sample.
      EXPECT_EQ(PeakIndex(rig.Through(Impulse(16384, 4000))) - 4000, rig.Latency() - without) << mode << " at " << rate;
      EXPECT_GT(rig.Latency(), without);
      // Without an input the mode adds nothing.
      TestHost unconnected({.sampleRate = rate});
      unconnected.Set(kAudioInMode, mode);
      unconnected.Flush();
      unconnected.Restart({.sampleRate = rate});
      EXPECT_EQ(unconnected.Latency(), without) << mode << " at " << rate;
    }
  }
}

TEST(AudioInput, LpcPutsTheInputsResonanceOnEveryCarrier) {
  for (const int carrier : {0, 1, 2}) {
    InputRig rig(kLpc, {{kLpcCarrier, carrier}, {kLpcOrder, 32}});
    rig.NoteOn(45);
    const Signal low = rig.Settled(Vowel(130, kRate, 700)), high = rig.Settled(Vowel(130, kRate, 2500));
    // The balance of upper to lower band for one input less that for the other: the carrier's own
    // spectrum is in both and drops out, which leaves what the input's resonance did.
    EXPECT_GT(BandDb(high, 2200, 2800) - BandDb(high, 500, 900) - BandDb(low, 2200, 2800) + BandDb(low, 500, 900), 20);
    // Exactly zero although the key is still held.
    EXPECT_EQ(Peak(rig.Settled(Signal(48000))), 0) << carrier;
  }
}

TEST(AudioInput, VowelFilterPeaksAtItsFormants) {
  const struct { double vowel, firstHz, secondHz; } cases[] = {{0, 730, 1090}, {2.5, 420, 1565}, {7, 490, 1350}};
  for (const auto& c : cases) {
    const Signal response = InputRig(kKlatt, {{kKlattVowel, c.vowel}}).Through(Impulse(8192, 100));
    // Measured against 30 Hz, far below the lowest formant, so that the overall level does not
    // matter.
    for (const double hz : {c.firstHz, c.secondHz})
      EXPECT_NEAR(ResponseDb(response, hz) - ResponseDb(response, 30), 12, 1);
  }
}

TEST(AudioInput, BadOrMissingInputDoesNoHarm) {
  Signal bad = WhiteNoise(4800, 50);
  // 97 leaves 1 when divided by 3, so the three bad values take turns.
  for (size_t i = 0; i < bad.size(); i += 97) bad[i] = std::array{NAN, INFINITY, -3e38f}[i % 3];
  const Signal plain = TestHost().Play(60, 0.1).left;
  for (int mode = kMix; mode <= kKlatt; ++mode) {
    TestHost unconnected;
    unconnected.Set(kAudioInMode, mode);
    // With no input connected a mode must change nothing, not even the last bit.
    EXPECT_EQ(unconnected.Play(60, 0.1).left, plain) << mode;
    for (const double rate : {8000.0, 48000.0}) {
      InputRig rig(static_cast<Mode>(mode), {}, rate);
      EXPECT_LE(Peak(rig.Through(bad)), 1.001) << mode;
      rig.RenderSeconds(2);
      // Bad samples must not linger in filters or detectors: after two seconds of rest an ordinary
      // vowel has to be heard again.
      EXPECT_GT(Db(Rms(rig.Settled(Vowel(220, rate)))), -50) << mode << " at " << rate;
    }
  }
  // Nor does turning the vocoder round, which has no input to fade.
  TestHost plainHost, vocoder;
  vocoder.Set(kAudioInMode, kVocoder);
  // Both hosts get the same calls, so that the mode is the one difference between them.
  for (TestHost* host : {&plainHost, &vocoder}) {
    host->NoteOn(60);
    host->RenderSeconds(0.05);
    host->Set(kVocReverse, 1);
  }
  EXPECT_EQ(vocoder.RenderSeconds(0.05).left, plainHost.RenderSeconds(0.05).left);
}

}  // namespace
}  // namespace test
