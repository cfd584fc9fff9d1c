#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/multi_core_pool.h"
#include "engine/effects/fx_rack.h"
#include "model/wavetable/builtin_wavetables.h"
#include "support/engine_rig.h"

namespace kvnode {
namespace {

using namespace test;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

TEST(Engine, APostedNoteSoundsAtItsPitchAtEveryRate) {
  for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0}) {
    EngineRig rig({}, rate);
    rig.engine->PostNoteOn(69, 1, 1);
    const Signal left = rig.Render(0.6).left;
    const SignalView steady = Between(left, 0.2, 0.6, rate);
    EXPECT_GT(Rms(steady), 0.02) << rate;
    EXPECT_NEAR(Cents(PitchHz(steady, rate), 440), 0, 10) << rate;
  }
}

TEST(Engine, TheMasterSpectrumShowsTheMixBeforeTheMasterPan) {
  const auto shown = [](bool panned) {
    EngineRig rig;
    rig.engine->Monitors().outputCaptureOn = true;
    if (panned) rig.Route(ModSourceId::ModWheel, ModDestId::Pan, 1);
    rig.engine->PostModWheel(1);
    rig.engine->PostNoteOn(69, 1, 1);
    FineSpectrum& spectrum = rig.engine->Rack(BusRow::Master).Meters().spectrum;
    EngineRig::Output output;
    for (int i = 0; i < 20; ++i) {
      spectrum.Read(0);
      output = rig.Render(0.02);
    }
    float level = 0;
    for (int band = 0; band < kFineSpectrumBands; ++band) level = std::max(level, spectrum.Read(band));
    return std::pair{level, Peak(output.left)};
  };
  const auto [centred, left] = shown(false);
  const auto [panned, leftPanned] = shown(true);
  ASSERT_GT(centred, 0.01f);
  ASSERT_GT(left, 0.01f);
  EXPECT_LT(leftPanned, left * 1e-4) << "panned hard right";
  EXPECT_NEAR(panned / centred, 1, 0.02);
}

TEST(Engine, ANoteIsSilentBeforeItsOffset) {
  EngineRig rig({{kAttack, 0.5}});
  EXPECT_EQ(Peak(rig.Render(64 / kRate).left), 0);
  rig.engine->PostNoteOn(60, 1, 1, 36);
  const int first = FirstSound(rig.Render(0.01).left);
  EXPECT_GE(first, 36);
  EXPECT_LT(first, 44);
}

TEST(Engine, ReleasedNotesEndInExactZerosAndTheEngineRests) {
  EngineRig rig;
  for (const int note : {48, 60, 67}) rig.engine->PostNoteOn(note, 0.8f, 1);
  EXPECT_FALSE(rig.engine->IsAtRest());
  rig.Render(0.1);
  EXPECT_EQ(rig.Readouts().soundingVoices, 3);
  for (const int note : {48, 60, 67}) rig.engine->PostNoteOff(note, 1);
  EXPECT_GT(Peak(rig.Render(1).left), 0.01);

  const EngineRig::Output after = rig.Render(0.1);
  EXPECT_EQ(Peak(after.left) + Peak(after.right), 0);
  EXPECT_TRUE(rig.engine->IsAtRest());
  EXPECT_FALSE(rig.engine->IsActive());
}

/// Three voice groups' worth of notes, with random sources, stealing and a release.
EngineRig::Output PlayCluster(EngineRig& rig) {
  for (int i = 0; i < 24; ++i) rig.engine->PostNoteOn(36 + 2 * i, 0.3f, 1, i * 2);
  rig.Render(0.05);
  for (int i = 0; i < 8; ++i) rig.engine->PostNoteOff(36 + 2 * i, 1, 0.5f, 7 * i);
  rig.engine->PostNoteOn(100, 1, 1, 11);
  return rig.Render(0.1);
}

