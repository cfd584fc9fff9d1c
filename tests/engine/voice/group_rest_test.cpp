#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "engine/voice/voice_group.h"
#include "voice_rig.h"

using namespace test;

namespace {

void Remap(VoiceRig& rig) { ++rig.params.mappedRevision; }

/// A step of a case table below, and one that does nothing.
using Step = void (*)(VoiceRig&);
constexpr Step kNoStep = [](VoiceRig&) {};

/// One case of the tests below: what changes under the held notes.
struct NamedChange {
  const char* name;
  void (*change)(VoiceRig&);
};

/// Two rigs playing the same, one whose groups may pass chunks by while they stand still and one that renders every
/// chunk. Their oscillators are off, so held notes wake groups that sound nothing, as the sampler's notes do.
struct RestingAndRunning {
  VoiceRig resting, running;

  RestingAndRunning() : RestingAndRunning([](VoiceRig&) {}) {}
  /// `setUp` is applied to both before the notes start.
  template <class SetUp>
  explicit RestingAndRunning(SetUp setUp) {
    running.loop.LetGroupsRest(false);
    Both([&](VoiceRig& rig) {
      rig.marksSettings = true;
      for (kvnode::OscSettings& osc : rig.params.osc) osc.on = false;
      rig.params.osc[0].toFilter[0] = true;
      rig.params.env[0].decaySec = 0.05f;
      rig.params.env[0].sustain = 0.6f;
      setUp(rig);
      ++rig.params.mappedRevision;
      for (int voice : {0, 1, 2, 9}) rig.Voice(voice).NoteOn(48 + 5 * voice, 0.8f);
    });
  }

  template <class Change>
  void Both(Change change) {
    change(resting);
    change(running);
  }

  /// How both are rendered.
  VoiceChannels (*render)(VoiceRig&, double) = [](VoiceRig& rig, double seconds) { return rig.Render(seconds); };

  /// Renders both for a while and expects every channel and every envelope of every voice to agree bit for bit.
  void ExpectAlike(double seconds, const char* name) {
    const VoiceChannels a = render(resting, seconds), b = render(running, seconds);
    for (int channel = 0; channel < std::ssize(a); ++channel) {
      ASSERT_EQ(a[channel].size(), b[channel].size());
      EXPECT_EQ(std::memcmp(a[channel].data(), b[channel].data(), a[channel].size() * sizeof(float)), 0)
          << name << ", channel " << channel;
    }
    for (int voice = 0; voice < 2 * kvnode::kGroupLanes; ++voice) {
      EXPECT_EQ(resting.Voice(voice).State(), running.Voice(voice).State()) << name << ", voice " << voice;
      for (int envelope = 0; envelope < kvnode::kNumEnvelopes; ++envelope) {
        const auto x = resting.Voice(voice).Envelope(envelope), y = running.Voice(voice).Envelope(envelope);
        EXPECT_EQ(x.stage, y.stage) << name << ", voice " << voice << ", envelope " << envelope;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x.level), std::bit_cast<std::uint32_t>(y.level)) << name;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x.progress), std::bit_cast<std::uint32_t>(y.progress)) << name;
      }
    }
  }

  /// Makes a change in both, then switches an oscillator on, which sounds whatever the resting groups kept while
  /// nothing was heard, and expects the two to agree throughout.
  void ChangeAndWake(void (*change)(VoiceRig&), const char* name) {
    Both(change);
    ExpectAlike(0.1, name);
    Both([](VoiceRig& rig) {
      rig.params.osc[0].on = true;
      Remap(rig);
    });
    ExpectAlike(0.3, name);
  }
};

/// Drawn shapes whose sustain node lies long after the stage forms have settled: one for every envelope but the third,
/// whose drawn forms then follow the first one's as twins, and one of the third envelope's own.
const MultiPointEnvData kLateSustain{.nodes = {{{0, 0}, {0.1f, 1}, {1.6f, 0.5f, 0.4f}, {2.0f, 0}}}, .count = 4};
const MultiPointEnvData kOtherLateSustain{.nodes = {{{0, 0}, {0.3f, 0.8f, -0.5f}, {1.3f, 0.2f}, {1.5f, 0}}},
                                          .count = 4};
const MultiPointEnvData kNewNodes{.nodes = {{{0, 0}, {0.2f, 0.9f}, {1.9f, 0.3f}, {2.2f, 0}}}, .count = 4};

