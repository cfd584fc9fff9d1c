#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <thread>

#include "engine/core/multi_core_pool.h"
#include "voice_rig.h"

namespace test {
namespace {

using namespace kvnode;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kChunk = 64;

/// Runs a chunk's items through the pool; on request, the first item that a helper takes holds it until released,
/// as if the helper had lost its core there.
class HoldingRun {
 public:
  HoldingRun(VoiceLoop::Chunk chunk, bool hold) : chunk_(chunk), hold_(hold) {}

  /// Returns how long the caller took once the helper held its item.
  Clock::duration Run() {
    // Unheld, a helper that is slow for once (on a busy machine) is waited for.
    MultiCorePool::ParallelFor(chunk_.count, &Item, this, hold_ ? 250us : 1s);
    return hold_ ? Clock::now() - heldSince_.load() : Clock::duration{};
  }
  bool Held() const { return held_; }
  void Release() { release_ = true; }

 private:
  static void Item(void* context, int item) {
    auto& run = *static_cast<HoldingRun*>(context);
    if (std::this_thread::get_id() != run.caller_) {
      bool none = false;
      if (run.hold_ && run.held_.compare_exchange_strong(none, true)) {
        run.heldSince_ = Clock::now();
        // Asleep rather than spinning, so that on a machine with one free core the caller is not kept from it.
        const Clock::time_point giveUp = Clock::now() + 10s;
        while (!run.release_ && Clock::now() < giveUp) std::this_thread::sleep_for(100us);
      }
    } else if (run.hold_) {
      // The helper is given its chance to begin an item before the caller takes the rest.
      const Clock::time_point giveUp = Clock::now() + 5s;
      while (!run.held_ && Clock::now() < giveUp) std::this_thread::yield();
    }
    run.chunk_.job(run.chunk_.context, item);
  }

  const VoiceLoop::Chunk chunk_;
  const bool hold_;
  const std::thread::id caller_ = std::this_thread::get_id();
  std::atomic<bool> held_ = false, release_ = false;
  std::atomic<Clock::time_point> heldSince_{};
};

struct LateRig : VoiceRig {
  LateRig() {
    ShowGain();
    // One voice in each group.
    Voice(0).NoteOn(60, 1);
    Voice(kGroupLanes).NoteOn(64, 1);
  }

  /// The gain of the noise row in a chunk, and how many groups rendered it.
  struct Chunk {
    float gain = 0;
    int groups = 0;
    Clock::duration waited{};
  };
  Chunk Render(bool hold = false) {
    VoiceChannels channels;
    channels.fill(Signal(kChunk));
    VoiceOutputs outputs;
    std::ranges::transform(channels, outputs.begin(), [](Signal& channel) { return channel.data(); });
    const VoiceLoop::Chunk work = loop.BeginChunk(kChunk, true);
    HoldingRun& run = runs.emplace_back(work, hold);
    const Clock::duration waited = run.Run();
    loop.MixChunk(outputs);
    for (const Signal& channel : channels) {
      for (float sample : channel) EXPECT_TRUE(std::isfinite(sample));
    }
    return {static_cast<float>(channels[kNoiseLeft].back() / kVoiceGain), work.count, waited};
  }

  /// Renders a chunk on this thread alone, but for the item `late`, which is left as if a helper were still inside it
  /// while the chunk is mixed, and ended after. Returns the gain.
  float RenderWithLateItem(int late) {
    VoiceChannels channels;
    channels.fill(Signal(kChunk));
    VoiceOutputs outputs;
    std::ranges::transform(channels, outputs.begin(), [](Signal& channel) { return channel.data(); });
    const VoiceLoop::Chunk work = loop.BeginChunk(kChunk, true);
    for (int item = 0; item < work.count; ++item) {
      if (item != late) work.job(work.context, item);
    }
    loop.MixChunk(outputs);
    if (late >= 0 && late < work.count) work.job(work.context, late);
    return static_cast<float>(channels[kNoiseLeft].back() / kVoiceGain);
  }