// An offline render waits for its helpers, so its take is always whole. A real-time take in which a helper lost its
// core for long enough that a group sounded its last chunk again is played anew; on a machine so busy that a helper is
// late in every take, the offline take alone speaks for the helpers.
TEST(Engine, TheSameNotesGiveTheSameSamplesWithOrWithoutHelpers) {
  constexpr int kMostTakes = 5;
  struct Case {
    int helpers;
    bool offline;
  };
  std::vector<EngineRig::Output> takes;
  for (const Case c : {Case{0, false}, Case{0, false}, Case{3, true}, Case{3, false}}) {
    MultiCorePool::SetWorkerCount(c.helpers);
    for (int take = 1;; ++take) {
      EngineRig rig({{kUnison, 3}, {kMaxVoices, 20}, {kRand1Rate, 30}});
      rig.engine->SetOffline(c.offline);
      rig.Route(ModSourceId::Random1, ModDestId::Pan, 0.5f);
      rig.Route(ModSourceId::RandomPerNote, ModDestId::Pitch, 0.01f);
      const EngineRig::Output output = PlayCluster(rig);
      EXPECT_EQ(MultiCorePool::RunningHelpers(), c.helpers);
      const unsigned late = rig.Readouts().lateVoiceGroups.Get();
      if (c.offline) {
        EXPECT_EQ(late, 0u) << "an offline render sounded a late group";
      }
      if (late > 0 && take < kMostTakes) continue;
      if (late == 0) takes.push_back(output);
      break;
    }
  }
  MultiCorePool::SetWorkerCount(0);
  ASSERT_GE(takes.size(), 3u);
  EXPECT_GT(Peak(takes[0].left), 0.01);
  for (const EngineRig::Output& take : takes) EXPECT_TRUE(take.left == takes[0].left && take.right == takes[0].right);
}

/// Plays the built-in waves, but the first helper threads that look a table up stall there, as if they had lost their
/// cores, and the groups that they render are late unless the audio thread waits.
class StallingLibrary final : public WavetableSource {
 public:
  explicit StallingLibrary(int stalls) : stalls_(stalls) {}
  void Stall(int stalls) { stalls_ = stalls; }

  /// How many helpers have begun to stall, and how many have got over it.
  int StallsBegun() const { return begun_; }
  int StallsEnded() const { return ended_; }

  WavetableRef Find(int index) override {
    if (std::this_thread::get_id() != audioThread_ && stalls_.fetch_sub(1) > 0) {
      ++begun_;
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      ++ended_;
    }
    return BuiltinWavetables::Instance().Find(index);
  }

 private:
  const std::thread::id audioThread_ = std::this_thread::get_id();
  std::atomic<int> stalls_, begun_ = 0, ended_ = 0;
};

// A render that the host waits for waits for its helpers too: no group sounds its last chunk again, and the samples are
// those of a render without helpers. In real time the same stalls make groups late, once a helper has begun a group:
// on a busy machine the audio thread may take every group before a helper wakes, so such a take is played anew.
TEST(Engine, AnOfflineRenderWaitsForHelpersThatStall) {
  constexpr int kMostLiveTakes = 20;
  const auto play = [](int helpers, bool offline) {
    MultiCorePool::SetWorkerCount(helpers);
    StallingLibrary library(4);
    EngineRig rig({{kUnison, 3}, {kMaxVoices, 20}, {kRand1Rate, 30}}, kRate, &library);
    rig.engine->SetOffline(offline);
    rig.Route(ModSourceId::Random1, ModDestId::Pan, 0.5f);
    const EngineRig::Output output = PlayCluster(rig);
    return std::pair(output, rig.Readouts().lateVoiceGroups.Get());
  };
  const auto [alone, lateAlone] = play(0, true);
  const auto [helped, lateHelped] = play(3, true);
  unsigned lateLive = 0;
  for (int take = 0; take < kMostLiveTakes && lateLive == 0; ++take) lateLive = play(3, false).second;
  MultiCorePool::SetWorkerCount(0);
  EXPECT_GT(Peak(alone.left), 0.01);
  EXPECT_EQ(lateHelped, 0u);
  EXPECT_TRUE(helped.left == alone.left && helped.right == alone.right);
  EXPECT_GT(lateLive, 0u) << "no helper stalled in " << kMostLiveTakes << " takes";
}