void GiveLateDrawnShapes(VoiceRig& rig) {
  for (int envelope = 0; envelope < kvnode::kNumEnvelopes; ++envelope) {
    rig.params.data.envShape[envelope] = envelope == 2 ? &kOtherLateSustain : &kLateSustain;
    rig.params.data.envShapeVersion[envelope] = 1;
  }
}

void SoundThrough(VoiceRig& rig, int envelope) {
  rig.params.env[envelope].multiPoint = true;
  rig.params.osc[0].ampEnv = envelope;
  rig.params.osc[0].on = true;
  Remap(rig);
}

}  // namespace

// A group that rests passes whole chunks by; anything it reads that moves, and anything that reaches it or its voices
// between chunks, must wake it where it would have run to, bit for bit. Each change is made once the held notes
// stand still, and then an oscillator is switched on, which sounds whatever the groups kept while nothing was heard.
TEST(GroupRest, AGroupPassedByWakesAsIfItHadRunAllAlong) {
  using enum ModSourceId;
  const NamedChange cases[] = {
      {"nothing", [](VoiceRig&) {}},
      {"a knob it reads",
       [](VoiceRig& rig) {
         rig.params.filter[0].cutoffHz = 300;
         Remap(rig);
       }},
      {"an offset written in place",
       [](VoiceRig& rig) {
         rig.params.env[0].sustain = 0.3f;
         rig.params.filter[0].cutoffHz = 500;
         ++rig.params.offsetsRevision;
       }},
      {"a route", [](VoiceRig& rig) { rig.AddRoute(Lfo1, ModDestId::Filter1Cutoff, 0.4f); }},
      {"the pitch bend", [](VoiceRig& rig) { rig.params.performance.pitchBend = 0.6f; }},
      {"the keyboard's pressure, heard by a later route",
       [](VoiceRig& rig) {
         rig.params.performance.aftertouch = 0.9f;
         rig.Render(kvnode::kMaxVoiceChunk / kRate);
         rig.AddRoute(MpePressure, ModDestId::Filter1Cutoff, 0.5f);
       }},
      {"the wheel and the expression, heard by a later route",
       [](VoiceRig& rig) {
         rig.params.performance.modWheel = 0.8f;
         rig.params.performance.expression = 0.3f;
         rig.Render(kvnode::kMaxVoiceChunk / kRate);
         rig.AddRoute(ModWheel, ModDestId::Filter1Cutoff, 0.5f);
         rig.AddRoute(Expression, ModDestId::Filter1Cutoff, -0.4f);
       }},
      {"a note's own pressure and bend",
       [](VoiceRig& rig) {
         rig.Voice(1).SetMpeChannel(3);
         rig.Voice(1).SetPressure(0.7f);
         rig.Voice(1).SetChannelBend(0.5f);
       }},
      {"the tempo of a synced envelope",
       [](VoiceRig& rig) {
         rig.params.clock.tempoBpm = 90;
         rig.params.env[0].sync = 3;
         Remap(rig);
       }},
      {"a note released", [](VoiceRig& rig) { rig.Voice(2).NoteOff(0.5f); }},
      {"a new note", [](VoiceRig& rig) { rig.Voice(4).NoteOn(70, 0.5f); }},
      {"a legato note", [](VoiceRig& rig) { rig.Voice(0).Retrigger(50, 0.4f); }},
      {"chunks of another length", [](VoiceRig& rig) { rig.Render(0.05, 17); }},
  };
  for (const auto& c : cases) {
    RestingAndRunning rigs;
    rigs.ExpectAlike(1.5, c.name);
    const std::uint64_t passed = rigs.resting.loop.PassedChunks();
    EXPECT_GT(passed, 0u) << c.name;
    EXPECT_EQ(rigs.running.loop.PassedChunks(), 0u) << c.name;

    rigs.ChangeAndWake(c.change, c.name);
  }
}

