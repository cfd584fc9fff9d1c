/*
 * Plays notes through an oscillator bank held in a rig and measures the sound: partial amplitudes,
 * pitch in cents, inharmonic level, steps between samples. A typical test sets knobs, modulation
 * sums or note values, starts a note, renders some time away so that fades and glides end, and
 * compares the rest with theory or with a second rig. The rig keeps its note from one render to
 * the next, so the order of start, change and render is part of each check. Two closing tests
 * throw random settings at the bank and play a note through the whole engine.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <numbers>

#include "bank_rig.h"
#include "dsp/scalar.h"
#include "dsp/xorshift.h"
#include "support/engine_rig.h"

namespace kvnode {
namespace {

using test::Amplitude, test::BankRig, test::Db, test::Signal;
using Change = std::function<void(BankRig&)>;
constexpr double kPiD = std::numbers::pi;

// Equal temperament with note 69 at 440 Hz and a doubling for each 12 notes: 57 gives 220 Hz, 108
// gives about 4186 Hz.
float NoteHz(int note) { return 440 * std::exp2(static_cast<float>(note - 69) / 12); }

// The change is made on a fresh rig before the note starts, so the note meets the new settings at
// its onset and nothing has to glide there from the defaults.
Signal PlayWith(const Change& change, float hz, double seconds = 0.4) {
  BankRig rig;
  change(rig);
  return rig.Play(hz, seconds);
}

// Compares bit patterns instead of values: 0 and -0 differ here although == calls them equal, and
// a NaN matches a NaN of the same bits. Signals of unequal length do not match.
bool SameBits(const Signal& a, const Signal& b) {
  return std::ranges::equal(a, b, [](float x, float y) { return std::bit_cast<int>(x) == std::bit_cast<int>(y); });
}

// Lays one frame per listed harmonic end to end, so {1, 2, 3} makes a table of three frames. The
// amplitude of a partial then tells how much of its frame is being read.
WavetableRef TableOfSines(std::initializer_list<int> harmonics) {
  Signal frames;
  for (int harmonic : harmonics)
    std::ranges::copy(test::Sine(harmonic, kWaveFrameSize, 1, kWaveFrameSize), std::back_inserter(frames));
  return std::make_shared<const Wavetable>(frames);
}

TEST(OscillatorBank, PitchFollowsNoteOffsetDriftAndBend) {
  for (double rate : {44100.0, 96000.0}) {
    BankRig rig(rate);
    rig.notes[0].osc[0].pitchCents = 1200;
    rig.notes[0].osc[0].driftRatio = 1.01f;
    rig.bendRatio = 1.5f;
    const Signal bent = rig.Play(220);
    EXPECT_NEAR(test::Cents(test::StrongestHz(bent, rate), 440 * 1.01 * 1.5), 0, 0.05);
    EXPECT_NEAR(test::Peak(bent), 1, 1e-3);
    // Bit 0 is clear, which takes the first oscillator out of the bend while the note is held; the
    // pitch must fall back to 444.4 Hz.
    rig.bendMask = 0b110;
    EXPECT_NEAR(test::Cents(test::StrongestHz(rig.Render(0.4).left, rate), 440 * 1.01), 0, 0.05);
  }
}

// A note from silence fades in over one period of its pitch, within 6 and 50 ms.
TEST(OscillatorBank, ANoteFromSilenceFadesInOverAPeriod) {
  // The period decides within the limits: 1000 Hz has a period of 1 ms and is held to 6 ms, 55 Hz
  // fades over its own 18.2 ms, and 10 Hz with 100 ms is cut to 50 ms.
  const struct {
    float hz;
    double fadeSeconds;
  } cases[] = {{1000, 0.006}, {55, 1 / 55.0}, {10, 0.05}};
  for (const auto& c : cases) {
    BankRig rig;
    rig.Start(c.hz);
    const double period = 1 / c.hz, fade = c.fadeSeconds;
    // One period beyond the fade is rendered, since a peak measured over less than a full cycle
    // could miss the crest of the sine.
    const Signal out = rig.Render(fade + period + 0.01).left;
    EXPECT_LT(test::Peak(test::Between(out, 0, fade / 2)), 0.51) << c.hz;
    EXPECT_NEAR(test::Peak(test::Between(out, fade, fade + period)), 1, 2e-3) << c.hz;
  }
}

// Level 10 stands for an amplitude of 1 in each channel at centre pan. Velocity 0.2 with a
// sensitivity of 0.5 leaves 1 - 0.5 * 0.8 = 0.6, and with -1 it works the other way round and
// leaves 0.8. The cases with a second oscillator check phase: at equal phase and opposite level,
// or half a cycle apart, the two cancel, and a quarter cycle apart they add up to the root of 2.
TEST(OscillatorBank, LevelPanAndVelocity) {
  const struct {
    Change change;
    double left, right;
  } cases[] = {
      {[](BankRig& r) { r.osc.levelRaw = 2.5f; }, 0.25, 0.25},
      {[](BankRig& r) { r.mod.sums[slot::kOscLevel][0] = -0.5f; }, 0.25, 0.25},
      {[](BankRig& r) { r.osc.panRaw = 1; }, 0, std::sqrt(2)},
      {[](BankRig& r) { r.velocity = 0.2f, r.osc.velSensRaw = 0.5f; }, 0.6, 0.6},
      {[](BankRig& r) { r.velocity = 0.2f, r.params.voice.velSensRaw = -1; }, 0.8, 0.8},
      {[](BankRig& r) { r.notes[0].osc[0].levelFactor = 0; }, 0, 0},
      {[](BankRig& r) { r.params.osc[1].levelRaw = -10; }, 0, 0},
      {[](BankRig& r) { r.params.osc[1].levelRaw = 10, r.params.osc[1].phase = 0.5f; }, 0, 0},
      {[](BankRig& r) { r.params.osc[1].levelRaw = 10, r.mod.sums[slot::kOscPhase][0] = 0.25f; }, std::sqrt(2),
       std::sqrt(2)},
  };
  for (const auto& c : cases) {
    BankRig rig;
    c.change(rig);
    // The right channel is taken from a later stretch of the same held note, so both channels are
    // measured under the same settings.
    EXPECT_NEAR(Amplitude(rig.Play(500), 500), c.left, 1e-3) << &c - cases;
    EXPECT_NEAR(Amplitude(rig.Render(0.2).right, 500), c.right, 1e-3) << &c - cases;
  }
}

// Energy off the harmonics of the note counts as aliasing. The limit is stricter from note 96 up,
// where fewer harmonics fit below half the rate.
TEST(OscillatorBank, AHighSawDoesNotAlias) {
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    for (int note : {60, 84, 96, 108}) {
      BankRig rig(rate);
      rig.osc.wave = kSawWave;
      const Signal saw = rig.Play(NoteHz(note), 0.8);
      EXPECT_LT(test::InharmonicDb(saw, NoteHz(note), rate), note >= 96 ? -90 : -80) << note << " at " << rate;
      // The nth harmonic of a saw has the amplitude 2 / (n pi), so the second has 1 / pi. This
      // keeps the test from passing on a saw that was merely made dull.
      EXPECT_NEAR(Amplitude(saw, 2 * NoteHz(note), rate), 1 / kPiD, 0.01);
    }
  }
  // A pitch of 24000 Hz is half of a 48000 Hz rate, where not even the fundamental has room; the
  // output must be exactly zero.
  EXPECT_EQ(test::Peak(PlayWith([](BankRig&) {}, 24000)), 0);
}

// Position 0 to 1 spans the three frames, so 0.125 lies a quarter of the way from the first to the
// second. A sum beyond 1 stops at the last frame. A start of 0.5 maps the knob onto the upper
// half: 0.5 becomes 0.75, midway between the second and third frames. A position that is not a
// number reads the first frame.
TEST(OscillatorBank, PositionMorphsWithinItsRangeAndSpreadsOverTheStack) {
  const struct {
    Change change;
    std::array<double, 3> harmonics;
  } cases[] = {
      {[](BankRig& r) { r.osc.wtPosRaw = 0.125f; }, {0.75, 0.25, 0}},
      {[](BankRig& r) { r.osc.wtPosRaw = 0.7f, r.mod.sums[slot::kOscWavePosition][0] = 1; }, {0, 0, 1}},
      {[](BankRig& r) { r.osc.wtPosRaw = 0.5f, r.osc.wtStart = 0.5f; }, {0, 0.5, 0.5}},
      {[](BankRig& r) { r.osc.wtPosRaw = NAN; }, {1, 0, 0}},
      {[](BankRig& r) {
         // Full position spread puts the two copies half the range to either side of 0.5, on the
         // first and last frames, so the second harmonic must be absent.
         r.osc.wtPosRaw = 0.5f,
         r.osc.unison = {.countRaw = 2, .detuneRaw = 0, .spreadRaw = 0, .wtSpreadRaw = 1, .custom = {}};
       },
       {1, 0, 1}},
  };
  for (const auto& c : cases) {
    BankRig rig;
    rig.tables.UserTable(0).Publish(TableOfSines({1, 2, 3}));
    rig.osc.wave = kEditorLiveWave;
    c.change(rig);
    const Signal sound = rig.Play(300);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Amplitude(sound, 300 * (i + 1)), c.harmonics[i], 2e-3) << &c - cases;
  }
}

// The side copies are 100 cents to either side of the octave, at about 943.9 Hz on the left and
// 1059.5 Hz on the right.
TEST(OscillatorBank, UnisonCopiesSitWhereTheLayoutPutsThem) {
  BankRig rig;
  rig.osc.unison = {.countRaw = 3, .stack = 1, .detuneRaw = 100, .blendRaw = 1, .spreadRaw = 1, .custom = {}};
  rig.Start(500);
  const auto [left, right] = rig.Render(1);
  // Centre 0.4 and sides 0.6, scaled to a power of 2; the sides lie an octave up and hard right and left.
  const double scale = std::sqrt(2 / (0.16 + 2 * 0.36)), semitone = std::exp2(1 / 12.0);
  // A centred copy gives each channel 1 / sqrt(2) of its gain, here about 0.43, while a copy
  // panned hard gives its full 0.90 to one channel.
  EXPECT_NEAR(Amplitude(left, 500), 0.4 * scale / std::sqrt(2), 2e-3);
  EXPECT_NEAR(Amplitude(right, 1000 * semitone), 0.6 * scale, 2e-3);
  EXPECT_NEAR(Amplitude(left, 1000 / semitone), 0.6 * scale, 2e-3);
  // The upper side copy belongs to the right channel alone, so nothing of it may leak into the
  // left.
  EXPECT_NEAR(Amplitude(left, 1000 * semitone), 0, 2e-3);

  // Now the first copy is drawn by hand: half a semitone above 500 Hz, about 514.7 Hz, and hard
  // left. Three copies sharing a power of 2 have sqrt(2 / 3) = 0.82 each.
  rig.osc.unison.detuneMode = 7;
  rig.osc.unison.custom = {.pitch = {0.5f, 0, 0}, .pan = {-1, 0, 0}, .gain = {1, 0, 0}, .version = 1};
  // The note is still held, so this stretch is thrown away to let the copies glide to their drawn
  // places before measuring.
  rig.Render(0.1);
  EXPECT_NEAR(Amplitude(rig.Render(0.5).left, 500 * std::sqrt(semitone)), std::sqrt(2 / 3.0), 2e-3);
  // The spread knob narrows the stack's image, drawn or computed, once: a copy drawn hard left keeps the sine of an
  // angle of (1 + spread) / 8 cycles in its own channel and gives the cosine to the other.
  rig.osc.unison.spreadRaw = 0.3f;
  rig.Render(0.1);
  const auto [drawnLeft, drawnRight] = rig.Render(0.5);
  // At a spread of 0.3 the angle is 58.5 degrees, so the copy has about 0.70 on the left and 0.43
  // on the right. Narrowing it twice would give a smaller angle and fail both checks.
  const double angle = kTwoPi * 1.3 / 8;
  EXPECT_NEAR(Amplitude(drawnLeft, 500 * std::sqrt(semitone)), std::sqrt(2 / 3.0) * std::sin(angle), 2e-3);
  EXPECT_NEAR(Amplitude(drawnRight, 500 * std::sqrt(semitone)), std::sqrt(2 / 3.0) * std::cos(angle), 2e-3);
}

// The modulation of the unison count is taken when the note starts: a voice keeps its copies whatever the route does
// later, and the next note takes the route as it then stands.
TEST(OscillatorBank, TheUnisonCountTakesItsModulationOnceANote) {
  BankRig rig;
  rig.osc.unison = {.countRaw = 1, .stack = 1, .detuneRaw = 100, .blendRaw = 1, .spreadRaw = 1, .custom = {}};
  // A reference into the modulation sums for lane 0, so that assigning to it moves the route under
  // the running note.
  float& countMod = rig.mod.sums[slot::kUnisonCount][0];
  // Just a stack of three has a side copy here, an octave and 100 cents above the note, so its
  // level on the right tells whether the count has changed.
  const double side = 1000 * std::exp2(1 / 12.0);
  const auto sideLevel = [&] { return Amplitude(rig.Render(0.5).right, side); };

  // The modulation spans the count's range of 15 steps, from 1 to 16, so 2 / 15 adds two copies.
  countMod = 2.0f / 15;  // from one copy to three
  rig.Start(500);
  rig.Render(0.2);
  const double three = sideLevel();
  // Makes sure that the side copy is heard at all; otherwise the comparisons below would hold for
  // silence.
  EXPECT_GT(three, 0.3);
  countMod = 0;
  EXPECT_NEAR(sideLevel(), three, 1e-3);
  // Full modulation would ask for 16 copies, which would rescale the side copy, so a count taken
  // again in mid-note would show in this direction too.
  countMod = 1;
  EXPECT_NEAR(sideLevel(), three, 1e-3);

  // The count is read at the start of a note, so the voice has to be stopped and started again
  // before the lowered modulation takes effect.
  rig.Stop();
  countMod = 0;
  rig.Start(500);
  rig.Render(0.2);
  EXPECT_NEAR(sideLevel(), 0, 2e-3);
}

TEST(OscillatorBank, StereoSettingsSetTheImage) {
  // Measures the difference between the channels, which is zero for a mono sound. The left buffer
  // is reused for the result.
  const auto side = [](const Change& change) {
    BankRig rig;
    rig.osc.unison.countRaw = 4;
    change(rig);
    rig.Start(400);
    auto [left, right] = rig.Render(0.5);
    std::ranges::transform(left, right, left.begin(), std::minus());
    return test::Rms(left);
  };
  const double plain = side([](BankRig&) {});
  // The checks below compare against multiples of this level and would mean little if the plain
  // stack had no width.
  EXPECT_GT(plain, 0.3);
  EXPECT_NEAR(side([](BankRig& r) { r.osc.unison.widthRaw = 2; }), 2 * plain, 1e-4);
  EXPECT_NEAR(side([](BankRig& r) { r.osc.stereoRaw = 0.25f; }), 0.25 * plain, 1e-4);
  EXPECT_NEAR(side([](BankRig& r) { r.osc.unison.spreadRaw = 0; }), 0, 1e-5);
  // A lone copy has no neighbours to spread against, so a difference between the channels must
  // come from true stereo itself.
  EXPECT_GT(side([](BankRig& r) { r.osc.unison.countRaw = 1, r.osc.trueStereo = true; }), 0.01);
}

// Plays the same short note twice on one rig and compares them sample by sample. Five copies are
// used so that a single phase left over from the first note is enough to make the second differ.
TEST(OscillatorBank, NotesRestartTheirPhasesUnlessFreeOrRandom) {
  const auto secondNoteDiffers = [](const Change& change) {
    BankRig rig;
    rig.osc.unison.countRaw = 5;
    change(rig);
    const Signal first = rig.Play(333, 0.02);
    rig.Stop();
    return test::LargestDifference(first, rig.Play(333, 0.02)) > 1e-6;
  };
  // Feedback, shaper and sub are switched on together because whatever they carry from sample to
  // sample must start afresh with the note as well as the phases.
  EXPECT_FALSE(secondNoteDiffers(
      [](BankRig& r) { r.osc.feedback = 0.3f, r.osc.shape = 4, r.osc.shapeAmount = r.osc.sub.level = 1; }));
  EXPECT_TRUE(secondNoteDiffers([](BankRig& r) { r.osc.unison.freePhase = true; }));
  EXPECT_TRUE(secondNoteDiffers([](BankRig& r) { r.osc.randomPhaseRaw = 0.5f; }));
}

// A drift of 50 is a reach of 50 cents to either side. Ten seconds are measured in pieces of 50
// ms, and the extremes must come within 4 cents of that reach without passing it by more.
TEST(OscillatorBank, DriftAndJitterDisturbThePitch) {
  BankRig rig;
  rig.osc.unison.driftRaw = 50;
  rig.Start(2000);
  double lowest = 0, highest = 0;
  for (int i = 0; i < 200; ++i) {
    const double cents = test::Cents(test::StrongestHz(rig.Render(0.05).left), 2000);
    lowest = std::min(lowest, cents);
    highest = std::max(highest, cents);
  }
  EXPECT_NEAR(lowest, -50, 4);
  EXPECT_NEAR(highest, 50, 4);

  // Jitter is too fast to follow as a pitch, so it is seen as noise between the harmonics, while
  // the strongest partial must stay within 10 Hz of the note.
  const Signal jittered = PlayWith([](BankRig& r) { r.osc.unison.jitterRaw = 100; }, 2000);
  EXPECT_GT(test::InharmonicDb(jittered, 2000), -60);
  EXPECT_NEAR(test::StrongestHz(jittered), 2000, 10);
}

// The modulator is two octaves down at 1000 Hz. An amount of 0.1 cycles is 0.2 pi = 0.63 radians,
// so the partials at 4000, 5000 and 6000 Hz must have the Bessel values J0 = 0.90, J1 = 0.30 and
// J2 = 0.05.
TEST(OscillatorBank, FmHasBesselSidebandsFromASilentModulator) {
  // The second case closes a loop too weak to hear, which makes the bank work sample by sample.
  for (float back : {0.0f, 1e-6f}) {
    BankRig rig;
    rig.notes[0].osc[2].pitchCents = -2400;
    rig.params.voice.fmAmount[2][0] = 0.1f;
    rig.params.voice.fmAmount[0][2] = back;
    const Signal sound = rig.Play(4000);
    for (int order = 0; order < 3; ++order)
      EXPECT_NEAR(Amplitude(sound, 4000 + 1000 * order), std::cyl_bessel_j(order, 0.2 * kPiD), 2e-3) << order;
    // Having no level of its own does not stop an oscillator from modulating, but switching it off
    // must: the carrier returns to a plain sine of amplitude 1.
    rig.params.osc[2].on = false;
    rig.Render(0.3);
    EXPECT_NEAR(Amplitude(rig.Render(0.2).left, 4000), 1, 1e-3);
  }
}

// With no modulation set the bank leaves its amounts alone; one set under a held note must still be heard.
TEST(OscillatorBank, FmSetUnderAHeldNoteIsHeard) {
  BankRig rig;
  rig.notes[0].osc[2].pitchCents = -2400;
  rig.Start(4000);
  // The note first sounds without modulation, so that the amounts are at rest when one of them
  // moves.
  rig.Render(0.3);
  rig.params.voice.fmAmount[2][0] = 0.1f;
  rig.Render(0.5);
  const Signal sound = rig.Render(0.4).left;
  for (int order = 0; order < 3; ++order)
    EXPECT_NEAR(Amplitude(sound, 4000 + 1000 * order), std::cyl_bessel_j(order, 0.2 * kPiD), 2e-3) << order;
}

TEST(OscillatorBank, WhatWidensTheSpectrumChoosesDullerLevels) {
  // The modulator of the first case runs at the carrier's pitch, so its sidebands fall on
  // harmonics of the note and do not count as aliasing. In the third case bend and offset cancel,
  // 523.25 * 2 / 2, and the level has to suit the pitch that is really played.
  const Change changes[] = {[](BankRig& r) { r.params.voice.fmAmount[1][0] = 0.5f; },
                            [](BankRig& r) { r.osc.warpType[0] = 1, r.osc.warpAmount[0] = 0.8f; },
                            [](BankRig& r) { r.bendRatio = 2, r.notes[0].osc[0].pitchCents = -1200; }};
  for (const Change& change : changes) {
    const Signal sound = PlayWith([&](BankRig& r) { r.osc.wave = kSawWave, change(r); }, 523.25f, 0.8);
    EXPECT_LT(test::InharmonicDb(sound, 523.25), -75) << &change - changes;
  }
}

// The product of unit sines at 4000 and 1000 Hz consists of 3000 and 5000 Hz at half amplitude
// each.
TEST(OscillatorBank, RingModulationAddsSumAndDifference) {
  const Signal sound = PlayWith(
      [](BankRig& r) {
        // With the direct sound of the carrier turned down, what is left at 4000 Hz would have to
        // come from the ring modulator, and the last check allows none.
        r.osc.levelRaw = 0;
        r.notes[0].osc[1].pitchCents = -2400;
        r.params.voice.rmAmount[0][1] = 0.5f;
      },
      4000);
  EXPECT_NEAR(Amplitude(sound, 3000), 0.5, 5e-3);
  EXPECT_NEAR(Amplitude(sound, 5000), 0.5, 5e-3);
  EXPECT_NEAR(Amplitude(sound, 4000), 0, 1e-3);
}

TEST(OscillatorBank, HardSyncLocksToASilentMasterWithLittleAliasing) {
  const Signal sound = PlayWith(
      [](BankRig& r) {
        r.osc.levelRaw = 0;
        r.params.osc[1].levelRaw = 10;
        r.params.osc[1].syncToOsc1 = true;
        // This puts the synced oscillator near 1048 Hz, between the second and third harmonics of
        // the 443 Hz master. Without the lock there would be hardly any energy at 886 and 1329 Hz.
        r.notes[0].osc[1].pitchCents = 1490;
      },
      443, 0.8);
  EXPECT_GT(Amplitude(sound, 2 * 443), 0.5);
  EXPECT_GT(Amplitude(sound, 3 * 443), 0.2);
  // The 105th harmonic folds down to 1485 Hz; a bare jump would leave it near -48 dB.
  EXPECT_LT(Db(Amplitude(sound, test::kRate - 105 * 443)), -75);
}

TEST(OscillatorBank, FeedbackTurnsASineTowardASaw) {
  // A sine whose phase is moved by b times itself has the harmonics 2 J_n(n b) / (n b).
  const Signal sound = PlayWith([](BankRig& r) { r.osc.feedback = 0.2f; }, 400);
  // The feedback amount is in cycles and the formula needs radians. It gives about 0.95, 0.27 and
  // 0.12 for the first three harmonics.
  const double b = 0.2 * kPiD;
  for (int n = 1; n <= 3; ++n) EXPECT_NEAR(Amplitude(sound, 400 * n), 2 * std::cyl_bessel_j(n, n * b) / (n * b), 0.02);
}

TEST(OscillatorBank, TheSubHasItsWaveAndInterval) {
  // The rows hold the Fourier amplitudes of a sine, a triangle, a saw and a square. Against a note
  // of 700 Hz the pitch choices 0, 1, 15 and 16 must land at 350, 175, 1400 and 350 Hz.
  const struct {
    int wave, pitch;
    double hz, first, second, third;
  } cases[] = {{0, 0, 350, 1, 0, 0},
               {1, 1, 175, 8 / (kPiD * kPiD), 0, 8 / (9 * kPiD * kPiD)},
               {2, 15, 1400, 2 / kPiD, 1 / kPiD, 2 / (3 * kPiD)},
               {3, 16, 350, 4 / kPiD, 0, 4 / (3 * kPiD)}};
  for (const auto& c : cases) {
    const Signal sound = PlayWith(
        [&](BankRig& r) {
          r.osc.sub = {0.5f, c.pitch, 0, c.wave};
          r.osc.source = 1;  // Without a sample, this leaves the sub alone.
        },
        700);
    // The sub plays at a level of 0.5, so each theoretical amplitude is halved.
    EXPECT_NEAR(Amplitude(sound, c.hz), c.first / 2, 5e-3) << c.wave;
    EXPECT_NEAR(Amplitude(sound, 2 * c.hz), c.second / 2, 5e-3) << c.wave;
    EXPECT_NEAR(Amplitude(sound, 3 * c.hz), c.third / 2, 5e-3) << c.wave;
    // The 33rd harmonic of the 1400 Hz saw lies at 46200 Hz and would fold to 1800 Hz, which is
    // not a multiple of any sub frequency used here.
    EXPECT_LT(Db(Amplitude(sound, test::kRate - 33 * 1400)), -80) << c.wave;
  }
}

// The sub's interval is worked out again only as its knobs move, and must follow each of them under a held note.
TEST(OscillatorBank, TheSubFollowsItsIntervalUnderAHeldNote) {
  BankRig rig;
  rig.osc.sub = {0.5f, 0, 0, 0};
  rig.osc.source = 1;  // Without a sample, this leaves the sub alone.
  rig.Start(700);
  rig.Render(0.2);
  const double fifty = std::exp2(50.0 / 1200);
  // The steps move the interval alone, then the fine tuning alone, then the interval back, so a
  // knob that is not watched leaves the sub at its earlier frequency. Fifty cents turn 175 Hz into
  // about 180.1.
  const struct {
    int pitch;
    float fine;
    double hz, before;
  } steps[] = {{1, 0, 175, 350}, {1, 50, 175 * fifty, 175}, {0, 50, 350 * fifty, 175 * fifty}};
  for (const auto& step : steps) {
    rig.osc.sub.pitch = step.pitch, rig.osc.sub.fine = step.fine;
    rig.Render(0.1);
    // Long enough to tell apart partials fifty cents from each other.
    const Signal sound = rig.Render(2).left;
    EXPECT_NEAR(Amplitude(sound, step.hz), 0.5, 5e-3) << step.hz;
    EXPECT_LT(Amplitude(sound, step.before), 0.01) << step.hz;
  }
}

// The curves hold the drive that belongs to the listed amount, and the result is then blended with
// the dry sine by the same amount. At 10 Hz the harmonics lie so low that the bank should match a
// curve applied point by point.
TEST(OscillatorBank, ShapersFollowTheirCurves) {
  const struct {
    int type;
    float amount;
    std::function<double(double)> curve;
  } cases[] = {{1, 0.5f, [](double x) { return std::tanh(5.5 * x) / std::tanh(5.5); }},
               {2, 1, [](double x) { return std::asin(std::sin(6 * x * kPiD / 2)) * 2 / kPiD; }},
               {3, 1, [](double x) { return std::round(4 * x) / 4; }},
               {4, 0.1f, [](double x) { return std::sin(kPiD * x + 0.2 * std::sin(kPiD * x)); }}};
  for (const auto& c : cases) {
    Signal expected = test::Sine(10, 48000);
    for (float& x : expected) x = static_cast<float>(std::lerp(x, c.curve(x), c.amount));
    const Signal sound = PlayWith([&](BankRig& r) { r.osc.shape = c.type, r.osc.shapeAmount = c.amount; }, 10, 1);
    // The curves are odd functions, so a sine through them has odd harmonics only.
    for (int harmonic : {1, 3, 5, 7})
      EXPECT_NEAR(Amplitude(sound, 10 * harmonic), Amplitude(expected, 10 * harmonic), 0.01) << c.type;
  }
}

TEST(OscillatorBank, OversamplingCleansTheShaperAndKeepsOscillatorsInPhase) {
  const auto aliasing = [](int factor) {
    const auto clip = [&](BankRig& r) { r.bank.SetOversampling(factor), r.osc.shape = 1, r.osc.shapeAmount = 1; };
    return test::InharmonicDb(PlayWith(clip, 2490), 2490);
  };
  // Going from no oversampling to twofold must lower the folded energy by at least 20 dB.
  EXPECT_LT(aliasing(2), aliasing(1) - 20);
  EXPECT_LT(aliasing(8), -90);
  // Two equal sines of opposite level cancel only if the oscillator with a shaper and the one
  // without are delayed alike. At 5000 Hz a lag of one sample at 48000 Hz would leave a peak of
  // about 0.64.
  const auto opposed = [](BankRig& r) { r.bank.SetOversampling(4), r.osc.shape = 2, r.params.osc[1].levelRaw = -10; };
  EXPECT_LT(test::Peak(PlayWith(opposed, 5000)), 1e-4);
}

// A modulation of 0.25 stands for 9 dB. The shelves have half of their gain in dB at the corners,
// 250 and 2500 Hz, and the middle band peaks at their geometric mean, 790.6 Hz.
TEST(OscillatorBank, TheEqReachesItsGainsInOneLaneOnly) {
  const struct {
    int slot;
    float hz;
    double db;
  } cases[] = {{slot::kOscEqLow, 30, 9},
               {slot::kOscEqLow, 250, 4.5},
               {slot::kOscEqMid, 790.6f, 9},
               {slot::kOscEqHigh, 2500, 4.5}};
  for (const auto& c : cases) {
    BankRig rig;
    rig.mod.sums[c.slot][0] = 0.25f;
    // Lane 5 plays the same pitch without modulation, so a gain that spills over from lane 0 would
    // show in the last check.
    rig.Start(c.hz, 5);
    EXPECT_NEAR(Db(Amplitude(rig.Play(c.hz), c.hz)), c.db, 0.05) << c.hz;
    EXPECT_NEAR(Db(Amplitude(rig.Render(0.4, 5).left, c.hz)), 0, 0.01) << c.hz;
  }
}

TEST(OscillatorBank, ChangesDuringANoteDoNotClick) {
  const Change changes[] = {[](BankRig& r) { r.osc.wave = 5; },
                            [](BankRig& r) {
                              r.osc.wave = kEditorLiveWave, r.tables.UserTable(0).Publish(TableOfSines({2, 1}));
                            },
                            [](BankRig& r) { r.osc.wtPosRaw = 1; },
                            [](BankRig& r) { r.osc.levelRaw = 0; },
                            [](BankRig& r) { r.osc.panRaw = -1; },
                            [](BankRig& r) { r.osc.unison.countRaw = 2; },
                            [](BankRig& r) { r.osc.unison.countRaw = 7; },
                            [](BankRig& r) { r.osc.unison.blendRaw = r.osc.unison.widthRaw = 0; },
                            [](BankRig& r) { r.osc.source = 1; },
                            [](BankRig& r) { r.osc.shape = 1, r.osc.shapeAmount = 0.2f; },
                            [](BankRig& r) { r.osc.warpType[1] = 9, r.osc.warpAmount[1] = 0.5f; },
                            [](BankRig& r) { r.osc.warpType[0] = 14; },
                            [](BankRig& r) { r.osc.trueStereo = false; },
                            [](BankRig& r) { r.osc.feedback = 0.1f; },
                            [](BankRig& r) { r.osc.sub.level = 1; },
                            [](BankRig& r) { r.params.voice.fmAmount[1][0] = 0.1f; },
                            [](BankRig& r) { r.params.voice.rmAmount[0][2] = 0.5f; },
                            [](BankRig& r) { r.mod.sums[slot::kOscPhase][0] = 0.5f; }};
  // Chunks of 7 frames make ramps short and their borders frequent, which brings out steps that
  // whole chunks of 64 might hide.
  for (int frames : {64, 7}) {
    for (const Change& change : changes) {
      BankRig rig;
      rig.frames = frames;
      rig.bank.SetOversampling(2);
      rig.tables.UserTable(0).Publish(TableOfSines({1, 2}));
      rig.osc.wave = kEditorLiveWave;
      rig.osc.trueStereo = true;
      rig.osc.unison.countRaw = 3;
      rig.osc.warpType[0] = 4, rig.osc.warpAmount[0] = 0.5f;
      rig.Start(50);
      // After 0.107 s a 50 Hz note has run 5.35 cycles, so the change comes in the middle of a
      // cycle and not at a zero crossing.
      Signal sound = rig.Render(0.107).right;
      change(rig);
      // The stretches are joined before measuring, so a jump at the very sample of the change
      // counts too.
      std::ranges::copy(rig.Render(0.2).right, std::back_inserter(sound));
      EXPECT_LT(test::LargestStep(sound), 0.06) << "change " << &change - changes << ", chunks of " << frames;
    }
  }
}

// A warp whose stages have settled is left alone until a knob moves; it must then follow as if it never rested.
TEST(OscillatorBank, ASettledWarpFollowsItsKnobs) {
  // The first and last rows keep type 4 and move the amount alone; the others change the type as
  // well, the third in a stage that the set-up leaves alone.
  const struct {
    int stage, type;
    float amount;
  } changes[] = {{0, 4, 0.9f}, {0, 9, 0.5f}, {2, 6, 0.3f}, {1, 4, 0.2f}};
  for (const auto& c : changes) {
    const auto setUp = [](BankRig& r) { r.osc.warpType[0] = 4, r.osc.warpAmount[0] = 0.5f, r.osc.warpType[1] = 4; };
    BankRig moved, steady;
    setUp(moved), setUp(steady);
    steady.osc.warpType[c.stage] = c.type, steady.osc.warpAmount[c.stage] = c.amount;
    moved.Start(110), steady.Start(110);
    // The half second lets the stages of both rigs settle, so the knob of the first rig moves
    // while its warp is at rest.
    moved.Render(0.5), steady.Render(0.5);
    moved.osc.warpType[c.stage] = c.type, moved.osc.warpAmount[c.stage] = c.amount;
    moved.Render(0.5), steady.Render(0.5);
    EXPECT_LT(test::LargestDifference(moved.Render(0.1).left, steady.Render(0.1).left), 1e-4)
        << "stage " << c.stage << " to type " << c.type;
  }
}

// A switched-off oscillator that has faded out leaves its shared controls alone once they have settled. Knobs moved
// while it sleeps must reach it as it wakes, as if it had followed them all along.
TEST(OscillatorBank, ASleepingOscillatorWakesToTheKnobsMovedMeanwhile) {
  const struct {
    const char* part;
    void (*move)(OscSettings&);
  } changes[] = {
      {"output", [](OscSettings& o) { o.levelRaw = 4, o.pan = o.panRaw = -0.6f, o.stereo = o.stereoRaw = 0.2f; }},
  };
  for (const auto& c : changes) {
    BankRig moved, steady;
    // The steady rig has the moved knobs from the start and so shows where the other must end up.
    c.move(steady.osc);
    for (BankRig* rig : {&moved, &steady}) {
      rig->osc.on = false;
      rig->Start(110);
      rig->Render(0.3);
    }
    c.move(moved.osc);
    for (BankRig* rig : {&moved, &steady}) {
      // The knobs move while the oscillator is still off, and this time passes before it wakes, so
      // the moved rig has to catch up with changes made in its sleep.
      rig->Render(0.2);
      rig->osc.on = true;
      rig->Render(0.5);
    }
    const BankRig::Output a = moved.Render(0.1), b = steady.Render(0.1);
    // Two silent rigs would agree as well, so the sound itself is checked first.
    EXPECT_GT(test::Peak(a.left), 0.05) << c.part;
    EXPECT_LT(test::LargestDifference(a.left, b.left), 1e-4) << c.part;
    EXPECT_LT(test::LargestDifference(a.right, b.right), 1e-4) << c.part;
  }
}

// Shared controls that have settled are left alone until something moves them. Moved under a held note, while the
// oscillator sounds or while it sleeps switched off, they must stand bit for bit where controls stepped every chunk
// would have them, also when it wakes in the middle of their glide.
TEST(OscillatorBank, SettledSharedControlsFollowAsIfSteppedEveryChunk) {
  const struct {
    const char* part;
    void (*move)(BankRig&);
  } changes[] = {
      {"table", [](BankRig& r) { r.osc.wave = 3; }},
      {"grains", [](BankRig& r) { r.osc.source = 2, r.osc.grain.wtDryMix = 0.4f; }},
      {"dry share", [](BankRig& r) { r.osc.grain.wtDryMix = 0.3f; }},
      {"feedback", [](BankRig& r) { r.osc.feedback = 0.6f; }},
      {"warp", [](BankRig& r) { r.osc.warpType[1] = 4, r.osc.warpAmount[1] = 0.7f; }},
      {"shaper", [](BankRig& r) { r.osc.shape = 1, r.osc.shapeAmount = 0.8f; }},
      {"shaper amount", [](BankRig& r) { r.osc.shapeAmount = 0.2f; }},
      {"shaper off", [](BankRig& r) { r.osc.shape = 0; }},
      {"oversampling", [](BankRig& r) { r.bank.SetOversampling(4); }},
      {"spectral", [](BankRig& r) { r.osc.specMorphMode = 3, r.osc.specMorphAmount = 0.8f; }},
      {"sub", [](BankRig& r) { r.osc.sub.level = 0.7f, r.osc.sub.pitch = 2, r.osc.sub.wave = 2; }},
      {"smoothing", [](BankRig& r) { r.osc.feedback = 0.4f, r.groupSmoothing = 0.01f; }},
  };
  // The shaper and the oversampling start out in use, so that switching them off or changing them
  // has something to glide away from.
  const auto setUp = [](BankRig& r) {
    r.osc.shape = 2, r.osc.shapeAmount = 0.5f;
    r.bank.SetOversampling(2);
  };
  for (const auto& c : changes) {
    for (const bool sleeps : {false, true}) {
      // The time between the change and the wake-up: none at all, 4 ms for a wake-up in mid-glide,
      // and 0.3 s for one after the controls have had time to settle.
      for (const double glide : {0.0, 0.004, 0.3}) {
        BankRig resting, stepped;
        // The reference rig never lets its shared controls rest. Apart from this both rigs go
        // through the same calls with the same lengths, without which equal bits could not be
        // expected.
        stepped.bank.LetSharedControlsRest(false);
        std::array<BankRig::Output, 2> sound;
        for (int index : {0, 1}) {
          BankRig& rig = index == 0 ? resting : stepped;
          setUp(rig);
          rig.osc.on = !sleeps;
          rig.Start(110);
          rig.Render(0.3);
          c.move(rig);
          sound[index] = rig.Render(glide);
          // For the rig that sounds this changes nothing; for the sleeping one it is the wake-up.
          // The sound before and after it is compared as one piece.
          rig.osc.on = true;
          const BankRig::Output rest = rig.Render(0.3);
          std::ranges::copy(rest.left, std::back_inserter(sound[index].left));
          std::ranges::copy(rest.right, std::back_inserter(sound[index].right));
        }
        const auto where = testing::Message() << c.part << (sleeps ? ", asleep" : ", sounding") << ", " << glide;
        EXPECT_GT(test::Peak(sound[0].left), 0.05) << where;
        EXPECT_TRUE(SameBits(sound[0].left, sound[1].left)) << where;
        EXPECT_TRUE(SameBits(sound[0].right, sound[1].right)) << where;
      }
    }
  }
}

TEST(OscillatorBank, AReplacedTableIsKeptThroughItsFadeAndThenLetGo) {
  BankRig rig;
  WavetableCell& cell = rig.tables.UserTable(0);
  cell.Publish(TableOfSines({1}));
  // A weak reference watches the table without keeping it alive, so it expires as soon as the cell
  // and the bank have both let go.
  const std::weak_ptr<const Wavetable> first = cell.Get();
  rig.osc.wave = kEditorLiveWave;
  rig.Play(200, 0.01);
  cell.Publish(TableOfSines({2}));
  // Just 3 ms after the replacement the old table is still fading out, so collecting now must not
  // free it. Another 10 ms later the fade is over and the next collection must.
  rig.Render(0.003);
  cell.Collect();
  EXPECT_FALSE(first.expired());
  rig.Render(0.01);
  cell.Collect();
  EXPECT_TRUE(first.expired());
  EXPECT_NEAR(Amplitude(rig.Render(0.2).left, 400), 1, 1e-3);
}

TEST(OscillatorBank, WhileATableLoadsTheOldOnePlaysOnAndALateOneFadesIn) {
  // Stands for a library that is still loading: it finds nothing until a table is put into it.
  struct SlowLibrary : WavetableSource {
    WavetableRef Find(int) override { return table; }
    WavetableRef table;
  } library;
  const OscillatorWavetables tables(&library);
  const WavetableRef sine = TableOfSines({1});
  BankRig rig;
  rig.params.data.wavetables = &tables;
  // A quarter cycle starts the sine at its crest, so a table that came in without a fade would
  // step by up to 1 instead of less than 0.01.
  rig.osc.phase = 0.25f;
  Signal sound = rig.Play(50, 0.02);
  EXPECT_EQ(test::Peak(sound), 0);
  library.table = sine;
  std::ranges::copy(rig.Render(0.02).left, std::back_inserter(sound));
  EXPECT_LT(test::LargestStep(sound), 0.01);
  // The library finds nothing again, and the bank must go on with the table it already has, at
  // full level.
  library.table = nullptr;
  EXPECT_NEAR(test::Peak(rig.Render(0.05).left), 1, 1e-3);
}

// Changes a handful of random settings, leaving the others as earlier rounds set them, so unusual
// combinations build up over a run.
void Scramble(BankRig& rig, Xorshift32& random) {
  // One value in sixteen is not a number. The others are doubled and clamped, which makes the
  // limits 0 and 1 come up often.
  const auto amount = [&] { return random.Next() % 16 ? Clamp01(2 * random.NextBipolar()) : NAN; };
  const auto choice = [&](unsigned count) { return static_cast<int>(random.Next() % count); };
  const int index = choice(3);
  OscSettings& osc = rig.params.osc[index];
  osc.wave = choice(25), osc.source = choice(4) ? 0 : choice(6), osc.shape = choice(5);
  osc.levelRaw = 10 * amount(), osc.wtPosRaw = amount(), osc.shapeAmount = amount(), osc.feedback = amount();
  osc.trueStereo = choice(2), osc.syncToOsc1 = choice(2), osc.sub = {amount(), choice(20), 0, choice(4)};
  osc.warpType[choice(3)] = choice(15), osc.warpAmount[choice(3)] = amount();
  osc.unison.countRaw = 16 * amount(), osc.unison.stack = choice(10), osc.unison.detuneMode = choice(9);
  rig.params.voice.fmAmount[index][choice(3)] = amount();
  rig.params.voice.rmAmount[index][choice(3)] = amount();
  // The sums reach up to 2 in either direction, beyond what a knob can be moved by, and are the
  // same in all lanes.
  rig.mod.sums[choice(slot::kCount)].fill(2 * random.NextBipolar());
  rig.bank.SetOversampling(1 << choice(4));
  rig.frames = 1 + choice(kMaxVoiceChunk);
  if (choice(4) == 0) rig.tables.UserTable(index).Publish(TableOfSines({1, 5}));
}

TEST(OscillatorBank, StaysBoundedUnderAnySettingsAndIdleLanesAreSilent) {
  Xorshift32 random;
  for (double rate : {1234.5678, 48000.0, 768000.0}) {
    BankRig rig(rate);
    for (int round = 0; round < 600; ++round) {
      Scramble(rig, random);
      const int lane = static_cast<int>(random.Next() % kGroupLanes);
      // A sounding lane is stopped and an idle one started, so lanes come and go while settings
      // change.
      const bool stops = rig.chunk.active.Has(lane);
      if (stops)
        rig.Stop(lane);
      else
        rig.Start(NoteHz(static_cast<int>(random.Next() % 140)), lane);
      // The length is 100 frames at whatever rate, so the rounds cost the same at 1234.5678 Hz as
      // at 768000.
      const Signal sound = rig.Render(100 / rate, lane).left;
      ASSERT_TRUE(test::AllFinite(sound)) << round;
      // A lane must be exactly silent from the first frame after its stop. A sounding one may grow
      // loud under such settings, but only within a wide bound.
      ASSERT_LE(test::Peak(sound), stops ? 0 : 1000) << round;
    }
  }
}

TEST(OscillatorBank, SoundsInTheEngine) {
  test::EngineRig init;
  // Note 57 is 220 Hz. The pitch is taken from the second half of the sound, away from the onset.
  init.engine->PostNoteOn(57, 1, 1);
  const Signal sound = init.Render(0.6).left;
  EXPECT_GT(test::Rms(sound), 0.03);
  EXPECT_NEAR(test::Cents(test::PitchHz(test::Between(sound, 0.3, 0.6)), 220), 0, 12);
}

}  // namespace
}  // namespace kvnode