// A late group sounds its last chunk again while its helper stalls, then renders unheard the chunks that it sat out:
// from the next host block on, the samples are those of a render that waited. The host asks for a block of 512 frames
// every 10.7 ms, and the engine renders it as sub-blocks in one go.
/// Plays the built-in waves, but has one of them still to load for a number of look-ups.
class LoadingLibrary final : public WavetableSource {
 public:
  LoadingLibrary(int loading, int lookUps) : loading_(loading), lookUps_(lookUps) {}

  WavetableRef Find(int index) override {
    if (index == loading_ && lookUps_ > 0 && lookUps_-- > 0) return nullptr;
    return BuiltinWavetables::Instance().Find(index);
  }

 private:
  const int loading_;
  std::atomic<int> lookUps_;
};

// A note whose table is still being loaded plays the library's first wave meanwhile, and then fades over to its own.
TEST(Engine, ANoteOnATableStillLoadingPlaysTheFirstWaveUntilItArrives) {
  constexpr int kSquare = 3;
  const auto play = [](int wave, WavetableSource& library) {
    EngineRig rig({{kWaveform, wave}}, kRate, &library);
    rig.engine->PostNoteOn(60, 1, 1);
    return rig.Render(0.1).left;
  };
  LoadingLibrary loading(kSquare, 40), loaded(kSquare, 0);
  const Signal heard = play(kSquare, loading), first = play(0, loaded), square = play(kSquare, loaded);
  const SignalView early = Between(heard, 0, 0.01), late = Between(heard, 0.08, 0.1);
  EXPECT_GT(Rms(early), 0.1);
  EXPECT_LT(LargestDifference(early, Between(first, 0, 0.01)), 1e-6);
  // What passed the voice's filters before still shows a little.
  EXPECT_LT(LargestDifference(late, Between(square, 0.08, 0.1)), 0.01);
  EXPECT_GT(LargestDifference(late, Between(first, 0.08, 0.1)), 0.1);
}