// The envelopes' stage forms settle long before their drawn forms, which run on beside them towards the sustain node
// while the group passes its chunks by. Whatever reads a drawn form then (a switch to it, the source it shapes or a
// route from it, a release, new nodes, a note that continues it in another group, the displays) must find it where a
// group that rendered every chunk has it, bit for bit.
TEST(GroupRest, DrawnFormsRunOnWhileTheirGroupRests) {
  using enum ModSourceId;
  const NamedChange cases[] = {
      {"the first envelope's drawn form", [](VoiceRig& rig) { SoundThrough(rig, 0); }},
      {"a twin's drawn form", [](VoiceRig& rig) { SoundThrough(rig, 1); }},
      {"a drawn form of its own", [](VoiceRig& rig) { SoundThrough(rig, 2); }},
      {"a route from a drawn form",
       [](VoiceRig& rig) {
         rig.params.env[3].multiPoint = true;
         rig.AddRoute(Env4, ModDestId::Osc1Level, -0.7f);
         SoundThrough(rig, 0);
         rig.params.env[0].multiPoint = false;
       }},
      {"a release",
       [](VoiceRig& rig) {
         rig.Voice(2).NoteOff(0.5f);
         rig.Voice(9).NoteOff(0.5f);
         rig.Render(0.05);
         SoundThrough(rig, 0);
       }},
      {"new nodes",
       [](VoiceRig& rig) {
         rig.params.data.envShape[0] = &kNewNodes;
         ++rig.params.data.envShapeVersion[0];
         SoundThrough(rig, 0);
       }},
      {"a note that continues it in another group",
       [](VoiceRig& rig) {
         for (int envelope : {0, 1, 2}) rig.params.env[envelope].legato = true;
         Remap(rig);
         rig.Voice(3).NoteOn(64, 0.7f);
         rig.Render(0.05);
         SoundThrough(rig, 1);
       }},
      {"the drawn forms' sustain reached meanwhile",
       [](VoiceRig& rig) {
         rig.Render(1.2);
         SoundThrough(rig, 2);
       }},
  };
  // Each also where a group falls late now and then, and passes by itself some of the chunks it sat out.
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "with a late group" : "in time");
    for (const auto& c : cases) {
      RestingAndRunning rigs(&GiveLateDrawnShapes);
      if (late) rigs.render = &RenderWithALateGroup;
      rigs.ExpectAlike(0.8, c.name);
      // Well before the drawn forms reach their sustain.
      EXPECT_GT(rigs.resting.loop.PassedChunks(), 100u) << c.name;

      rigs.ChangeAndWake(c.change, c.name);
    }
  }
}

const MultiPointEnvData kLoopingDrawnForm{.nodes = {{{0, 0}, {0.2f, 1}, {0.5f, 0.3f}, {0.9f, 0.8f}}},
                                          .count = 4,
                                          .sustainIndex = 3,
                                          .loopStart = 1,
                                          .loopEnd = 3,
                                          .loopOn = true};
const MultiPointEnvData kSilentSustain{.nodes = {{{0, 0}, {0.4f, 1}, {1.4f, 0}, {1.6f, 0}}}, .count = 4};

