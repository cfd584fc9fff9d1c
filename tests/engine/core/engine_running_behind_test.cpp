#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/wavetable.h"
#include "support/engine_rig.h"
#include "support/measure.h"

using namespace test;

namespace {

using Change = void (*)(EngineRig&);

const MultiPointEnvData kSlowRise{.nodes = {{{0, 0}, {0.3f, 1}, {1.0f, 0.6f}, {1.4f, 0}}}, .count = 4};
const MultiPointEnvData kQuickRise{.nodes = {{{0, 0}, {0.05f, 0.8f}, {0.6f, 0.3f}, {0.9f, 0}}}, .count = 4};

WavetableRef TableOfSines(std::initializer_list<int> harmonics) {
  Signal frames;
  for (int harmonic : harmonics)
    std::ranges::copy(Sine(harmonic, kWaveFrameSize, 1, kWaveFrameSize), std::back_inserter(frames));
  return std::make_shared<const Wavetable>(frames);
}

/// Notes below the chord, which with it fill the first two voice groups.
void SixNotesBelow(EngineRig& rig) {
  for (int note = 36; note < 48; note += 2) rig.engine->PostNoteOn(note, 0.5f, 1);
}

/// The second LFO in use for the width, so that it runs, while nothing routes it.
void RunningLfo(EngineRig& rig) { rig.Set({{kLfo2Width, 0.5}}); }

/// The first oscillator switched off, playing the user's own table.
void OwnTableOff(EngineRig& rig) {
  rig.Set({{kOsc1On, 0}, {kWaveform, kEditorLiveWave}});
  rig.engine->Inputs().wavetables.UserTable(0).Publish(TableOfSines({1, 2, 3}));
}

}  // namespace

// Two engines play a chord from the same sound, whose oscillators are on at level 0 but for the third, which is off:
// the second one's route, to the third oscillator's level, keeps its voice groups in time, while the first one's owe
// their notes. Each case changes, through the engine's own writers, what the owed chunks read while they are owed,
// then raises the first oscillator: the two sound alike throughout.
TEST(EngineRunningBehind, WhatTheEngineChangesMeetsOwedNotesAsInTime) {
  const struct {
    const char* name;
    Change change;
    Change setUp = nullptr;
  } cases[] = {
      {"nothing", [](EngineRig&) {}},
      {"the drawn form drawn anew", [](EngineRig& rig) { rig.engine->Inputs().envShapes[0].Set(kQuickRise); }},
      {"a knob",
       [](EngineRig& rig) {
         rig.Set({{kEnv2Decay, 0.3}});
       }},
      {"the pitch bend", [](EngineRig& rig) { rig.engine->PostPitchBend(12000); }},
      {"the keyboard's pressure", [](EngineRig& rig) { rig.engine->PostAftertouch(0.7f); }},
      {"a note's own bend", [](EngineRig& rig) { rig.engine->PostChannelBend(1, 0.4f); }},
      {"a note released", [](EngineRig& rig) { rig.engine->PostNoteOff(64, 1); }},
      {"the pedal", [](EngineRig& rig) { rig.engine->PostSustain(true); }},
      {"another note", [](EngineRig& rig) { rig.engine->PostNoteOn(80, 0.6f, 1); }},
      {"notes that reach a group of their own",
       [](EngineRig& rig) {
         for (int note = 70; note < 78; ++note) rig.engine->PostNoteOn(note, 0.5f, 1);
       }},
      {"one line",
       [](EngineRig& rig) {
         rig.Set({{kVoiceMode, 1}});
       }},
      {"a route", [](EngineRig& rig) { rig.Route(ModSourceId::Velocity, ModDestId::Osc2Level, 0.6f); }},
      {"every sound cut", [](EngineRig& rig) { rig.engine->PostAllSoundOff(); }},
      {"an envelope made legato, and a note in a group of its own that continues it",
       [](EngineRig& rig) {
         rig.Set({{kEnv1Retrig, 1}});
         rig.engine->PostNoteOn(80, 0.6f, 1);
       },
       SixNotesBelow},
      {"notes in a group of their own that join a running LFO, routed later",
       [](EngineRig& rig) {
         for (int note = 70; note < 78; ++note) rig.engine->PostNoteOn(note, 0.5f, 1);
         rig.Render(kvnode::kMaxSubBlock / kRate);
         rig.Route(ModSourceId::Lfo2, ModDestId::Filter1Cutoff, 0.5f);
       },
       RunningLfo},
      {"the user's own table drawn anew where it is switched off",
       [](EngineRig& rig) {
         rig.engine->Inputs().wavetables.UserTable(0).Publish(TableOfSines({1, 5}));
       },
       OwnTableOff},
  };
  // Within the blocks that the groups owe, and once they have caught up.
  for (const double moment : {2.0 * kvnode::kMaxSubBlock / kRate, 0.1}) {
    for (const auto& c : cases) {
      const std::string name = std::string(c.name) + " after " + std::to_string(moment) + " s";
      const EngineRig::Settings sound = {{kOsc1Level, 0}, {kOsc2Level, 0}, {kOsc3On, 0}, {kEnv1Mode, 1}};
      EngineRig behind(sound), inTime(sound);
      inTime.Route(ModSourceId::Lfo1, ModDestId::Osc3Level, 0.5f);
      for (EngineRig* rig : {&behind, &inTime}) {
        if (c.setUp) c.setUp(*rig);
        rig->engine->Inputs().envShapes[0].Set(kSlowRise);
        for (int note = 48; note < 48 + 20; note += 2) rig->engine->PostNoteOn(note, 0.4f + note / 200.0f, 1);
      }
      const auto expectAlike = [&](double seconds, const char* when) {
        const EngineRig::Output a = behind.Render(seconds), b = inTime.Render(seconds);
        EXPECT_EQ(std::memcmp(a.left.data(), b.left.data(), a.left.size() * sizeof(float)), 0) << name << when;
        EXPECT_EQ(std::memcmp(a.right.data(), b.right.data(), a.right.size() * sizeof(float)), 0) << name << when;
        return a.left;
      };
      expectAlike(moment, ", held");
      EXPECT_GT(behind.Readouts().owedVoiceStarts, 0u) << name;
      EXPECT_EQ(inTime.Readouts().owedVoiceStarts, 0u) << name;
      for (EngineRig* rig : {&behind, &inTime}) c.change(*rig);
      expectAlike(0.05, ", changed");
      for (EngineRig* rig : {&behind, &inTime}) rig->Set({{kOsc1On, 1}, {kOsc1Level, 7}});
      expectAlike(0.3, ", raised");
    }
  }
}

