#include <gtest/gtest.h>

#include <random>

#include "voice_rig.h"

namespace test {
namespace {

using namespace kvnode;

/// The noise row's gain, rendered in chunks of `chunk` frames until `until`, with `apply` called for each step at its
/// time.
template <class Step, class Apply>
Signal GainThrough(VoiceRig& rig, int chunk, const std::vector<Step>& steps, double until, Apply apply) {
  double now = 0;
  Signal gain;
  const auto renderTo = [&](double end) {
    if (end <= now) return;
    const Signal part = rig.Render(end - now, chunk)[kNoiseLeft];
    gain.insert(gain.end(), part.begin(), part.end());
    now = end;
  };
  for (const Step& step : steps) {
    renderTo(step.at);
    apply(step);
  }
  renderTo(until);
  return gain;
}

// The noise's envelope must give the same gain whether the envelope before it runs alike (and may be followed) or is
// unused, through random shapes, curves, loops, chunk lengths, retriggers, releases, steals and changes under notes.
TEST(EnvelopeShareStress, FollowedOrNotTheNoiseEnvelopeGivesTheSameGain) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 random(seed);
    const auto uniform = [&](float low, float high) {
      return std::uniform_real_distribution<float>(low, high)(random);
    };
    EnvelopeSettings shape;
    shape.delaySec = random() % 3 == 0 ? uniform(0, 0.01f) : 0;
    shape.attackSec = uniform(0.0005f, 0.02f);
    shape.holdSec = random() % 3 == 0 ? uniform(0, 0.01f) : 0;
    shape.decaySec = uniform(0.001f, 0.05f);
    shape.sustain = uniform(0, 1);
    shape.releaseSec = uniform(0.001f, 0.05f);
    shape.attackCurve = random() % 2 ? uniform(-1, 1) : 0;
    shape.decayCurve = random() % 2 ? uniform(-1, 1) : 0;
    shape.releaseCurve = random() % 2 ? uniform(-1, 1) : 0;
    shape.loop = random() % 4 == 0;
    shape.loopAmount = uniform(0, 1);
    shape.legato = random() % 3 == 0;
    const int chunk = std::array{64, 64, 13, 1, 37}[random() % 5];
    const int voices = 3 + static_cast<int>(random() % 14);
    struct Step {
      double at;
      int kind, voice, note;
      float value;
    };
    std::vector<Step> steps;
    for (int i = 0; i < 6; ++i) {
      steps.push_back({uniform(0.001f, 0.08f), static_cast<int>(random() % 7), static_cast<int>(random() % voices),
                       random() % 2 ? 60 : 40 + static_cast<int>(random() % 40), uniform(0, 1)});
    }
    std::ranges::sort(steps, {}, &Step::at);
    const auto play = [&](bool alike) {
      VoiceRig rig;
      rig.ShowGain();
      rig.params.noise.ampEnv = 2;
      rig.params.env[0].attackSec = 0.005f;
      rig.params.env[2] = shape;
      if (alike) rig.params.env[1] = shape;
      for (int osc = 0; osc < kVoiceOscillators; ++osc) rig.params.osc[osc].ampEnv = alike ? 1 : 0;
      for (int voice = 0; voice < voices; ++voice)
        rig.Voice(voice).NoteOn(voice % 8 == 7 ? 72 - 3 * voice : 60, 1 - 0.03f * voice);
      return GainThrough(rig, chunk, steps, 0.15, [&](const Step& step) {
        PolyTestVoice& voice = rig.Voice(step.voice);
        switch (step.kind) {
          case 0: voice.Retrigger(step.note, step.value); break;
          case 1: voice.NoteOff(-1); break;
          case 2: voice.NoteOn(step.note, step.value); break;
          case 3: rig.params.env[2].sustain = step.value; break;
          case 4: rig.params.env[1].attackCurve = 2 * step.value - 1; break;
          case 5: voice.ReleaseWithTime(10 * step.value); break;
          // Speeds the lanes apart, but not those at the key where tracking leaves the speed as it is.
          case 6: rig.params.env[2].keyTrack = step.value; break;
        }
      });
    };
    const Signal alike = play(true), apart = play(false);
    ASSERT_EQ(alike.size(), apart.size());
    EXPECT_EQ(LargestDifference(alike, apart), 0) << seed;
  }
}

// The second filter's envelope, heard through the noise level, must give the same gain whether the first filter's
// envelope runs alike (and may be followed) or otherwise, with lanes that part one at a time.
TEST(EnvelopeShareStress, FollowedOrNotTheSecondFilterEnvelopeGivesTheSameGain) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    const auto uniform = [&](float low, float high) {
      return std::uniform_real_distribution<float>(low, high)(random);
    };
    FilterEnvelopeSettings shape{.delayMs = random() % 3 == 0 ? uniform(0, 10) : 0,
                                 .attackMs = uniform(0, 20),
                                 .holdMs = random() % 3 == 0 ? uniform(0, 10) : 0,
                                 .decayMs = uniform(1, 50),
                                 .releaseMs = uniform(1, 50),
                                 .sustain = uniform(0, 1),
                                 .attackCurve = uniform(-1, 1),
                                 .decayCurve = uniform(-1, 1),
                                 .releaseCurve = uniform(-1, 1)};
    const int chunk = std::array{64, 13, 1}[random() % 3];
    const int voices = 8 + static_cast<int>(random() % 9);
    struct Step {
      double at;
      int kind, voice;
      float value;
    };
    std::vector<Step> steps;
    for (int i = 0; i < 5; ++i)
      steps.push_back({uniform(0.001f, 0.06f), static_cast<int>(random() % 3), 7 + 8 * static_cast<int>(random() % 2),
                       uniform(0, 1)});
    std::ranges::sort(steps, {}, &Step::at);
    const auto play = [&](bool alike) {
      VoiceRig rig;
      rig.ShowGain();
      rig.AddRoute(ModSourceId::Filter2Env, ModDestId::Amp, -0.8f);
      rig.params.filter[1].env = shape;
      rig.params.filter[0].env = shape;
      if (!alike) rig.params.filter[0].env.attackMs += 3;
      for (int voice = 0; voice < voices; ++voice) rig.Voice(voice).NoteOn(60, 1);
      return GainThrough(rig, chunk, steps, 0.12, [&](const Step& step) {
        if (step.voice >= voices) return;
        PolyTestVoice& voice = rig.Voice(step.voice);
        switch (step.kind) {
          case 0: voice.Retrigger(60, step.value); break;
          case 1: voice.NoteOff(-1); break;
          case 2: voice.ReleaseWithTime(10 * step.value); break;
        }
      });
    };
    const Signal alike = play(true), apart = play(false);
    ASSERT_EQ(alike.size(), apart.size());
    EXPECT_GT(Peak(alike), 0.05) << seed;
    EXPECT_EQ(LargestDifference(alike, apart), 0) << seed;
  }
}

}  // namespace
}  // namespace test