  const MultiCorePool::Registration registration;
  /// Each chunk's run stays until the end, as a late helper may still be inside one.
  std::deque<HoldingRun> runs;
};

// A group whose helper is held inside it sounds its last chunk in its place, drops out of the chunks that follow,
// and plays on once its helper is done; the audio thread never waits for it.
TEST(LateHelper, ItsGroupSoundsItsLastChunkUntilTheHelperIsDone) {
  MultiCorePool::SetWorkerCount(1);
  {
    LateRig rig;
    // Past the attack.
    for (int chunk = 0; chunk < 4; ++chunk) rig.Render();
    for (int chunk = 0; chunk < 4; ++chunk) EXPECT_NEAR(rig.Render().gain, 2, 1e-4);
    ASSERT_FALSE(rig.loop.HoldsVoices());

    const LateRig::Chunk held = rig.Render(true);
    ASSERT_TRUE(rig.runs.back().Held()) << "the helper never took an item";
    EXPECT_LT(held.waited, 1s);
    EXPECT_EQ(held.groups, 2);
    EXPECT_NEAR(held.gain, 2, 1e-4);
    EXPECT_EQ(rig.loop.LateRenders(), 1u);

    for (int chunk = 0; chunk < 20; ++chunk) {
      EXPECT_TRUE(rig.loop.HoldsVoices());
      const LateRig::Chunk meanwhile = rig.Render();
      EXPECT_EQ(meanwhile.groups, 1);
      EXPECT_NEAR(meanwhile.gain, 2, 1e-4);
    }

    EXPECT_EQ(rig.loop.SatOutChunks(), 21u) << "the chunk that it was late for and the 20 after it";

    rig.runs[8].Release();
    for (const Clock::time_point giveUp = Clock::now() + 5s; rig.loop.HoldsVoices() && Clock::now() < giveUp;)
      std::this_thread::yield();
    EXPECT_FALSE(rig.loop.HoldsVoices());
    const LateRig::Chunk after = rig.Render();
    EXPECT_EQ(after.groups, 2);
    EXPECT_NEAR(after.gain, 2, 1e-4);

    // Both voices are still in the hands of the notes: released, they end.
    rig.Voice(0).NoteOff(-1);
    rig.Voice(kGroupLanes).NoteOff(-1);
    for (int chunk = 0; chunk < 40; ++chunk) rig.Render();
    EXPECT_EQ(rig.Voice(0).State(), VoiceState::Finished);
    EXPECT_EQ(rig.Voice(kGroupLanes).State(), VoiceState::Finished);
    EXPECT_EQ(rig.Render().gain, 0);
    EXPECT_EQ(rig.loop.LateRenders(), 1u);
    EXPECT_EQ(rig.loop.SatOutChunks(), 21u);
  }
  MultiCorePool::SetWorkerCount(0);
}

// A group that fell silent and is late with the first chunk of its next note sounds nothing in its place, not the last
// chunk of the note before.
TEST(LateHelper, AGroupThatFellSilentSoundsNothingOfItsLastNoteWhenLate) {
  LateRig rig;
  for (int chunk = 0; chunk < 8; ++chunk) rig.RenderWithLateItem(-1);
  ASSERT_NEAR(rig.RenderWithLateItem(-1), 2, 1e-4);
  rig.Voice(kGroupLanes).Kill();
  EXPECT_NEAR(rig.RenderWithLateItem(-1), 1, 1e-4);

  rig.Voice(kGroupLanes).NoteOn(64, 1);
  // The second group is the second item.
  EXPECT_NEAR(rig.RenderWithLateItem(1), 1, 1e-4);
  EXPECT_FALSE(rig.loop.HoldsVoices());
  EXPECT_GT(rig.RenderWithLateItem(-1), 1);
  EXPECT_EQ(rig.loop.LateRenders(), 1u);
  EXPECT_EQ(rig.loop.SatOutChunks(), 1u) << "sat out in silence, and counted";
}

}  // namespace
}  // namespace test
