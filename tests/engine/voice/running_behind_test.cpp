#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/voice/voice_group.h"
#include "model/wavetable/builtin_waves.h"
#include "voice_rig.h"

using namespace test;

namespace {

using Step = void (*)(VoiceRig&);

void Remap(VoiceRig& rig) { ++rig.params.mappedRevision; }

void RaiseOsc1(VoiceRig& rig) {
  rig.params.osc[0].on = true;
  rig.params.osc[0].levelRaw = 7;
  Remap(rig);
}

/// The voices that the chord plays: all of the first group and two of the second.
constexpr int kChord[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

/// Two rigs playing the same chord of notes whose oscillators sound nothing: one whose groups may owe their notes'
/// starts and the chunks after them, and one that renders each when it falls.
struct BehindAndInTime {
  VoiceRig behind, inTime;

  BehindAndInTime(Step setUp, bool oscillatorsOn) {
    inTime.loop.LetGroupsRunBehind(false);
    Both([&](VoiceRig& rig) {
      rig.marksSettings = true;
      // As a sound made from the first one is: oscillators on at level 0; or switched off.
      for (kvnode::OscSettings& osc : rig.params.osc) {
        osc.on = oscillatorsOn;
        osc.levelRaw = 0;
      }
      rig.params.osc[0].toFilter[0] = true;
      rig.params.env[0].attackSec = 0.02f;
      rig.params.env[0].decaySec = 0.05f;
      rig.params.env[0].sustain = 0.6f;
      rig.params.filter[0].envAmount = 0.5f;
      setUp(rig);
      Remap(rig);
      for (int voice : kChord) rig.Voice(voice).NoteOn(40 + 3 * voice, 0.5f + 0.04f * voice);
    });
  }

  template <class Change>
  void Both(Change change) {
    change(behind);
    change(inTime);
  }

  /// Renders both and expects every channel to agree bit for bit.
  /// Renders both chunk by chunk and expects every channel, and the frequency shown that the sampler's filters follow
  /// after each chunk, to agree bit for bit.
  void ExpectSameSound(double seconds, const std::string& name) {
    const auto frames = static_cast<int>(std::lround(seconds * kRate));
    for (int done = 0; done < frames; done += kvnode::kMaxVoiceChunk) {
      const double chunk = std::min(kvnode::kMaxVoiceChunk, frames - done) / kRate;
      const VoiceChannels a = behind.Render(chunk), b = inTime.Render(chunk);
      for (int channel = 0; channel < std::ssize(a); ++channel) {
        ASSERT_EQ(a[channel].size(), b[channel].size());
        EXPECT_EQ(std::memcmp(a[channel].data(), b[channel].data(), a[channel].size() * sizeof(float)), 0)
            << name << ", channel " << channel << ", frame " << done;
      }
      EXPECT_EQ(std::bit_cast<std::uint32_t>(behind.loop.LastNoteFrequency()),
                std::bit_cast<std::uint32_t>(inTime.loop.LastNoteFrequency()))
          << name << ", frame " << done;
    }
  }

  /// What is read of the voices from outside: their levels, envelopes and states, and the filter shown.
  void ExpectSameReadings(const std::string& name) {
    const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    for (int voice = 0; voice < 2 * kvnode::kGroupLanes; ++voice) {
      EXPECT_EQ(bits(behind.Voice(voice).GetLevel()), bits(inTime.Voice(voice).GetLevel())) << name << voice;
      for (int envelope = 0; envelope < kvnode::kNumEnvelopes; ++envelope) {
        const auto x = behind.Voice(voice).Envelope(envelope), y = inTime.Voice(voice).Envelope(envelope);
        EXPECT_EQ(x.stage, y.stage) << name << ", voice " << voice << ", envelope " << envelope;
        EXPECT_EQ(bits(x.level), bits(y.level)) << name << ", voice " << voice << ", envelope " << envelope;
      }
      // Read once the groups have caught up: a held note that its group owes stays in its attack until then.
      EXPECT_EQ(behind.Voice(voice).State(), inTime.Voice(voice).State()) << name << ", voice " << voice;
    }
    EXPECT_EQ(bits(behind.loop.LastNoteFrequency()), bits(inTime.loop.LastNoteFrequency())) << name;
    const kvnode::FilterDisplay x = behind.loop.FilterDisplayOf(0), y = inTime.loop.FilterDisplayOf(0);
    EXPECT_EQ(bits(x.cutoffHz), bits(y.cutoffHz)) << name;
    EXPECT_EQ(bits(x.q), bits(y.q)) << name;
  }
};

}  // namespace

// Whatever reaches a group that owes its notes, at any moment while it owes them or after it has caught up, leaves
// it sounding and reading as a group that rendered everything when it fell: each case holds the chord for a while,
// makes its change, and then raises the first oscillator so that all the groups kept while silent is heard.
TEST(RunningBehind, AGroupThatOwesItsNotesSoundsAsIfItHadRenderedThemAtOnce) {
  using enum ModSourceId;
  const Step none = [](VoiceRig&) {};
  const struct {
    const char* name;
    Step setUp, change;
  } cases[] = {
      {"nothing", none, none},
      {"the first oscillator raised", none, RaiseOsc1},
      {"the noise raised", none,
       [](VoiceRig& rig) {
         rig.params.noise.level = 0.5f;
         Remap(rig);
       }},
      {"a route added that raises the first oscillator", none,
       [](VoiceRig& rig) {
         rig.params.osc[0].on = true;
         rig.AddRoute(Velocity, ModDestId::Osc1Level, 0.8f);
       }},
      {"a route added from the note counter", none,
       [](VoiceRig& rig) { rig.AddRoute(NoteCounter, ModDestId::Filter1Cutoff, 0.5f); }},
      {"a note released", none, [](VoiceRig& rig) { rig.Voice(2).NoteOff(0.5f); }},
      {"a new note in a group that owes", none, [](VoiceRig& rig) { rig.Voice(11).NoteOn(70, 0.5f); }},
      {"a legato note", none, [](VoiceRig& rig) { rig.Voice(0).Retrigger(50, 0.4f); }},
      {"a note's own expression", none,
       [](VoiceRig& rig) {
         rig.Voice(8).SetMpeChannel(3);
         rig.Voice(8).SetChannelBend(0.5f);
         rig.Voice(1).SetPressure(0.7f);
         rig.Voice(1).SetSlide(0.2f);
       }},
      {"a voice killed", none, [](VoiceRig& rig) { rig.Voice(9).Kill(); }},
      {"a voice faded out", none, [](VoiceRig& rig) { rig.Voice(4).ReleaseWithTime(20); }},
      {"the pitch bend", none, [](VoiceRig& rig) { rig.params.performance.pitchBend = 0.6f; }},
      {"the keyboard's pressure", none, [](VoiceRig& rig) { rig.params.performance.aftertouch = 0.8f; }},
      {"the tempo of a synced envelope", [](VoiceRig& rig) { rig.params.env[0].sync = 3; },
       [](VoiceRig& rig) { rig.params.clock.tempoBpm = 90; }},
      {"an offset written in place", none,
       [](VoiceRig& rig) {
         rig.params.filter[0].cutoffHz = 700;
         ++rig.params.offsetsRevision;
       }},
      {"a knob it reads", none,
       [](VoiceRig& rig) {
         rig.params.env[0].decaySec = 0.2f;
         Remap(rig);
       }},
      {"the oversampling", none, [](VoiceRig& rig) { rig.loop.SetOversampling(4); }},
      {"a locked LFO put in place", none, [](VoiceRig& rig) { rig.loop.SyncLfo(0, 0.25, 1, 1e-4); }},
      {"chunks of another length", none, [](VoiceRig& rig) { rig.Render(0.05, 17); }},
      {"a level read for a steal", none, [](VoiceRig& rig) { static_cast<void>(rig.Voice(5).GetLevel()); }},
      {"an envelope read for a display", none, [](VoiceRig& rig) { static_cast<void>(rig.Voice(9).Envelope(0)); }},
      {"lanes at speeds of their own", [](VoiceRig& rig) { rig.params.voice.voiceTolerance = 0.7f; }, none},
  };
  // Right after the notes, within the chunks that the groups owe, and once they have caught up.
  const struct {
    const char* name;
    double seconds;
    bool owes;
  } moments[] = {{"at the notes", 0, true},
                 {"three chunks on", 3.0 * kvnode::kMaxVoiceChunk / kRate, true},
                 {"a while on", 0.1, false}};
  for (const bool oscillatorsOn : {true, false}) {
    for (const auto& moment : moments) {
      for (const auto& c : cases) {
        const std::string name = std::string(c.name) + ", " + moment.name + (oscillatorsOn ? "" : ", switched off");
        BehindAndInTime rigs(c.setUp, oscillatorsOn);
        EXPECT_GT(rigs.behind.loop.OwedStarts(), 0u) << name;
        EXPECT_EQ(rigs.inTime.loop.OwedStarts(), 0u) << name;
        rigs.ExpectSameSound(moment.seconds, name);
        EXPECT_EQ(rigs.behind.loop.RunsBehind(), moment.owes) << name;
        rigs.Both(c.change);
        rigs.ExpectSameSound(0.05, name);
        rigs.Both(RaiseOsc1);
        rigs.ExpectSameSound(0.2, name);
        rigs.ExpectSameReadings(name);
      }
    }
  }
}

// A note that can sound, a route, a mono mode or an envelope that continues another note's keep the group in time.
TEST(RunningBehind, OnlyNotesThatCanSoundNothingAreOwed) {
  const struct {
    const char* name;
    Step setUp;
    bool owed;
  } cases[] = {
      {"every oscillator at level 0", [](VoiceRig&) {}, true},
      {"the first oscillator sounding", [](VoiceRig& rig) { rig.params.osc[0].levelRaw = 5; }, false},
      {"the noise sounding", [](VoiceRig& rig) { rig.params.noise.level = 0.5f; }, false},
      {"a route", [](VoiceRig& rig) { rig.AddRoute(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.4f); }, false},
      {"one line", [](VoiceRig& rig) { rig.params.voice.voiceMode = 1; }, false},
      {"a legato envelope", [](VoiceRig& rig) { rig.params.env[2].legato = true; }, false},
      {"the user's own table", [](VoiceRig& rig) { rig.params.osc[1].wave = kEditorLiveWave; }, false},
      {"grains", [](VoiceRig& rig) { rig.params.osc[2].source = 2; }, false},
      {"every oscillator off",
       [](VoiceRig& rig) {
         for (kvnode::OscSettings& osc : rig.params.osc) osc.on = false;
       },
       true},
  };
  for (const auto& c : cases) {
    BehindAndInTime rigs(c.setUp, true);
    EXPECT_EQ(rigs.behind.loop.OwedStarts() > 0, c.owed) << c.name;
    rigs.ExpectSameSound(0.05, c.name);
    rigs.Both(RaiseOsc1);
    rigs.ExpectSameSound(0.1, c.name);
  }
}

// A group that owes new notes beside one whose helper is late leaves its starts owed until the late group is back in
// step, and sounds as one in time throughout, as both rigs' helpers are late alike.
TEST(RunningBehind, NotesOwedBesideALateGroupSoundAsInTime) {
  BehindAndInTime rigs([](VoiceRig&) {}, true);
  rigs.ExpectSameSound(0.1, "the chord");
  const std::uint64_t owedBefore = rigs.behind.loop.OwedStarts();
  rigs.Both([](VoiceRig& rig) {
    for (int voice : {8, 9}) rig.Voice(voice).Kill();
    for (int voice : {10, 11, 12, 13}) rig.Voice(voice).NoteOn(60 + voice, 0.6f);
  });
  EXPECT_GT(rigs.behind.loop.OwedStarts(), owedBefore);
  const auto expectAlike = [&](double seconds, const char* name) {
    const VoiceChannels a = RenderWithALateGroup(rigs.behind, seconds), b = RenderWithALateGroup(rigs.inTime, seconds);
    for (int channel = 0; channel < std::ssize(a); ++channel)
      EXPECT_EQ(std::memcmp(a[channel].data(), b[channel].data(), a[channel].size() * sizeof(float)), 0)
          << name << ", channel " << channel;
  };
  expectAlike(0.1, "beside a late group");
  EXPECT_GT(rigs.behind.loop.LateRenders(), 0u);
  rigs.Both(RaiseOsc1);
  expectAlike(0.2, "raised");
}