// Whatever reaches a group whose drawn forms run on while it rests, or sets its envelopes up otherwise, lets it rest
// again with its drawn forms where a group that rendered every chunk has them: each case sets the sound up, holds the
// notes until the group rests, makes `first` reach it, holds them again, and then `then` reads the drawn forms.
TEST(GroupRest, DrawnFormsRunOnThroughWhatReachesTheirGroup) {
  using enum ModSourceId;
  const Step none = kNoStep;
  const struct {
    const char* name;
    Step setUp, first, then;
  } cases[] = {
      {"a route removed", [](VoiceRig& rig) { rig.AddRoute(Lfo1, ModDestId::Filter1Cutoff, 0.4f); },
       [](VoiceRig& rig) {
         rig.params.routes.count = 0;
         ++rig.params.routes.revision;
       },
       [](VoiceRig& rig) { SoundThrough(rig, 0); }},
      {"a stage form reshaped", none,
       [](VoiceRig& rig) {
         rig.params.env[0].sustain = 0.3f;
         rig.params.env[1].decaySec = 0.02f;
         Remap(rig);
       },
       [](VoiceRig& rig) { SoundThrough(rig, 1); }},
      {"the first envelope and a twin played in their drawn forms, then in their stages",
       [](VoiceRig& rig) { rig.params.env[0].multiPoint = rig.params.env[1].multiPoint = true; },
       [](VoiceRig& rig) {
         rig.params.env[0].multiPoint = rig.params.env[1].multiPoint = false;
         Remap(rig);
       },
       [](VoiceRig& rig) { SoundThrough(rig, 1); }},
      {"the noise through a drawn form", none, none,
       [](VoiceRig& rig) {
         rig.params.env[1].multiPoint = true;
         rig.params.noise.level = 0.5f;
         rig.params.noise.ampEnv = 1;
         Remap(rig);
       }},
      {"a follower at a speed of its own", [](VoiceRig& rig) { rig.params.env[1].keyTrack = 0.6f; }, none,
       [](VoiceRig& rig) { SoundThrough(rig, 1); }},
      {"lanes at speeds of their own", [](VoiceRig& rig) { rig.params.voice.voiceTolerance = 0.7f; }, none,
       [](VoiceRig& rig) { SoundThrough(rig, 1); }},
      {"a legato note that a follower continues, heard through it",
       [](VoiceRig& rig) { rig.params.env[1].legato = true; }, [](VoiceRig& rig) { rig.Voice(0).Retrigger(50, 0.4f); },
       [](VoiceRig& rig) { SoundThrough(rig, 1); }},
      {"a legato note that a follower continues, heard through the first",
       [](VoiceRig& rig) { rig.params.env[1].legato = true; }, [](VoiceRig& rig) { rig.Voice(0).Retrigger(50, 0.4f); },
       [](VoiceRig& rig) { SoundThrough(rig, 0); }},
      {"a follower's speed moved by an offset written in place", none,
       [](VoiceRig& rig) {
         rig.params.env[1].keyTrack = -0.5f;
         ++rig.params.offsetsRevision;
       },
       [](VoiceRig& rig) { SoundThrough(rig, 1); }},
      {"the tempo of synced drawn forms", [](VoiceRig& rig) { rig.params.env[0].sync = rig.params.env[1].sync = 3; },
       [](VoiceRig& rig) { rig.params.clock.tempoBpm = 90; }, [](VoiceRig& rig) { SoundThrough(rig, 1); }},
      {"a looping drawn form",
       [](VoiceRig& rig) {
         for (int envelope : {0, 1}) rig.params.data.envShape[envelope] = &kLoopingDrawnForm;
       },
       none, [](VoiceRig& rig) { SoundThrough(rig, 1); }},
      {"a drawn form that holds silence", [](VoiceRig& rig) { rig.params.data.envShape[3] = &kSilentSustain; }, none,
       [](VoiceRig& rig) {
         rig.params.env[3].multiPoint = true;
         rig.AddRoute(Env4, ModDestId::Osc1Level, 0.8f);
         SoundThrough(rig, 0);
       }},
      {"a voice stolen and started again", none,
       [](VoiceRig& rig) {
         rig.Voice(2).Kill();
         rig.Voice(2).NoteOn(62, 0.6f);
       },
       [](VoiceRig& rig) { SoundThrough(rig, 1); }},
      {"a voice faded out", none, [](VoiceRig& rig) { rig.Voice(9).ReleaseWithTime(30); },
       [](VoiceRig& rig) { SoundThrough(rig, 0); }},
      {"a note that ended, and another in its lane", none,
       [](VoiceRig& rig) {
         rig.Voice(1).NoteOff(0.5f);
         rig.Render(0.3);
         rig.Voice(1).NoteOn(57, 0.7f);
       },
       [](VoiceRig& rig) { SoundThrough(rig, 1); }},
      {"chunks of another length", none, [](VoiceRig& rig) { rig.Render(0.4, 17); },
       [](VoiceRig& rig) { SoundThrough(rig, 2); }},
      {"the loop prepared again and the notes played anew", none,
       [](VoiceRig& rig) {
         rig.loop.Prepare(2 * kRate);
         for (int voice : {0, 1, 2, 9}) rig.Voice(voice).NoteOn(50 + 3 * voice, 0.7f);
         rig.Render(1.0);
       },
       [](VoiceRig& rig) { SoundThrough(rig, 1); }},
  };
  for (const auto& c : cases) {
    RestingAndRunning rigs([&](VoiceRig& rig) {
      GiveLateDrawnShapes(rig);
      c.setUp(rig);
    });
    rigs.ExpectAlike(0.4, c.name);
    rigs.Both(c.first);
    const std::uint64_t before = rigs.resting.loop.PassedChunks();
    rigs.ExpectAlike(0.5, c.name);
    EXPECT_GT(rigs.resting.loop.PassedChunks(), before) << c.name;

    rigs.ChangeAndWake(c.then, c.name);
  }
}

void SilenceEveryOscillator(VoiceRig& rig) {
  for (kvnode::OscSettings& osc : rig.params.osc) {
    osc.on = true;
    osc.levelRaw = osc.level = 0;
  }
}