// The filters shown for the newest note keep what they showed while its group owes the note, with an editor open or
// not, and are those of a group in time once it has caught up.
TEST(EngineRunningBehind, TheFiltersShownForTheNewestNoteAreThoseInTimeOnceItsGroupHasCaughtUp) {
  const EngineRig::Settings sound = {{kOsc1Level, 0}, {kOsc2Level, 0}, {kOsc3On, 0}};
  for (const bool editorOpen : {true, false}) {
    EngineRig behind(sound), inTime(sound);
    inTime.Route(ModSourceId::Lfo1, ModDestId::Osc3Level, 0.5f);
    for (EngineRig* rig : {&behind, &inTime}) {
      rig->engine->Monitors().outputCaptureOn = editorOpen;
      rig->Set({{kFilterCutoff, 400}, {kFilterEnvAmt, 0.6}});
      rig->Render(0.05);
      for (int note = 48; note < 48 + 20; note += 2) rig->engine->PostNoteOn(note, 0.7f, 1);
    }
    const auto bits = [](const EngineRig& rig) {
      return std::bit_cast<std::uint32_t>(rig.Readouts().filters[0].cutoffHz.Get());
    };
    behind.Render(kvnode::kMaxSubBlock / kRate);
    inTime.Render(kvnode::kMaxSubBlock / kRate);
    const std::uint32_t before = bits(behind);
    EXPECT_NE(before, bits(inTime)) << editorOpen;
    for (int block = 0; block < 40; ++block) {
      behind.Render(kvnode::kMaxSubBlock / kRate);
      inTime.Render(kvnode::kMaxSubBlock / kRate);
    }
    EXPECT_GT(behind.Readouts().owedVoiceStarts, 0u) << editorOpen;
    EXPECT_EQ(bits(behind), bits(inTime)) << editorOpen;
  }
}
