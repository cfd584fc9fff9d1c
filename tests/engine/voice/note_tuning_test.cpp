// The figures a note starts from: its frequency under the tuning, the per-note modulation values, the smoothing of
// the chunks, and the rate and copy at which the noise sample is read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/test_params.h"
#include "engine/voice/chunk_rates.h"
#include "engine/voice/lane_mod_sums.h"
#include "engine/voice/lane_performance.h"
#include "engine/voice/noise/noise_sample_reader.h"
#include "engine/voice/note_pitch.h"
#include "engine/voice/voice_group.h"
#include "engine/voice/voice_pitch.h"
#include "voice_rig.h"

namespace test {
namespace {

using namespace kvnode;

// Reference pitch with note 69 at 440 Hz; note 64 gives about 329.6 Hz and note 3 about 9.7 Hz.
double EqualTempered(int note) { return 440 * std::pow(2.0, (note - 69) / 12.0); }

// Each case alters fresh tables and then asks for one note. `fixedTone` tells that the note is
// marked as fixed, `fixedPitch` that it also has a usable frequency of its own, so the two differ
// for a marked note whose entry is 1 Hz.
TEST(NoteTuning, TablesGiveTheNoteItsFrequency) {
  const struct {
    const char* name;
    int note;
    void (*set)(NoteTables&);
    double hz;
    bool fixedTone, fixedPitch;
  } cases[] = {
      {"plain", 69, [](NoteTables&) {}, 440, false, false},
      {"tuning table", 64,
       [](NoteTables& t) {
         t.tuningTableActive = true;
         // Close to the equal-tempered 329.6 Hz, yet far outside the tolerance, so a table that is
         // ignored shows.
         t.noteFrequencyTable[64] = 333;
       },
       333, false, false},
      {"an entry of 1 Hz is no entry", 64,
       [](NoteTables& t) {
         t.tuningTableActive = true;
         t.noteFrequencyTable[64] = 1;
       },
       EqualTempered(64), false, false},
      {"an inactive table", 64, [](NoteTables& t) { t.noteFrequencyTable[64] = 333; }, EqualTempered(64), false, false},
      {"fixed tone", 3,
       [](NoteTables& t) {
         t.tuningTableActive = true;
         // The table holds a rival entry, so the case shows that the fixed frequency goes before
         // it.
         t.noteFrequencyTable[3] = 50;
         t.fixedNoteOn[3] = true;
         t.fixedNoteHz[3] = 432;
       },
       432, true, true},
      // Marked fixed without a frequency of its own: equal temperament, not the tuning table.
      {"fixed tone without a frequency", 3,
       [](NoteTables& t) {
         t.tuningTableActive = true;
         t.noteFrequencyTable[3] = 50;
         t.fixedNoteOn[3] = true;
         t.fixedNoteHz[3] = 1;
       },
       EqualTempered(3), true, false},
      {"note cents on the table's frequency", 64,
       [](NoteTables& t) {
         t.tuningTableActive = true;
         t.noteFrequencyTable[64] = 300;
         t.noteCentsOn[64] = true;
         // 1200 cents are an octave, which doubles the table's 300 Hz.
         t.noteCents[64] = 1200;
       },
       600, false, false},
      {"note cents that are not finite", 64,
       [](NoteTables& t) {
         t.noteCentsOn[64] = true;
         // A NaN taken into the sum would make the whole frequency NaN; the note must come out as
         // if it had no cents.
         t.noteCents[64] = std::numeric_limits<float>::quiet_NaN();
       },
       EqualTempered(64), false, false},
      {"note cents off", 64, [](NoteTables& t) { t.noteCents[64] = 700; }, EqualTempered(64), false, false},
  };
  for (const auto& c : cases) {
    const auto params = std::make_unique<TestParams>();
    c.set(params->notes);
    const NotePitch pitch = NotePitch::Of(*params, c.note);
    // The tolerance is relative, so low and high notes are held to the same pitch accuracy.
    EXPECT_NEAR(pitch.frequencyHz, c.hz, c.hz * 1e-5) << c.name;
    EXPECT_EQ(pitch.fixedTone, c.fixedTone) << c.name;
    EXPECT_EQ(pitch.fixedPitch, c.fixedPitch) << c.name;
  }
}

// An oscillator's offset from its note: master tune, fine, semitones, steps and pitch modulation add in cents, within
// 122 semitones either way.
TEST(NoteTuning, AnOscillatorsSettingsAddUpWithinTheirLimit) {
  // Pitch modulation of 1 is worth 4800 cents, so 0.25 adds 1200. Without key tracking the
  // oscillator stays at note 60, which is -1200 cents as seen from note 72. The last two cases add
  // up to -17600 and 17000 cents before the limit cuts them to 12200 either way.
  const struct {
    const char* name;
    int note;
    float masterTune, fine, pitchMod, keyTrack;
    int semi, pitch12;
    double cents;
  } cases[] = {
      {"plain", 69, 0, 0, 0, 1, 0, 0, 0},
      {"each setting", 69, 10, -20, 0.25f, 1, 7, -2, 10 - 20 + 1200 + 700 - 200},
      {"no key tracking", 72, 0, 0, 0, 0, 0, 0, -1200},
      {"as low as it goes", 127, 0, -100, -1, 0, -48, -12, -12200},
      {"as high as it goes", 0, 100, 100, 1, 0, 48, 12, 12200},
  };
  for (const auto& c : cases) {
    const auto params = std::make_unique<TestParams>();
    params->voice.masterTune = c.masterTune;
    OscSettings& osc = params->osc[0];
    osc.fine = c.fine, osc.semi = c.semi, osc.pitch12 = c.pitch12, osc.keyTrack = c.keyTrack;
    LaneModSums mod;
    mod.sums[slot::kPitch][0] = c.pitchMod;
    VoicePitch pitch;
    const NotePitch note = NotePitch::Of(*params, c.note);
    // The note starts at its own frequency, so that no glide enters the offset.
    pitch.StartAt(note, note.frequencyHz);
    LaneNote out;
    pitch.Update({.params = *params, .mod = mod}, 0, 0.001f, 0, out);
    EXPECT_NEAR(out.osc[0].pitchCents, c.cents, 0.01) << c.name;
  }
}

TEST(NoteTuning, EachNoteStartsWithItsOwnModulationValues) {
  LanePerformance performance;
  performance.Prepare(kRate);
  // Consecutive counts of one note differ in their random value and alternate in sign.
  performance.StartNote(0, 60, 6);
  performance.StartNote(1, 60, 7);
  // Note -1 must wrap to pitch class 11 rather than give a negative one, and count 31 must wrap to
  // step 15.
  performance.StartNote(2, -1, 31);
  performance.StartNote(3, 65, 0);
  EXPECT_NE(performance.RandomPerNote()[0], performance.RandomPerNote()[1]);
  for (int lane = 0; lane < 3; ++lane) {
    EXPECT_GE(performance.RandomPerNote()[lane], 0);
    EXPECT_LT(performance.RandomPerNote()[lane], 1);
  }
  EXPECT_EQ(performance.Alternate()[0], -1);
  EXPECT_EQ(performance.Alternate()[1], 1);
  // Steps go up by a fifteenth and start over after 16 notes, so they span 0 to 1 inclusive. Pitch
  // classes go up by a twelfth and never reach 1.
  EXPECT_EQ(performance.CounterStep()[0], 6 * 0.06666667f);
  EXPECT_EQ(performance.CounterStep()[2], 15 * 0.06666667f);
  EXPECT_EQ(performance.PitchClass()[0], 0);
  EXPECT_EQ(performance.PitchClass()[2], 11 * 0.083333336f);
  EXPECT_EQ(performance.PitchClass()[3], 5 * 0.083333336f);
}

TEST(NoteTuning, AnIdleVoiceRetriggeredWithoutVelocityTakesTheLastOne) {
  // A velocity of 0.0008 still counts as none while 0.002 counts as played. The same threshold
  // applies to the remembered velocity: if that is too small as well, 0.75 is taken.
  const struct {
    float before, velocity, expected;
  } cases[] = {
      {0, 0, 0.75f}, {0.5f, 0, 0.5f}, {0.5f, 0.3f, 0.3f}, {0.0005f, 0.0008f, 0.75f}, {0.0005f, 0.002f, 0.002f}};
  for (const auto& c : cases) {
    VoiceRig rig;
    // Routed to pitch at full amount, the velocity can be read back from the lane's pitch sum.
    rig.AddRoute(ModSourceId::Velocity, ModDestId::Pitch, 1);
    rig.Voice().NoteOn(60, c.before);
    rig.Render(0.01);
    // The voice has to be idle before the retrigger, as that is the case under test.
    rig.Voice().Kill();
    rig.Voice().Retrigger(62, c.velocity);
    rig.Render(0.01);
    EXPECT_EQ(rig.Voice().Note(), 62);
    EXPECT_NEAR(rig.Sum(slot::kPitch), c.expected, 1e-6) << c.before << " " << c.velocity;
  }
}

// A preview note neither glides from the note before it nor leaves its own for the next to glide from.
TEST(NoteTuning, APreviewNoteLeavesTheGlideAlone) {
  VoiceRig rig;
  rig.params.voice.glideMs = 4000;
  rig.params.voice.glideAlways = true;
  rig.Voice().NoteOn(69, 1);
  rig.Render(0.02);
  rig.Voice().Kill();
  rig.Voice(1).SetPreview(true);
  rig.Voice(1).NoteOn(45, 1);
  // Note 45 is 110 Hz. A glide from 440 Hz would still be almost two octaves above it this early.
  EXPECT_NEAR(Cents(rig.PitchOf(0, 0.04), 110), 0, 20);
  rig.Voice(1).Kill();
  rig.Voice(8).NoteOn(81, 1);
  // With the 0.04 s measured next, the reading is centred on 0.6 s. Had the preview note left its
  // pitch behind, the glide would come from 110 Hz and stand about 1800 cents below the target
  // instead of 600.
  rig.Render(0.58);
  // Half of the way from 440 Hz is left after 0.6 s.
  EXPECT_NEAR(Cents(rig.PitchOf(0, 0.04), 880), -600, 20);
}

TEST(NoteTuning, AVoiceOfANegativeIndexPlaysInTheFirstLane) {
  const auto params = std::make_unique<TestParams>();
  // The group and the voice are built on this object, so it is declared before them and outlives
  // both.
  VoiceShared shared{*params};
  shared.rates.Prepare(kRate);
  const auto group = std::make_unique<VoiceGroup>(shared, 0);
  group->Prepare(kRate);
  PolyTestVoice voice(shared, *group, -5);
  EXPECT_EQ(voice.Lane(), 0);
  voice.NoteOn(60, 1);
  EXPECT_TRUE(group->ActiveLanes().Has(0));
  // Killing a voice frees its lane at once, without a chunk being rendered in between.
  voice.Kill();
  EXPECT_FALSE(group->ActiveLanes().Any());
}

TEST(VoiceMix, StereoWidthScalesTheSideOfEachSource) {
  // Widths outside 0 to 2 act as the nearest limit: 5 as 2, and -1 as 0.
  const struct { float width, side; } cases[] = {{1, 1}, {0, 0}, {0.5f, 0.5f}, {2, 2}, {5, 2}, {-1, 0}};
  for (const auto& c : cases) {
    VoiceRig rig;
    rig.ShowGain();
    rig.params.noise.pan = -1;
    rig.Voice().NoteOn(60, 1);
    // Panned hard left, the source is half middle and half side. A width of 2 therefore gives 1.5
    // times this value on the left and -0.5 times on the right.
    const double left = rig.Gain(0.01).back();
    rig.params.voice.stereoUnison = c.width;
    // Gives the smoothed width time to arrive before it is measured.
    rig.Gain(0.1);
    EXPECT_NEAR(rig.Gain(0.01).back(), left / 2 * (1 + c.side), 1e-4) << c.width;
    EXPECT_NEAR(rig.Gain(0.01, kNoiseRight).back(), left / 2 * (1 - c.side), 1e-4) << c.width;
  }
}

// A fixed tone is one of the lowest twelve notes marked in the tuning, with or without a frequency of its own.
TEST(VoiceMix, AFixedToneSoundsAtItsOwnLevel) {
  const struct {
    // The gain is volume times level, as in 0.8 * 0.5 = 0.4, and ends up between 0 and 1 even
    // where a setting is negative or too large.
    float hz, volume, level, gain;
  } cases[] = {{528, 0.5f, 1, 0.5f}, {1, 0.5f, 1, 0.5f}, {528, 0.8f, 0.5f, 0.4f}, {528, 2, -1, 0}, {528, 3, 4, 1}};
  for (const auto& c : cases) {
    VoiceRig rig;
    // A note near the tone's pitch, unmarked.
    rig.Voice().NoteOn(c.hz > 1 ? 72 : 4, 1);
    rig.Render(0.05);
    // Serves as the yardstick: only the ratio to this level is checked, so whatever gain both
    // notes share cancels out.
    const double usual = Rms(rig.Render(0.25)[0]);
    rig.Voice().Kill();
    NoteTables& tables = rig.params.notes;
    // Marked only after the reference note has sounded, since for a tone without a frequency that
    // reference is note 4 itself.
    tables.fixedNoteOn[4] = true;
    tables.fixedNoteHz[4] = c.hz;
    tables.fixedNoteLevel = c.level;
    rig.params.voice.chakraVolume = c.volume;
    rig.Voice(8).NoteOn(4, 1);
    rig.Render(0.05);
    EXPECT_NEAR(Rms(rig.Render(0.25)[0]) / usual, c.gain, 0.01) << c.hz << " " << c.volume << " " << c.level;
  }
}

TEST(ChunkRates, SmoothingClosesItsShareOfTheGapInANominalChunk) {
  // At 48 kHz a nominal chunk is 64 frames and closes 0.3 of a lane's gap. Other lengths compound:
  // 64 frames at 96 kHz are half a nominal chunk and close 1 - 0.7^0.5, about 0.163. At 8 kHz the
  // nominal chunk is 16 frames, not the 10.7 that proportion would give.
  const struct {
    double rate;
    int frames;
    double lane;
  } cases[] = {
      {44100, 64, 1 - std::pow(0.7, 64.0 / 58)},  // about 0.3254
      {48000, 64, 0.3},
      {8000, 64, 1 - std::pow(0.7, 4)},  // a nominal chunk of 16
      {96000, 64, 1 - std::pow(0.7, 0.5)},
      {48000, 16, 1 - std::pow(0.7, 0.25)},
  };
  for (const auto& c : cases) {
    ChunkRates rates;
    rates.Prepare(c.rate);
    const ChunkRates::Step& step = rates.For(c.frames);
    // Recovers the number of nominal chunks from the lane's share, so that the group's 0.2 and the
    // bend's 0.25 are checked over the same span.
    const double chunks = std::log(1 - c.lane) / std::log(0.7);
    EXPECT_NEAR(step.laneSmoothing, c.lane, 1e-6) << c.rate << " " << c.frames;
    EXPECT_NEAR(step.groupSmoothing, 1 - std::pow(0.8, chunks), 1e-6) << c.rate << " " << c.frames;
    EXPECT_NEAR(step.bendSmoothing, 1 - std::pow(0.75, chunks), 1e-6) << c.rate << " " << c.frames;
  }
}

TEST(NoiseSampleLevel, FasterReadsTakeAHalvedCopyAndANarrowerKernel) {
  // Each level halves the sample once more, and the kernel depends on the speed that is left: 2.6
  // with two levels reads level 1 at 1.3 with kernel 3. Up to a speed of about 1.06 a narrower
  // kernel is enough; beyond it the next level is taken if there is one. At 100 even the last
  // level is read at 6.25, with kernel 5.
  const struct {
    float speed;
    int levels, level, kernel;
  } cases[] = {
      {0.5f, 5, 0, 0}, {1, 5, 0, 0},    {1.0001f, 5, 0, 1}, {1.06f, 5, 0, 2}, {1.07f, 5, 1, 0}, {2, 2, 1, 0},
      {3, 1, 0, 5},    {1.5f, 1, 0, 3}, {2, 1, 0, 4},       {8, 5, 3, 0},     {100, 5, 4, 5},   {2.6f, 2, 1, 3},
  };
  for (const auto& c : cases) {
    const NoiseReadQuality quality = ChooseNoiseLevel(c.speed, c.levels);
    EXPECT_EQ(quality.level, c.level) << c.speed << " of " << c.levels;
    EXPECT_EQ(quality.kernel, c.kernel) << c.speed << " of " << c.levels;
  }
}

// Without key tracking the sample plays at the pitch of middle C of the tuning, whatever the key; with full tracking at
// the key's own, its cents included.
TEST(NoiseSample, KeyTrackingLeadsFromMiddleCOfTheTuningToTheKey) {
  // Tracking blends the two pitches in cents. At 0.5, key 72 lies between middle C's 100 cents and
  // its own 1250, at 675 cents, or about 738 Hz.
  const struct {
    float keytrack;
    int note;
    double hz;
  } cases[] = {
      {0, 72, 500 * std::pow(2.0, 100 / 1200.0)},
      {0, 48, 500 * std::pow(2.0, 100 / 1200.0)},
      {1, 72, 1000 * std::pow(2.0, 50 / 1200.0)},
      {1, 60, 500 * std::pow(2.0, 100 / 1200.0)},
      {0.5f, 72, 500 * std::pow(2.0, (0.5 * 100 + 0.5 * 1250) / 1200.0)},
  };
  for (const auto& c : cases) {
    VoiceRig rig;
    rig.PlaySample(Sine(500, 48000));
    rig.params.noise.sampleKeytrack = c.keytrack;
    NoteTables& tables = rig.params.notes;
    tables.tuningTableActive = true;
    // Middle C is raised by 100 cents and key 72 by 50, so a result shows which of the two tunings
    // it came from.
    tables.noteFrequencyTable[60] = static_cast<float>(EqualTempered(60) * std::pow(2.0, 100 / 1200.0));
    tables.noteCentsOn[72] = true;
    tables.noteCents[72] = 50;
    rig.Voice().NoteOn(c.note, 1);
    rig.Render(0.02);
    EXPECT_NEAR(StrongestHz(rig.Render(0.5)[kNoiseLeft]), c.hz, 1) << c.keytrack << " " << c.note;
  }
}

}  // namespace
}  // namespace test