void RaiseLevels(VoiceRig& rig) {
  for (kvnode::OscSettings& osc : rig.params.osc) osc.levelRaw = osc.level = 6;
  Remap(rig);
}

// An oscillator at level 0 that nothing reads makes no sound, and its group rests as if it were off; but a level
// raised later under the held notes must find its phases, drift and glides where they would have run to, bit for bit.
// Where a route, another oscillator or the sync reads it, it runs, and the group never rests.
TEST(GroupRest, SilentOscillatorsRestAndWakeWhereTheyWouldHaveRun) {
  using enum ModSourceId;
  const Step none = kNoStep;
  const struct {
    const char* name;
    Step setUp;
    bool rests;
    Step change;
  } cases[] = {
      {"level 0", none, true, none},
      {"level 0, drifting, in true stereo",
       [](VoiceRig& rig) {
         for (kvnode::OscSettings& osc : rig.params.osc) {
           osc.unison.driftRaw = 30;
           osc.trueStereo = true;
         }
       },
       true, none},
      // Only stacks of one copy are checked for rest; those of more keep their groups awake.
      {"level 0, unison copies that drift",
       [](VoiceRig& rig) {
         rig.params.osc[2].unison.countRaw = 3;
         rig.params.osc[2].unison.driftRaw = 30;
         rig.params.osc[2].unison.detuneRaw = 25;
       },
       false, none},
      {"level 0, a phase that runs on from note to note",
       [](VoiceRig& rig) { rig.params.osc[1].unison.freePhase = true; }, true,
       [](VoiceRig& rig) {
         rig.Voice(2).NoteOff(0.5f);
         rig.Render(0.3);
         rig.Voice(2).NoteOn(60, 0.7f);
         rig.Render(0.5);
       }},
      {"level 0, the pitch bent while the group rests", none, true,
       [](VoiceRig& rig) { rig.params.performance.pitchBend = 0.6f; }},
      {"level 0, a new note while the group rests", none, true, [](VoiceRig& rig) { rig.Voice(4).NoteOn(70, 0.5f); }},
      {"level 0 beside the noise, which keeps the group awake, then bent, retuned and detuned",
       [](VoiceRig& rig) { rig.params.noise.level = 0.5f; }, false,
       [](VoiceRig& rig) {
         rig.params.performance.pitchBend = -0.4f;
         rig.Render(0.1);
         rig.Voice(1).Retrigger(62, 0.6f);
         rig.Render(0.1);
         rig.params.osc[1].unison.detuneRaw = 40;
         rig.params.voice.globalUniDriftRaw = 12;
         Remap(rig);
       }},
      {"level 0 raised by a route", [](VoiceRig& rig) { rig.AddRoute(Lfo1, ModDestId::Osc2Level, 0.5f); }, false, none},
      // The steps of the drift that the rest's chunks passed by are taken when the route reaches the group.
      {"level 0, drifting, raised by a route added while the group rests",
       [](VoiceRig& rig) {
         for (kvnode::OscSettings& osc : rig.params.osc) osc.unison.driftRaw = 30;
       },
       true, [](VoiceRig& rig) { rig.AddRoute(Lfo1, ModDestId::Osc3Level, 0.5f); }},
      {"level 0 raised by the velocity", [](VoiceRig& rig) { rig.AddRoute(Velocity, ModDestId::Osc1Level, 0.8f); },
       false, none},
      {"level 0, the frequency modulation of another",
       [](VoiceRig& rig) {
         rig.params.osc[0].levelRaw = rig.params.osc[0].level = 5;
         rig.params.voice.fmAmount[1][0] = 0.6f;
       },
       false, none},
      {"level 0, ringing another",
       [](VoiceRig& rig) {
         rig.params.osc[1].levelRaw = rig.params.osc[1].level = 5;
         rig.params.voice.rmAmount[0][1] = 0.7f;
       },
       false, none},
      {"level 0, the master of a synced oscillator",
       [](VoiceRig& rig) {
         rig.params.osc[2].levelRaw = rig.params.osc[2].level = 5;
         rig.params.osc[2].syncToOsc1 = true;
       },
       false, none},
  };
  for (const auto& c : cases) {
    RestingAndRunning rigs([&](VoiceRig& rig) {
      SilenceEveryOscillator(rig);
      c.setUp(rig);
    });
    rigs.ExpectAlike(1.5, c.name);
    EXPECT_EQ(rigs.resting.loop.PassedChunks() > 0, c.rests) << c.name;
    EXPECT_EQ(rigs.running.loop.PassedChunks(), 0u) << c.name;

    rigs.Both(c.change);
    rigs.ExpectAlike(0.3, c.name);
    rigs.Both(&RaiseLevels);
    rigs.ExpectAlike(0.3, c.name);
  }
}

