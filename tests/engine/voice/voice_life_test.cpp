#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/filters/filter_shape.h"
#include "engine/voice/voice_filters.h"
#include "model/shapes/envelope_shape.h"
#include "voice_rig.h"

namespace test {
namespace {

using namespace kvnode;

float At(const Signal& signal, double seconds) { return signal[static_cast<int>(seconds * kRate)]; }

TEST(VoiceLife, FollowsItsEnvelopeFromStartToEnd) {
  VoiceRig rig;
  rig.ShowGain();
  EnvelopeSettings& env = rig.params.env[0];
  env.attackSec = env.decaySec = env.releaseSec = 0.1f;
  env.sustain = 0.5f;

  rig.Voice().NoteOn(60, 1);
  EXPECT_NEAR(rig.Gain(0.05).back(), 0.5, 0.01);
  EXPECT_EQ(rig.Voice().State(), VoiceState::Attack);
  const Signal held = rig.Gain(0.25);
  EXPECT_NEAR(At(held, 0.1), 0.75, 0.01);
  EXPECT_NEAR(held.back(), 0.5, 0.001);
  EXPECT_EQ(rig.Voice().State(), VoiceState::Sounding);

  rig.Voice().NoteOff(-1);
  EXPECT_NEAR(rig.Gain(0.05).back(), 0.25, 0.01);
  EXPECT_EQ(rig.Voice().State(), VoiceState::Released);
  rig.Gain(0.053);
  EXPECT_EQ(rig.Voice().State(), VoiceState::Finished);
  EXPECT_EQ(rig.loop.BeginChunk(64, false).count, 0);
}

TEST(VoiceLife, VoicesOfAllLanesAndGroupsAddUpWhateverTheChunkLength) {
  Signal reference;
  for (int chunk : {64, 1, 13}) {
    VoiceRig rig;
    rig.ShowGain();
    rig.params.env[0].attackSec = 0.01f;
    for (int voice = 0; voice < 11; ++voice) rig.Voice(voice).NoteOn(60 + voice, 0.5f);
    const Signal out = rig.Render(0.03, chunk)[kNoiseLeft];
    EXPECT_NEAR(out.back(), 11 * 0.5 * kVoiceGain, 0.001);
    if (reference.empty()) reference = out;
    EXPECT_LT(LargestDifference(out, reference), 0.001) << chunk;
  }
}

TEST(VoiceLife, AHeldNoteWhoseSourceOutlastsTheFirstEnvelopeIsStillReleased) {
  VoiceRig rig;
  rig.ShowGain();
  rig.params.noise.ampEnv = 2;
  rig.params.env[0].decaySec = 0.01f;
  rig.params.env[0].sustain = 0;
  rig.params.env[2].releaseSec = 0.1f;

  rig.Voice().NoteOn(60, 1);
  EXPECT_NEAR(rig.Gain(0.1).back(), 1, 0.001);
  EXPECT_EQ(rig.Voice().State(), VoiceState::Sounding);
  rig.Voice().NoteOff(-1);
  EXPECT_NEAR(rig.Gain(0.05).back(), 0.5, 0.01);
  rig.Gain(0.06);
  EXPECT_EQ(rig.Voice().State(), VoiceState::Finished);
}

TEST(VoiceLife, ChangesUnderASoundingNoteDoNotClick) {
  const struct {
    const char* name;
    void (*change)(VoiceRig&);
    double finalGain;
  } cases[] = {
      {"stolen",
       [](VoiceRig& rig) {
         rig.params.env[0].attackSec = 20;
         rig.Voice().NoteOn(64, 1);
       },
       0},
      {"faded", [](VoiceRig& rig) { rig.Voice().ReleaseWithTime(6); }, 0},
      {"other envelope", [](VoiceRig& rig) { rig.params.noise.ampEnv = 1; }, 0.2},
      {"drawn envelope", [](VoiceRig& rig) { rig.params.env[0].multiPoint = true; }, 0.7},
      {"mono retrigger",
       [](VoiceRig& rig) {
         rig.params.voice.voiceMode = 1;
         rig.Voice().NoteOn(64, 0.1f);
       },
       0.1},
      {"legato", [](VoiceRig& rig) { rig.Voice().Retrigger(64, 0.3f); }, 0.3},
      {"noise off", [](VoiceRig& rig) { rig.params.noise.level = 0; }, 0},
  };
  for (const auto& c : cases) {
    VoiceRig rig;
    rig.ShowGain();
    rig.params.env[1].sustain = 0.2f;
    rig.Voice().NoteOn(60, 1);
    rig.Gain(0.3);
    c.change(rig);
    Signal gain = rig.Gain(0.1);
    gain.insert(gain.begin(), 1.0f);
    EXPECT_LT(LargestStep(gain), 0.035) << c.name;
    EXPECT_NEAR(gain.back(), c.finalGain, 0.01) << c.name;
  }
}

// Each envelope's drawn form runs beside its stage form, and one that runs as the first envelope's does stands where
// that one stands instead of working it out again, taking its place only when something is to read or move either.
// Switched to the drawn form under a held note after a change that parts the two, or after its run was handed to
// another voice, an envelope must stand where it would have run to alone, bit for bit.
TEST(VoiceLife, ADrawnEnvelopeSwitchedOnUnderANoteStandsWhereItRanTo) {
  static const MultiPointEnvData drawn = DefaultEnvelopeCurve();
  static const MultiPointEnvData redrawn = [] {
    MultiPointEnvData shape = DefaultEnvelopeCurve();
    shape.nodes[2].time = 0.06f;
    return shape;
  }();
  const auto release = [](VoiceRig& rig) { rig.Voice().NoteOff(-1); };
  const struct {
    const char* name;
    double changeAt;
    void (*change)(VoiceRig&);
    double finalGain;
  } cases[] = {
      {"nothing", 0.047, [](VoiceRig&) {}, 0.077},
      {"its speed", 0.047, [](VoiceRig& rig) { rig.params.env[3].keyTrack = 0.5f; }, 0.077},
      {"the first envelope's speed", 0.047, [](VoiceRig& rig) { rig.params.env[0].keyTrack = 0.5f; }, 0.077},
      {"its nodes", 0.047,
       [](VoiceRig& rig) {
         rig.params.data.envShape[3] = &redrawn;
         ++rig.params.data.envShapeVersion[3];
       },
       0.077},
      {"the first envelope's nodes", 0.047,
       [](VoiceRig& rig) {
         rig.params.data.envShape[0] = &redrawn;
         ++rig.params.data.envShapeVersion[0];
       },
       0.077},
      {"the first envelope drawn", 0.047, [](VoiceRig& rig) { rig.params.env[0].multiPoint = true; }, 0.077},
      {"retriggered", 0.047, [](VoiceRig& rig) { rig.Voice().Retrigger(74, 1); }, 0.077},
      // The new voice's envelope goes on from the place of the first voice's.
      {"continued by a legato note", 0.047,
       [](VoiceRig& rig) {
         rig.params.env[3].legato = true;
         rig.Voice(9).NoteOn(74, 1);
       },
       0.154},
      {"stolen", 0.047, [](VoiceRig& rig) { rig.Voice().ReleaseWithTime(300); }, 0},
      {"released", 0.047, release, 0},
      // Its drawn form rested on the sustain node until then.
      {"released from the sustain", 1.0, release, 0},
  };
  for (const auto& c : cases) {
    const auto play = [&](bool firstDrawn) {
      VoiceRig rig;
      rig.ShowGain();
      rig.params.noise.ampEnv = 3;
      rig.params.env[0].releaseSec = 5;
      rig.params.data.envShape.fill(&drawn);
      rig.params.env[0].multiPoint = firstDrawn;
      rig.Voice().NoteOn(72, 1);
      rig.Render(c.changeAt);
      c.change(rig);
      rig.Render(0.031);
      rig.params.env[3].multiPoint = true;
      return rig.Gain(1.2);
    };
    // With the first envelope in its drawn form, no other takes its place.
    const Signal alone = play(true), beside = play(false);
    EXPECT_GT(Peak(alone), 0.03) << c.name;
    EXPECT_NEAR(alone.back(), c.finalGain, 0.002) << c.name;
    if (c.change == +release) {
      // The drawn release from the sustain node to the last takes 0.12 s from the note-off.
      const auto silent = std::ranges::find(alone, 0.0f) - alone.begin();
      EXPECT_NEAR(static_cast<double>(silent) / kRate + 0.031, 0.12, 0.003) << c.name;
    }
    EXPECT_EQ(LargestDifference(alone, beside), 0) << c.name;
  }
}

// An envelope whose stages run as those of the one before it takes that one's levels instead of stepping its own.
// The noise's envelope must give the same gain, bit for bit, whether the envelope before it runs alike or not, through
// changes to either of the two under the note; the first envelope, which runs otherwise, must not pass its levels on.
TEST(VoiceLife, AnEnvelopeThatRunsAsTheOneBeforeItGivesItsOwnLevels) {
  const struct {
    const char* name;
    double changeAt;
    void (*change)(VoiceRig&);
  } cases[] = {
      {"nothing", 0.004, [](VoiceRig&) {}},
      {"its sustain", 0.004, [](VoiceRig& rig) { rig.params.env[2].sustain = 0.3f; }},
      {"the sustain of the one before", 0.004, [](VoiceRig& rig) { rig.params.env[1].sustain = 0.3f; }},
      {"its speed", 0.004, [](VoiceRig& rig) { rig.params.env[2].keyTrack = 0.5f; }},
      {"the one before drawn", 0.004, [](VoiceRig& rig) { rig.params.env[1].multiPoint = true; }},
      {"another note", 0.004, [](VoiceRig& rig) { rig.Voice(4).NoteOn(67, 0.5f); }},
      {"retriggered", 0.1, [](VoiceRig& rig) { rig.Voice().Retrigger(74, 1); }},
      {"released", 0.1, [](VoiceRig& rig) { rig.Voice().NoteOff(-1); }},
  };
  for (const auto& c : cases) {
    const auto play = [&](bool alike) {
      VoiceRig rig;
      rig.ShowGain();
      rig.params.noise.ampEnv = 2;
      rig.params.env[0].attackSec = 0.005f;
      // Taken by the oscillators' rows, the envelope before it runs sample by sample too, as its own does; else it
      // runs otherwise and is not followed.
      for (int osc = 0; osc < kVoiceOscillators; ++osc) rig.params.osc[osc].ampEnv = alike ? 1 : 0;
      // A chord, as a single moving lane is stepped rather than compared.
      for (int voice = 0; voice < 4; ++voice) rig.Voice(voice).NoteOn(72 - 5 * voice, 1);
      rig.Render(c.changeAt);
      c.change(rig);
      return rig.Gain(0.3);
    };
    const Signal alike = play(true), apart = play(false);
    EXPECT_GT(Peak(alike), 0.3) << c.name;
    EXPECT_EQ(LargestDifference(alike, apart), 0) << c.name;
  }
}

/// Plays a note whose first oscillator takes the third envelope from `seconds` on, for a moment.
void ChooseAwayAndBack(VoiceRig& rig, double seconds) {
  const int chosen = rig.params.osc[0].ampEnv;
  rig.Voice().NoteOn(60, 1);
  rig.Render(seconds);
  rig.params.osc[0].ampEnv = 2;
  rig.Render(0.0003);
  rig.params.osc[0].ampEnv = chosen;
}

// The rows that take the same envelope lead a starting lane into it alike, and that lead-in is worked out once for
// them. A source whose envelope is its alone must get the same gain, bit for bit, through starts in other lanes, a
// voice stolen from a sounding note and an envelope chosen away and back during the lead-in.
TEST(VoiceLife, ASourceIsLedIntoItsEnvelopeAsIfNoOtherSourceTookTheSame) {
  const struct {
    const char* name;
    void (*play)(VoiceRig&);
  } cases[] = {
      {"a note", [](VoiceRig& rig) { rig.Voice().NoteOn(60, 1); }},
      {"notes in other lanes during the lead-in",
       [](VoiceRig& rig) {
         rig.Voice(0).NoteOn(60, 1);
         rig.Render(0.009);
         rig.Voice(1).NoteOn(64, 0.5f);
         rig.Render(0.0104, 13);
         rig.Voice(2).NoteOn(67, 1);
       }},
      {"a voice stolen",
       [](VoiceRig& rig) {
         rig.Voice().NoteOn(60, 1);
         rig.Render(0.1);
         rig.Voice().NoteOn(64, 1);
       }},
      {"an envelope chosen away and back while it waits", [](VoiceRig& rig) { ChooseAwayAndBack(rig, 0.002); }},
      {"an envelope chosen away and back as it opens", [](VoiceRig& rig) { ChooseAwayAndBack(rig, 0.01); }},
  };
  for (const auto& c : cases) {
    // The oscillators' rows take the noise row's envelope, or one of their own that opens at the same time.
    const auto play = [&](int oscillatorsEnvelope) {
      VoiceRig rig;
      rig.ShowGain();
      for (int e : {0, 1}) {
        rig.params.env[e].delaySec = 0.01f;
        rig.params.env[e].attackSec = 0.01f * static_cast<float>(e + 1);
      }
      for (int row = 0; row < kNumOscs; ++row) rig.params.osc[row].ampEnv = oscillatorsEnvelope;
      c.play(rig);
      return rig.Gain(0.03);
    };
    const Signal shared = play(0), alone = play(1);
    EXPECT_GT(Peak(alone), 0.1) << c.name;
    EXPECT_EQ(LargestDifference(shared, alone), 0) << c.name;
  }
}

TEST(VoiceLife, ALegatoEnvelopeGoesOnInTheNextVoice) {
  for (bool legato : {false, true}) {
    VoiceRig rig;
    rig.params.env[0].attackSec = 1;
    rig.params.env[0].legato = legato;
    rig.Voice(0).NoteOn(60, 1);
    rig.Render(0.4);
    rig.Voice(9).NoteOn(64, 1);
    rig.Render(0.1);
    EXPECT_NEAR(rig.Voice(9).GetLevel(), legato ? 0.5 : 0.1, 0.01);
  }
}

TEST(VoiceLife, EnvelopeTimesFollowKeyTempoAndVelocity) {
  const struct {
    const char* name;
    void (*setUp)(VoiceRig&);
    double attackSeconds;
  } cases[] = {
      {"key", [](VoiceRig& rig) { rig.params.env[0].keyTrack = 1; }, 0.1},
      {"a quarter at 120", [](VoiceRig& rig) { rig.params.env[0].sync = 9; }, 0.1},
      {"velocity",
       [](VoiceRig& rig) {
         rig.params.env[0].targets.attackSec = {.base = 200, .minimum = 0, .range = 1000, .scale = 0.001f};
         rig.AddRoute(ModSourceId::Velocity, ModDestId::Env1Attack, 0.3f);
       },
       0.5},
  };
  for (const auto& c : cases) {
    VoiceRig rig;
    rig.params.env[0].attackSec = 0.2f;
    c.setUp(rig);
    rig.Voice().NoteOn(72, 1);
    rig.Render(c.attackSeconds / 2);
    EXPECT_NEAR(rig.Voice().GetLevel(), 0.5, 0.01) << c.name;
  }
}

// The notes that a group starts before its next chunk take the group's modulation settings once, while nothing they
// are taken from moves: a route added between two of them reaches the second at its start.
TEST(VoiceLife, ARouteAddedBetweenTwoNotesOfAChunkReachesTheSecondAtItsStart) {
  const auto play = [](bool second) {
    VoiceRig rig;
    rig.ShowGain();
    rig.params.env[0].targets.delaySec = {.base = 0, .minimum = 0, .range = 1000, .scale = 0.001f};
    rig.Voice(1).NoteOn(60, 1);
    rig.AddRoute(ModSourceId::Velocity, ModDestId::Env1Delay, 0.05f);
    if (second) rig.Voice(0).NoteOn(64, 1);
    return rig.Gain(0.1);
  };
  const Signal both = play(true), first = play(false);
  // The first note started without a delay; the second waits out its 50 ms in silence, then sounds beside it.
  const auto upTo = [](const Signal& signal, double seconds) {
    return Signal(signal.begin(), signal.begin() + static_cast<int>(seconds * kRate));
  };
  EXPECT_NEAR(At(first, 0.01), 1, 0.01);
  EXPECT_LT(LargestDifference(upTo(both, 0.045), upTo(first, 0.045)), 1e-6);
  EXPECT_NEAR(At(both, 0.09), 2, 0.01);
}

// A lane that starts after another in the same chunk and group may take that lane's envelope starts. Whatever sets
// the third note of a chord apart from the second, it must follow its envelope as when it follows the first alone.
TEST(VoiceLife, ANoteOfAChordThatStartsOtherwiseThanTheOneBeforeItFollowsItsOwnEnvelope) {
  const struct {
    const char* name;
    void (*setUp)(VoiceRig&);
    float velocity;
  } cases[] = {
      {"alike", [](VoiceRig&) {}, 1},
      {"attack from the velocity",
       [](VoiceRig& rig) {
         rig.params.env[0].targets.attackSec = {.base = 200, .minimum = 0, .range = 1000, .scale = 0.001f};
         rig.AddRoute(ModSourceId::Velocity, ModDestId::Env1Attack, 0.3f);
       },
       0.4f},
      {"delay from the velocity",
       [](VoiceRig& rig) {
         rig.params.env[0].targets.delaySec = {.base = 0, .minimum = 0, .range = 1000, .scale = 0.001f};
         rig.AddRoute(ModSourceId::Velocity, ModDestId::Env1Delay, 0.02f);
       },
       0},
      {"legato", [](VoiceRig& rig) { rig.params.env[0].legato = true; }, 1},
      {"key tracked", [](VoiceRig& rig) { rig.params.env[0].keyTrack = 1; }, 1},
      {"a lane that sounds",
       [](VoiceRig& rig) {
         rig.Voice(2).NoteOn(48, 1);
         rig.Render(0.05);
       },
       1},
      {"a lane in its release",
       [](VoiceRig& rig) {
         rig.Voice(2).NoteOn(48, 1);
         rig.Render(0.3);
         rig.Voice(2).NoteOff(0);
         rig.Render(0.02);
       },
       1},
  };
  const auto levels = [](const auto& c, bool second) {
    VoiceRig rig;
    rig.params.env[0].attackSec = 0.05f;
    rig.params.env[0].releaseSec = 0.2f;
    c.setUp(rig);
    rig.Voice(0).NoteOn(60, 1);
    if (second) rig.Voice(1).NoteOn(64, 1);
    rig.Voice(2).NoteOn(67, c.velocity);
    std::vector<float> out;
    for (int chunk = 0; chunk < 100; ++chunk) {
      rig.Render(64.0 / kRate);
      out.push_back(rig.Voice(2).GetLevel());
    }
    return out;
  };
  for (const auto& c : cases) {
    const std::vector<float> chord = levels(c, true), alone = levels(c, false);
    for (std::size_t i = 0; i < chord.size(); ++i)
      ASSERT_EQ(std::bit_cast<int>(chord[i]), std::bit_cast<int>(alone[i])) << c.name << " " << i;
  }
}

TEST(VoiceLife, OnlyTheOscillatorsMeantForANoteSound) {
  const struct {
    const char* name;
    void (*setUp)(VoiceRig&);
    std::array<bool, 3> sounds;
  } cases[] = {
      {"all", [](VoiceRig&) {}, {true, true, true}},
      {"off", [](VoiceRig& rig) { rig.params.osc[1].on = false; }, {true, false, true}},
      {"solo", [](VoiceRig& rig) { rig.params.osc[2].solo = true; }, {false, false, true}},
      {"key range", [](VoiceRig& rig) { rig.params.osc[0].keyLow = 6; }, {false, true, true}},
      {"arpeggiator",
       [](VoiceRig& rig) { rig.params.arp.anyActive = rig.params.osc[1].toArp = true; },
       {false, true, false}},
      {"chord note",
       [](VoiceRig& rig) {
         rig.params.notes.layerSkipNotes[5] = true;
         rig.params.osc[0].chord = false;
       },
       {false, true, true}},
      {"left to a layer", [](VoiceRig& rig) { rig.params.osc[2].voiceMode = 1; }, {true, true, false}},
      {"layer",
       [](VoiceRig& rig) {
         rig.params.osc[2].voiceMode = 1;
         rig.Voice().SetRole(VoiceRole::MonoLayer);
       },
       {false, false, true}},
      {"fixed tone",
       [](VoiceRig& rig) {
         rig.params.notes.fixedNoteOn[5] = true;
         rig.params.voice.chakraOsc = 1;
       },
       {false, true, false}},
  };
  for (const auto& c : cases) {
    VoiceRig rig;
    for (OscSettings& osc : rig.params.osc) osc.level = 0.7f, osc.levelRaw = 7;
    c.setUp(rig);
    rig.Voice().NoteOn(5, 1);
    const VoiceChannels out = rig.Render(0.1);
    for (int osc = 0; osc < 3; ++osc) EXPECT_EQ(Peak(out[2 * osc]) > 1e-4, c.sounds[osc]) << c.name << ' ' << osc;
  }
}

// A group's filters are cleared once its last note has ended, so that its next note neither hears the last one ring
// nor fades in what changed while it was silent: it starts as on a group that never sounded.
TEST(VoiceLife, ANoteAfterASilenceStartsFromClearFilters) {
  const auto setUp = [](VoiceRig& rig) {
    rig.params.osc[0].toFilter = {true, false, false};
    rig.params.osc[0].randomPhaseRaw = 0;
    rig.params.filter[0].cutoffHz = 400;
    rig.params.filter[0].resonance = 0.97f;
  };
  VoiceRig played, fresh;
  setUp(played), setUp(fresh);
  played.Voice().NoteOn(48, 1);
  played.Render(0.1);
  played.Voice().NoteOff(0.5f);
  played.Render(0.05);
  ASSERT_FALSE(played.Voice().IsActive());
  fresh.Render(0.15);
  for (VoiceRig* rig : {&played, &fresh}) rig->params.filter[0].model = static_cast<int>(FilterModel::Ladder);
  played.Voice().NoteOn(60, 1), fresh.Voice().NoteOn(60, 1);
  EXPECT_LT(LargestDifference(played.Render(0.05)[0], fresh.Render(0.05)[0]), 1e-6);
}

// A reset leaves nothing of the note that it cut short, not even in what the first reset left: a second one in a row
// changes nothing that the next note hears.
TEST(VoiceLife, AResetTwiceInARowIsOneReset) {
  const auto play = [](int resets) {
    VoiceRig rig;
    rig.params.osc[0].toFilter = {true, false, false};
    rig.params.filter[0].cutoffHz = 400;
    rig.params.filter[0].resonance = 0.97f;
    rig.AddRoute(ModSourceId::Lfo1, ModDestId::Pitch, 0.1f);
    rig.Voice().NoteOn(48, 1);
    rig.Render(0.1);
    for (int reset = 0; reset < resets; ++reset) rig.Voice().Reset();
    rig.Voice().NoteOn(60, 1);
    return rig.Render(0.05)[0];
  };
  const Signal once = play(1);
  EXPECT_GT(Peak(once), 0.01);
  EXPECT_EQ(LargestDifference(once, play(2)), 0);
}

TEST(VoiceLife, APanicMakesTheNextNotesRepeatExactly) {
  VoiceRig rig;
  rig.params.noise.level = rig.params.voice.drift = rig.params.voice.voiceTolerance = 1;
  rig.params.noise.type = 7;
  rig.params.lfo[0].shape = static_cast<LfoShape>(5);
  rig.AddRoute(ModSourceId::Lfo1, ModDestId::Pitch, 0.1f);
  rig.AddRoute(ModSourceId::RandomPerNote, ModDestId::Amp, -0.3f);
  const auto play = [&] {
    for (int voice : {0, 3, 8}) rig.Voice(voice).NoteOn(60 + voice, 1);
    const VoiceChannels out = rig.Render(0.1);
    for (PolyTestVoice& voice : rig.loop.Voices()) voice.Kill();
    rig.loop.ResetForKillAll();
    return out;
  };
  const VoiceChannels first = play(), second = play();
  for (int channel : {0, kNoiseLeft}) EXPECT_LT(LargestDifference(first[channel], second[channel]), 1e-6) << channel;
}

// Filters that nothing feeds rest while they stand still; whatever moves them meanwhile, they must wake where filters
// that rendered every chunk of the silence stand. An LFO moves the cutoff all along, which a change of model reads.
TEST(VoiceLife, FiltersThatRestedWakeAsIfTheyHadRenderedTheSilence) {
  const struct {
    const char* name;
    void (*whileSilent)(TestParams&);
  } cases[] = {
      {"nothing moved", [](TestParams&) {}},
      {"cutoff and resonance", [](TestParams& p) { p.filter[0].cutoffHz = 2500, p.filter[0].resonance = 0.5f; }},
      {"model", [](TestParams& p) { p.filter[0].model = static_cast<int>(FilterModel::Ladder); }},
      {"mix", [](TestParams& p) { p.filter[0].mix = 0.4f; }},
      {"routing", [](TestParams& p) { p.filterRouting = 2; }},
  };
  const auto play = [](void (*whileSilent)(TestParams&), bool rests) {
    VoiceFilters::restsWhenUnfed = rests;
    VoiceRig rig;
    for (OscSettings& osc : rig.params.osc) osc.on = false, osc.randomPhaseRaw = 0;
    rig.params.osc[0].level = 0.7f, rig.params.osc[0].levelRaw = 7;
    rig.params.osc[0].toFilter = {true, false, false};
    rig.params.filter[0].cutoffHz = 400;
    rig.params.filter[0].resonance = 0.95f;
    rig.AddRoute(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.3f);
    rig.Voice().NoteOn(48, 1);
    rig.Render(0.1);
    whileSilent(rig.params);
    rig.Render(0.05);
    rig.params.osc[0].on = true;
    const VoiceChannels out = rig.Render(0.1);
    VoiceFilters::restsWhenUnfed = true;
    return out[0];
  };
  for (const auto& c : cases) {
    const Signal rested = play(c.whileSilent, true);
    EXPECT_GT(Peak(rested), 1e-3) << c.name;
    EXPECT_EQ(rested, play(c.whileSilent, false)) << c.name;
  }
}

}  // namespace
}  // namespace test
