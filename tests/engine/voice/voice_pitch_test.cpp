#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/voice/glide.h"
#include "engine/voice/lane_mod_sums.h"
#include "engine/voice/voice_pitch.h"
#include "voice_rig.h"

namespace test {
namespace {

using namespace kvnode;

TEST(VoicePitch, SettingsAndControllersMoveTheNote) {
  const struct {
    const char* name;
    void (*before)(VoiceRig&);
    void (*after)(VoiceRig&);
    double cents;
  } cases[] = {
      {"plain", nullptr, nullptr, 0},
      {"knobs",
       [](VoiceRig& rig) {
         rig.params.osc[0].semi = 7;
         rig.params.osc[0].pitch12 = -2;
         rig.params.osc[0].fine = 20;
         rig.params.voice.masterTune = 10;
       },
       nullptr, 530},
      {"no key tracking", [](VoiceRig& rig) { rig.params.osc[0].keyTrack = 0; }, nullptr, -900},
      {"tuning table and note cents",
       [](VoiceRig& rig) {
         rig.params.notes.tuningTableActive = rig.params.notes.noteCentsOn[69] = true;
         rig.params.notes.noteFrequencyTable[69] = 220;
         rig.params.notes.noteCents[69] = 50;
       },
       nullptr, -1150},
      {"octave moved under the note", nullptr, [](VoiceRig& rig) { rig.params.voice.octaveCents = 1200; }, 1200},
      {"wheel", nullptr,
       [](VoiceRig& rig) {
         rig.params.voice.bendRangeDown = 12;
         rig.params.performance.pitchBend = -0.5f;
       },
       -600},
      {"per-note bend", nullptr,
       [](VoiceRig& rig) {
         rig.Voice().SetMpeChannel(3);
         rig.Voice().SetChannelBend(0.25f);
       },
       1200},
      {"routes",
       [](VoiceRig& rig) {
         rig.AddRoute(ModSourceId::Velocity, ModDestId::Pitch, 0.25f);
         rig.AddRoute(ModSourceId::Velocity, ModDestId::Osc1Pitch, -1.0f / 96);
       },
       nullptr, 1100},
  };
  for (const auto& c : cases) {
    VoiceRig rig;
    if (c.before) c.before(rig);
    rig.Voice().NoteOn(69, 1);
    if (c.after) c.after(rig);
    rig.Render(0.1);
    EXPECT_NEAR(Cents(rig.PitchOf(), 440), c.cents, 1) << c.name;
  }
}

// A switched-off oscillator that has faded out is not brought up to date; once on again it must sound where one that
// ran all along would.
TEST(VoicePitch, AnOscillatorSwitchedOnMidNoteHasThePitchOfOneThatRanAllAlong) {
  const struct {
    const char* name;
    void (*whileOff)(VoiceRig&);
  } cases[] = {
      {"nothing moved", [](VoiceRig&) {}},
      {"wheel", [](VoiceRig& rig) { rig.params.performance.pitchBend = 0.5f; }},
      {"its semitones", [](VoiceRig& rig) { rig.params.osc[1].semi = 5; }},
      {"the tuning", [](VoiceRig& rig) { rig.params.voice.masterTune = -30; }},
  };
  for (const auto& c : cases) {
    const auto pitchCents = [&](bool switchedOff) {
      VoiceRig rig;
      rig.params.osc[1].levelRaw = rig.params.osc[0].levelRaw;
      rig.params.osc[1].on = !switchedOff;
      rig.Voice().NoteOn(69, 1);
      rig.Render(0.1);
      c.whileOff(rig);
      rig.Render(0.05);
      rig.params.osc[1].on = true;
      rig.Render(0.05);
      return Cents(rig.PitchOf(1), 440);
    };
    EXPECT_NEAR(pitchCents(true), pitchCents(false), 0.05) << c.name;
  }
}

// The voice leaves out the oscillators that sleep, and with all three asleep everything that only they read. What the
// rest of the voice reads of the note, and where the glides stand once the oscillators wake, must be as if none slept.
TEST(VoicePitch, SleepingOscillatorsLeaveTheNoteAndTheGlidesAsIfAllRan) {
  const auto params = std::make_unique<TestParams>();
  params->voice.glideMs = 300;
  params->osc[1].glideRawMs = 900;
  params->osc[2].glideRawMs = 0.2f;
  params->osc[1].semi = 7;
  LaneModSums mod;
  constexpr int kLane = 3;
  const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
  const auto expectSameNote = [&](const LaneNote& asleep, const LaneNote& awake, int chunk) {
    for (const auto& [a, b] : {std::pair{asleep.frequencyHz, awake.frequencyHz},
                               {asleep.tuningCents, awake.tuningCents},
                               {asleep.middleCTuningCents, awake.middleCTuningCents},
                               {asleep.octaveCents, awake.octaveCents},
                               {asleep.masterTuneCents, awake.masterTuneCents},
                               {asleep.glideCents, awake.glideCents},
                               {asleep.octavesAboveRoot, awake.octavesAboveRoot},
                               {asleep.envelopePitch, awake.envelopePitch}})
      EXPECT_EQ(bits(a), bits(b)) << "chunk " << chunk;
    EXPECT_EQ(asleep.fixedTone, awake.fixedTone) << "chunk " << chunk;
  };

  VoicePitch asleep, awake;
  for (VoicePitch* pitch : {&asleep, &awake}) pitch->StartAt(NotePitch::Of(*params, 57), 440);
  LaneNote asleepNote, awakeNote;
  for (int chunk = 0; chunk < 1500; ++chunk) {
    // Each input that the note or the glides read moves under the held note, the glides still running and after.
    if (chunk == 20) params->voice.masterTune = 25;
    if (chunk == 40) params->voice.octaveCents = 1200;
    if (chunk == 60) mod.sums[slot::kPitch][kLane] = 0.1f;
    if (chunk == 80) params->osc[0].glideTo = 2;
    if (chunk == 100) mod.sums[slot::kOscGlide + 1][kLane] = 0.05f;
    if (chunk == 120) params->voice.glideCurve = 2;
    if (chunk == 140) params->osc[0].glideTo = 1;
    if (chunk == 300) params->voice.masterTune = -40;
    const GroupContext context{.params = *params, .mod = mod};
    asleep.Update(context, kLane, 0.002f, 15, asleepNote, 7);
    awake.Update(context, kLane, 0.002f, 15, awakeNote, 0);
    expectSameNote(asleepNote, awakeNote, chunk);
    if (chunk % 50 != 49) continue;
    // Woken now, each oscillator is where it would have been: fresh notes take every pitch as it is worked out.
    VoicePitch asleepCopy = asleep, awakeCopy = awake;
    LaneNote woken, ran;
    asleepCopy.Update(context, kLane, 0.002f, 15, woken, 0);
    awakeCopy.Update(context, kLane, 0.002f, 15, ran, 0);
    for (int osc = 0; osc < kVoiceOscillators; ++osc) {
      EXPECT_EQ(bits(woken.osc[osc].pitchCents), bits(ran.osc[osc].pitchCents)) << osc << " at " << chunk;
      EXPECT_EQ(bits(woken.osc[osc].subRatio), bits(ran.osc[osc].subRatio)) << osc << " at " << chunk;
    }
  }
  // By now every glide has arrived, the slowest last: each oscillator stands where one that never glided stands.
  VoicePitch still;
  still.StartAt(asleep.Note(), asleep.Note().frequencyHz);
  LaneNote woken, never;
  const GroupContext context{.params = *params, .mod = mod};
  asleep.Update(context, kLane, 0.002f, 15, woken, 0);
  still.Update(context, kLane, 0.002f, 15, never, 0);
  for (int osc = 0; osc < kVoiceOscillators; ++osc)
    EXPECT_EQ(bits(woken.osc[osc].pitchCents), bits(never.osc[osc].pitchCents)) << osc;
}

TEST(VoicePitch, AFixedToneIgnoresTheTuningAndHasItsOwnLevel) {
  VoiceRig rig;
  rig.Voice(1).NoteOn(72, 1);
  rig.Render(0.05);
  const double usualLevel = Rms(rig.Render(0.2)[0]);
  rig.Voice(1).Kill();

  rig.params.notes.fixedNoteOn[2] = true;
  rig.params.notes.fixedNoteHz[2] = 528;
  rig.params.voice.masterTune = 50;
  rig.params.voice.chakraVolume = 0.5f;
  rig.params.noise.level = 1;
  rig.Voice().NoteOn(2, 1);
  rig.Render(0.05);
  const VoiceChannels out = rig.Render(0.2);
  EXPECT_NEAR(PitchHz(out[0]), 528, 0.2);
  EXPECT_NEAR(Rms(out[0]) / usualLevel, 0.5, 0.01);
  EXPECT_EQ(Peak(out[kNoiseLeft]), 0);
}

TEST(VoicePitch, GlidesOnlyWhereItsTriggerSays) {
  const struct {
    const char* name;
    int voiceMode;
    bool always, overlaps, preview, glides;
  } cases[] = {
      {"poly", 0, false, true, false, false},
      {"poly, always", 0, true, false, false, true},
      {"preview", 0, true, false, true, false},
      {"mono, overlapping", 1, false, true, false, true},
      {"mono, detached", 1, false, false, false, false},
      {"mono, always", 1, true, false, false, true},
  };
  for (const auto& c : cases) {
    VoiceRig rig;
    rig.params.voice.glideMs = 4000;
    rig.params.voice.voiceMode = c.voiceMode;
    rig.params.voice.glideAlways = c.always;
    rig.Voice().NoteOn(69, 1);
    rig.Render(0.02);
    if (!c.overlaps) rig.Voice().NoteOff(-1);
    if (c.voiceMode == 0) rig.Voice().Kill();
    PolyTestVoice& next = rig.Voice(c.voiceMode == 0 ? 8 : 0);
    next.SetPreview(c.preview);
    next.NoteOn(81, 1);
    rig.Render(0.58);
    // Half of the way is left after 4 s * ln(2) / ln(100), which is 0.6 s.
    EXPECT_NEAR(Cents(rig.PitchOf(0, 0.04), 880), c.glides ? -600 : 0, 20) << c.name;
  }
}

// Key tracking scales the whole way of the note, its glide included: an untracked oscillator holds middle C while
// the note glides, and one tracked by half glides half the way.
TEST(VoicePitch, KeyTrackingScalesTheGlideWithTheNote) {
  for (const float keyTrack : {0.0f, 0.5f, 1.0f}) {
    VoiceRig rig;
    rig.params.voice.glideMs = 4000;
    rig.params.voice.glideAlways = true;
    rig.params.osc[0].keyTrack = keyTrack;
    rig.Voice().NoteOn(69, 1);
    rig.Render(0.02);
    rig.Voice().Kill();
    rig.Voice(8).NoteOn(81, 1);
    rig.Render(0.58);
    // Half of the way is left, as in the test above: 81 stands 21 semitones above middle C, with 6 still to go.
    const double semitones = keyTrack * (21 - 6);
    EXPECT_NEAR(Cents(rig.PitchOf(0, 0.04), 261.6256), 100 * semitones, 20) << keyTrack;
  }
}

TEST(Glide, EveryCurveCoversItsWayInItsTime) {
  for (int curve = 0; curve < 4; ++curve) {
    Glide glide;
    glide.StartFrom(-2);
    for (int step = 0; step < 100; ++step) {
      const float before = glide.Octaves();
      glide.Advance(0.01f, 1000, curve);
      EXPECT_GT(glide.Octaves(), before);
    }
    EXPECT_LT(std::fabs(glide.Octaves()), 0.0201) << curve;
    glide.Advance(10, 1000, curve);
    EXPECT_EQ(glide.Octaves(), 0);
  }
}

TEST(VoicePitch, ToleranceAndDriftStayWithinTheirLimits) {
  for (bool drifts : {false, true}) {
    VoiceRig rig;
    (drifts ? rig.params.voice.drift : rig.params.voice.voiceTolerance) = 1;
    double furthest = 0;
    for (int voice = 0; voice < 6; ++voice) {
      rig.Voice(voice).NoteOn(81, 1);
      furthest = std::max(furthest, std::fabs(Cents(rig.PitchOf(), 880)));
      rig.Voice(voice).Kill();
    }
    EXPECT_GT(furthest, 2);
    EXPECT_LT(furthest, drifts ? 25.5 : 6.5);
  }
}

}  // namespace
}  // namespace test