// A silent oscillator's lanes that stand still leave their stacks' steps waiting from a note's first chunks on, long
// before the group rests. Whatever reaches it then must find its phases, drift and glides where a group that rendered
// every chunk has them: each case holds the notes for `heldFor` (well before any rest), makes its change, holds them
// again, and then raises every level.
TEST(GroupRest, SilentOscillatorsWakeWhereTheyWouldHaveRunBeforeTheirGroupRests) {
  using enum ModSourceId;
  const Step none = kNoStep;
  const struct {
    const char* name;
    double heldFor;
    Step setUp, change;
  } cases[] = {
      {"raised in its first chunks", 0.015, none, none},
      {"raised a little later", 0.1, none, none},
      {"drifting, in true stereo", 0.1,
       [](VoiceRig& rig) {
         for (kvnode::OscSettings& osc : rig.params.osc) {
           osc.unison.driftRaw = 30;
           osc.trueStereo = true;
         }
       },
       none},
      {"unison copies that drift and spread", 0.1,
       [](VoiceRig& rig) {
         for (kvnode::OscSettings& osc : rig.params.osc) {
           osc.unison.countRaw = 3;
           osc.unison.driftRaw = 30;
           osc.unison.detuneRaw = 25;
           osc.unison.spreadRaw = 0.6f;
         }
       },
       none},
      {"a unison count changed under the notes", 0.08, none,
       [](VoiceRig& rig) {
         rig.params.osc[1].unison.countRaw = 4;
         rig.params.osc[1].unison.detuneRaw = 30;
         Remap(rig);
       }},
      // Its settings stand still long before the copies that leave have faded out of the stack.
      {"a unison count lowered under the notes", 0.05,
       [](VoiceRig& rig) {
         for (kvnode::OscSettings& osc : rig.params.osc) {
           osc.unison.countRaw = 5;
           osc.unison.detuneRaw = 30;
         }
       },
       [](VoiceRig& rig) {
         rig.params.osc[2].unison.countRaw = 2;
         Remap(rig);
       }},
      // So do its settings while the right phases that true stereo left apart rejoin the left ones.
      {"true stereo switched off", 0.05,
       [](VoiceRig& rig) {
         for (kvnode::OscSettings& osc : rig.params.osc) osc.trueStereo = true;
       },
       [](VoiceRig& rig) {
         for (kvnode::OscSettings& osc : rig.params.osc) osc.trueStereo = false;
         Remap(rig);
       }},
      {"the voices' own drift, dying away", 0.05, [](VoiceRig& rig) { rig.params.voice.drift = 0.6f; },
       [](VoiceRig& rig) {
         rig.params.voice.drift = 0;
         Remap(rig);
       }},
      {"gliding from note to note", 0.05,
       [](VoiceRig& rig) {
         rig.params.voice.glideAlways = true;
         rig.params.voice.glideMs = 25;
       },
       [](VoiceRig& rig) { rig.Voice(1).Retrigger(67, 0.6f); }},
      {"a phase that runs on from note to note", 0.05,
       [](VoiceRig& rig) {
         for (kvnode::OscSettings& osc : rig.params.osc) osc.unison.freePhase = true;
       },
       [](VoiceRig& rig) {
         rig.Voice(2).Kill();
         rig.Render(0.02);
         rig.Voice(2).NoteOn(61, 0.7f);
       }},
      {"switched on under the held notes, at level 0", 0.05, [](VoiceRig& rig) { rig.params.osc[1].on = false; },
       [](VoiceRig& rig) {
         rig.params.osc[1].on = true;
         Remap(rig);
       }},
      {"switched off and on again", 0.05, none,
       [](VoiceRig& rig) {
         rig.params.osc[2].on = false;
         Remap(rig);
         rig.Render(0.05);
         rig.params.osc[2].on = true;
         Remap(rig);
       }},
      {"the pitch bent", 0.05, none, [](VoiceRig& rig) { rig.params.performance.pitchBend = -0.7f; }},
      // Written by the global modulation between mappings, which moves only the offsets' revision.
      {"the master tune moved by its modulation", 0.05, none,
       [](VoiceRig& rig) {
         rig.params.voice.masterTune = -30;
         ++rig.params.offsetsRevision;
       }},
      {"a note's own bend", 0.05, none,
       [](VoiceRig& rig) {
         rig.Voice(9).SetMpeChannel(4);
         rig.Voice(9).SetChannelBend(0.3f);
       }},
      {"a knob that its lanes read", 0.05, none,
       [](VoiceRig& rig) {
         rig.params.osc[0].wtPosRaw = 0.4f;
         rig.params.voice.globalUniDriftRaw = 20;
         Remap(rig);
       }},
      {"a route to another oscillator's level", 0.05, none,
       [](VoiceRig& rig) { rig.AddRoute(Lfo1, ModDestId::Osc2Level, 0.5f); }},
      {"a new note and a released one", 0.05, none,
       [](VoiceRig& rig) {
         rig.Voice(5).NoteOn(66, 0.5f);
         rig.Voice(1).NoteOff(0.4f);
       }},
      {"chunks of another length", 0.05, none, [](VoiceRig& rig) { rig.Render(0.03, 17); }},
  };
  // Each also where a group falls late now and then, and renders the chunks it sat out by itself.
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "with a late group" : "in time");
    for (const auto& c : cases) {
      RestingAndRunning rigs([&](VoiceRig& rig) {
        SilenceEveryOscillator(rig);
        // An envelope that moves throughout keeps the groups from looking near rest.
        rig.params.env[0].decaySec = 2;
        c.setUp(rig);
      });
      if (late) rigs.render = &RenderWithALateGroup;
      rigs.ExpectAlike(c.heldFor, c.name);
      rigs.Both(c.change);
      rigs.ExpectAlike(0.05, c.name);
      EXPECT_EQ(rigs.resting.loop.PassedChunks(), 0u) << c.name;
      rigs.Both(&RaiseLevels);
      rigs.ExpectAlike(0.3, c.name);
    }
  }
}