TEST(Engine, AGroupThatWasLateIsBackInStepFromTheNextHostBlock) {
  constexpr double kHostBlock = 512 / kRate;
  constexpr int kMostTakes = 5;
  MultiCorePool::SetWorkerCount(3);
  const auto play = [](bool offline) {
    StallingLibrary library(0);
    EngineRig rig({{kUnison, 3}}, kRate, &library);
    rig.engine->SetOffline(offline);
    for (int i = 0; i < 24; ++i) rig.engine->PostNoteOn(36 + 2 * i, 0.3f, 1);
    rig.Render(0.05);
    library.Stall(1);
    EngineRig::Output output = rig.Render(kHostBlock);
    // Only a helper of this block stalls, and the next block comes once it is over, as it would with a host block of
    // time between them.
    library.Stall(0);
    const bool stalled = library.StallsBegun() == 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (library.StallsEnded() < library.StallsBegun() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint64_t satOut = rig.Readouts().lateVoiceChunks.Get();
    const EngineRig::Output after = rig.Render(0.1);
    output.left.insert(output.left.end(), after.left.begin(), after.left.end());
    output.right.insert(output.right.end(), after.right.begin(), after.right.end());
    // A group still late when the next block begins had a helper that lost its core for longer than a host block.
    const bool backInTime = rig.Readouts().lateVoiceChunks.Get() == satOut;
    return std::tuple(output, rig.Readouts().lateVoiceGroups.Get(), stalled && backInTime);
  };
  const auto [waited, lateWaited, _] = play(true);
  EXPECT_EQ(lateWaited, 0u);
  // A helper that loses its core for real makes another group late as well, or the stalled one late for longer than a
  // host block, or the audio thread takes every group of the block before a helper wakes; such a take is played anew.
  EngineRig::Output live;
  for (int take = 1;; ++take) {
    const auto [output, late, inStep] = play(false);
    live = output;
    if (late == 1 && inStep) break;
    // The race checks, or a machine too busy to give the helpers their cores, may make others late in every take.
    if (take == kMostTakes) {
      MultiCorePool::SetWorkerCount(0);
      GTEST_SKIP() << late << " groups were late in every take, or no helper stalled in time";
    }
  }
  MultiCorePool::SetWorkerCount(0);
  EXPECT_GT(Peak(live.left), 0.01);
  // Past the chunks that the group sat out, the output differs only by what the filters and effects after the voices
  // keep of the chunk that it sounded twice, which fades; a group that stayed behind would differ by as much as it
  // sounds.
  const auto largestDifference = [&](double from, double to) {
    float largest = 0;
    for (auto frame = static_cast<int>(from * kRate); frame < static_cast<int>(to * kRate); ++frame)
      largest = std::max({largest, std::abs(live.left[frame] - waited.left[frame]),
                          std::abs(live.right[frame] - waited.right[frame])});
    return largest;
  };
  EXPECT_GT(largestDifference(0, kHostBlock), 0);
  EXPECT_LT(largestDifference(0.1, 0.11), 0.01f * Peak(waited.left));
}

TEST(Engine, NothingThatIsNotFiniteLeavesItAndItRecovers) {
  EngineRig rig;
  rig.Route(ModSourceId::Arp1Mod1, ModDestId::Pan, 1);
  rig.Route(ModSourceId::AudioEnvelope, ModDestId::StereoWidth, 1);
  rig.engine->PostNoteOn(60, 1, 2);
  rig.engine->PostNoteChannel(60, 2);
  rig.engine->PostNoteOn(62, kNan, 1);
  rig.engine->PostNoteOn(-5, 1, 1);
  rig.engine->PostNoteOn(9999, 1, 99);
  rig.engine->PostChannelBend(2, kNan);
  rig.engine->PostArpModValue(0, kNan);
  rig.engine->PostArpModValue(8, 1);
  rig.engine->Params().performance.audioIn.envelope = kNan;
  EXPECT_TRUE(AllFinite(rig.Render(0.05).left));

  float& gain = rig.engine->Params().voice.masterGain;
  const float goodGain = std::exchange(gain, std::numeric_limits<float>::infinity());
  EXPECT_EQ(Peak(rig.Render(0.01).left), 0);
  gain = goodGain;
  const Signal after = rig.Render(0.05).left;
  EXPECT_TRUE(AllFinite(after));
  EXPECT_GT(Rms(after), 0.01);
}

// A note that the sustain pedal holds past its key's release lets its voice group rest, unheard, while its drawn forms
// run on towards their sustain node. Switched to its drawn form and heard, then let go by the pedal, it sounds as in a
// group that never rested: the other rig's route, to an oscillator that is off, keeps its groups from resting.
TEST(Engine, APedalledNoteWhoseGroupRestsPlaysOnWhereItWouldHaveRunTo) {
  const MultiPointEnvData lateSustain{.nodes = {{{0, 0}, {0.1f, 1}, {1.6f, 0.5f, 0.4f}, {2.0f, 0}}}, .count = 4};
  EngineRig resting({{kOsc1On, 0}, {kOsc2On, 0}, {kOsc3On, 0}}), running({{kOsc1On, 0}, {kOsc2On, 0}, {kOsc3On, 0}});
  running.Route(ModSourceId::Lfo1, ModDestId::Osc3Level, 0.5f);
  const auto expectAlike = [&](double seconds, const char* when) {
    const EngineRig::Output a = resting.Render(seconds), b = running.Render(seconds);
    EXPECT_EQ(std::memcmp(a.left.data(), b.left.data(), a.left.size() * sizeof(float)), 0) << when;
    EXPECT_EQ(std::memcmp(a.right.data(), b.right.data(), a.right.size() * sizeof(float)), 0) << when;
    return a.left;
  };
  for (EngineRig* rig : {&resting, &running}) {
    for (int envelope : {0, 1}) rig->engine->Inputs().envShapes[envelope].Set(lateSustain);
    rig->engine->PostSustain(true);
    rig->engine->PostNoteOn(60, 1, 1);
  }
  expectAlike(0.3, "held");
  for (EngineRig* rig : {&resting, &running}) rig->engine->PostNoteOff(60, 1);
  expectAlike(0.6, "held by the pedal");
  for (EngineRig* rig : {&resting, &running}) rig->Set({{kEnv1Mode, 1}, {kOsc1On, 1}});
  EXPECT_GT(Rms(expectAlike(0.2, "heard through the drawn form")), 0.01);
  for (EngineRig* rig : {&resting, &running}) rig->engine->PostSustain(false);
  expectAlike(0.6, "let go by the pedal");
}

TEST(Engine, AllSoundOffCutsAtOnceAndLiftsThePedals) {
  EngineRig rig({{kRelease, 5000}});
  rig.engine->PostSustain(true);
  rig.engine->PostNoteOn(60, 1, 1);
  rig.Render(0.05);
  rig.engine->PostAllSoundOff();
  EXPECT_EQ(Peak(rig.Render(0.01).left), 0);

  rig.engine->PostNoteOn(60, 1, 1);
  rig.engine->PostNoteOff(60, 1, kNoReleaseVelocity, 30);
  rig.Render(0.01);
  EXPECT_EQ(rig.engine->HeldNoteCount(), 0);
}

// A new sound cuts every voice this way: what the oscillators held must not reach the next note.
TEST(Engine, AllSoundOffLeavesTheNextNoteAsInAFreshEngine) {
  EngineRig fresh, used;
  used.engine->PostNoteOn(64, 1, 1);
  used.engine->PostNoteOn(67, 1, 1);
  used.Render(0.05);
  used.engine->PostAllSoundOff();
  used.Render(0.01);
  fresh.Render(0.06);
  for (EngineRig* rig : {&fresh, &used}) rig->engine->PostNoteOn(60, 1, 1);
  const auto expected = fresh.Render(0.05);
  const auto heard = used.Render(0.05);
  EXPECT_GT(Peak(expected.left), 0.01);
  EXPECT_LT(LargestDifference(heard.left, expected.left), 1e-6);
}

TEST(Engine, AFloodOfEventsLeavesNoNoteStuck) {
  EngineRig rig;
  for (int i = 0; i < 700; ++i) rig.engine->PostNoteOn(i % 128, 0.2f, 1, 32);
  for (int note = 0; note < 128; ++note) rig.engine->PostNoteOff(note, 1, 0, 40);
  rig.Render(0.3);
  EXPECT_EQ(rig.engine->HeldNoteCount(), 0);
  EXPECT_EQ(rig.Readouts().soundingVoices, 0);
}

TEST(Engine, LogsPlayedNotesButNotItsOwnAndHoldsNoKeyForThem) {
  EngineRig rig;
  rig.Render(128 / kRate);
  rig.engine->PostNoteOn(3, 1, kAnyChannel, 0, NoteOrigin::Internal);
  rig.engine->PostNoteOn(64, 0.001f, 1, 20);
  rig.engine->PostNoteOff(64, 1, 0.5f, 50);
  rig.Render(0.1);
  EXPECT_EQ(rig.Readouts().soundingVoices, 1);
  EXPECT_EQ(rig.Readouts().playedVoices, 0);
  EXPECT_EQ(rig.engine->HeldNoteCount(), 0);
  EXPECT_TRUE(rig.engine->TakeNoteStartFlag());
  EXPECT_FALSE(rig.engine->TakeNoteStartFlag());

  const std::span<const LoggedNote> out = rig.engine->MidiOut();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::tuple(out[0].time, out[0].note, out[0].velocity), std::tuple(148, 64, 1));
  EXPECT_EQ(std::tuple(out[1].time, out[1].IsOn()), std::tuple(178, false));
  EXPECT_EQ(rig.engine->NoteHistory().Copy().size(), 2u);
}

TEST(Engine, BendsTheWholeSoundAndSingleNotes) {
  EngineRig rig({{kPitchBendUp, 12}});
  rig.engine->PostNoteOn(57, 1, 5);
  rig.engine->PostNoteChannel(57, 5);
  const auto semitones = [&] { return Cents(PitchHz(Between(rig.Render(0.5).left, 0.2, 0.5)), 220) / 100; };

  rig.engine->PostPitchBend(12288);
  EXPECT_NEAR(semitones(), 6, 0.15);
  EXPECT_NEAR(rig.engine->HighestSoundingPitch(), 63, 0.01);
  rig.engine->PostPitchBend(8192);
  rig.engine->PostChannelBend(5, 0.25f);
  rig.engine->PostChannelBend(6, -1);
  EXPECT_NEAR(semitones(), 12, 0.15);
  rig.engine->PostResetChannelExpression();
  EXPECT_NEAR(semitones(), 0, 0.15);
}

}  // namespace
}  // namespace kvnode