// What every chunk writes before it reads it is left out of the comparison, so it may hold anything while the group
// rests: woken by its settings, the group renders as one that ran all along.
TEST(GroupRest, WhatEachChunkWritesFirstIsNotKeptFromChunkToChunk) {
  RestingAndRunning rigs;
  rigs.ExpectAlike(1.5, "held");
  const std::uint64_t passed = rigs.resting.loop.PassedChunks();
  ASSERT_GT(passed, 0u);
  for (int voice : {0, kvnode::kGroupLanes + 1}) rigs.resting.Voice(voice).Group()->SpoilScratch();
  rigs.ExpectAlike(0.1, "spoiled while resting");
  EXPECT_GT(rigs.resting.loop.PassedChunks(), passed);

  // A new model fades in over a time that the cutoff sets, which the filters keep from their last render.
  rigs.Both([](VoiceRig& rig) {
    rig.params.filter[0].model = 3;
    rig.params.filter[0].cutoffHz = 300;
    rig.params.osc[0].on = true;
    Remap(rig);
  });
  rigs.ExpectAlike(0.3, "woken by its settings");
}

// The loop compares its groups' inputs once a chunk and hands each group a serial; a group that compares them itself
// again (a late group catching up does) holds inputs from before it followed the serials, and must not rest on them.
TEST(GroupRest, ARestFoundUnderSharedInputsEndsWhenTheGroupComparesItsOwn) {
  const auto params = std::make_unique<kvnode::TestParams>();
  std::array<std::byte, 16> state{};
  const kvnode::GroupRest::Regions regions{std::span<const std::byte>(state)};
  const kvnode::GroupInputs before{.frames = 64};

  kvnode::GroupRest rest;
  rest.Prepare(state.size());
  EXPECT_FALSE(rest.Passes(before, *params));
  EXPECT_FALSE(rest.Passes(1));
  EXPECT_FALSE(rest.Passes(1));
  ASSERT_TRUE(rest.BeginChunk(true));
  rest.Keep(regions);
  ASSERT_TRUE(rest.Keeping());
  rest.EndChunk(true, regions);
  ASSERT_TRUE(rest.Passes(1));

  // The inputs it last took itself are those of before: the rest was found under the serial's, and may not hold.
  EXPECT_FALSE(rest.Passes(before, *params));
  EXPECT_FALSE(rest.Resting());
  EXPECT_FALSE(rest.Passes(1));
}
