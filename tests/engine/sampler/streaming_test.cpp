#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "sampler_rig.h"
#include "support/stream_wait.h"

namespace test {
namespace {

/// A streamed sample whose disk can fail, and that notes who reads it.
class FakeStream final : public StreamedSample {
 public:
  explicit FakeStream(SampleBlockRef whole)
      : whole_(std::move(whole)), head_(Part(0)), tail_(Part(FrameCount() - kHeadFrames)) {}

  std::int64_t FrameCount() const override { return whole_->FrameCount(); }
  int ChannelCount() const override { return whole_->IsStereo() ? 2 : 1; }
  const SampleBlockRef& Head() const override { return head_; }
  const SampleBlockRef& Tail() const override { return tail_; }
  int ReadFrames(std::int64_t first, int count, float* left, float* right) const override {
    if (std::this_thread::get_id() == audioThread_) ++readsByAudioThread;
    if (failing) return 0;
    std::copy_n(&whole_->Left()[first], count, left);
    if (right) std::copy_n(&whole_->Right()[first], count, right);
    return count;
  }

  std::atomic<bool> failing = false;
  mutable std::atomic<int> readsByAudioThread = 0;

 private:
  SampleBlockRef Part(std::int64_t first) const {
    const auto part = [&](SignalView all) { return Signal(&all[first], &all[first] + kHeadFrames); };
    return std::make_shared<const SampleBlock>(part(whole_->Left()), part(whole_->Right()), SampleBlock::Copies::None);
  }

  SampleBlockRef whole_, head_, tail_;
  std::thread::id audioThread_ = std::this_thread::get_id();
};

std::shared_ptr<FakeStream> Stream(Zone& zone) {
  const auto stream = std::make_shared<FakeStream>(zone.sample);
  zone.streamSample = stream;
  return stream;
}

/// Leaves the streaming thread several passes for every 4096 frames that are played.
/// Renders in pieces with a pause after each, a quarter of the piece's length or at least 6 ms: four times as fast as
/// a host would. Then waits for the reading thread, which a busy machine may hold up for longer.
Signal RenderLive(SamplerRig& rig, double seconds, int speed = 1) {
  Signal sound;
  const double pieceSeconds = 4095. / speed / kRate;
  const auto pause = std::max(std::chrono::milliseconds(6), std::chrono::milliseconds(int(pieceSeconds * 1000 / 4)));
  while (sound.size() < seconds * kRate) {
    const Signal piece = rig.Render(pieceSeconds).left;
    sound.insert(sound.end(), piece.begin(), piece.end());
    std::this_thread::sleep_for(pause);
    EXPECT_TRUE(AwaitStreaming()) << "the disk keeps failing";
  }
  return sound;
}

struct Mode {
  const char* name;
  int key;
  std::function<void(SamplerSettings&)> change;
};

const Mode kModes[] = {
    {"forward", 67, [](SamplerSettings&) {}},
    {"reverse", 79, [](SamplerSettings& s) { s.reverse = true; }},
    {"long loop", 84, [](SamplerSettings& s) { s.loopMode = SamplerLoop::Forward; }},
    {"reverse loop", 85, [](SamplerSettings& s) { s.loopMode = SamplerLoop::Forward, s.reverse = true; }},
    {"back and forth", 86, [](SamplerSettings& s) { s.loopMode = SamplerLoop::BackAndForth; }},
    {"short loop", 80, [](SamplerSettings& s) { s.loopMode = SamplerLoop::Forward, s.loopEnd = 0.21f; }},
    {"stretch", 72, [](SamplerSettings& s) { s.timeStretch = 0.5f, s.loopMode = SamplerLoop::Forward; }},
    {"sinc unison", 65,
     [](SamplerSettings& s) {
       s.interpolationMode = 1, s.unison = {.enabled = true, .gain = {1, 1}};
     }},
    // These two outrun the memory at once, so only an offline render has them whole.
    {"from the middle", 50, [](SamplerSettings& s) { s.sampleStart = 0.5f; }},
    {"five octaves up", 125, [](SamplerSettings& s) { s.loopMode = SamplerLoop::Forward; }},
};

void Begin(SamplerRig& rig, const Mode& mode) {
  rig.settings.loopStart = 0.2f;
  rig.settings.loopEnd = 0.8f;
  mode.change(rig.settings);
  rig.On(mode.key);
}

Zone NoiseZone() { return ZoneOf(WhiteNoise(300001, 0.3, 1), WhiteNoise(300001, 0.3, 2)); }

TEST(Streaming, OfflineSoundsTheSameAsFromMemory) {
  const Zone zone = NoiseZone();
  for (const Mode& mode : kModes) {
    Zone streamedZone = zone;
    Stream(streamedZone);
    SamplerRig memory({zone}), streamed({streamedZone});
    streamed.layer->SetOffline(true);
    Begin(memory, mode);
    Begin(streamed, mode);
    const auto expected = memory.Render(3), sound = streamed.Render(3);
    EXPECT_GT(Rms(Between(expected.left, 1.5, 2)), 0.01) << mode.name;
    EXPECT_LT(LargestDifference(sound.left, expected.left), 1e-6) << mode.name;
    EXPECT_LT(LargestDifference(sound.right, expected.right), 1e-6) << mode.name;
  }
}

TEST(Streaming, LiveTheThreadKeepsAheadAndTheAudioThreadReadsNothing) {
  const Zone zone = NoiseZone();
  for (const Mode& mode : std::span(kModes).first(8)) {
    Zone streamedZone = zone;
    const auto stream = Stream(streamedZone);
    SamplerRig memory({zone}), streamed({streamedZone});
    Begin(memory, mode);
    Begin(streamed, mode);
    // The test renders far faster than a host would, so the thread gets a start: the blocks that the note asked for.
    Signal sound = streamed.Render(0).left;
    ASSERT_TRUE(AwaitStreaming()) << "the disk keeps failing";
    const Signal rest = RenderLive(streamed, 1.8, 3);
    sound.insert(sound.end(), rest.begin(), rest.end());
    EXPECT_LT(LargestDifference(sound, memory.Render((sound.size() - 1) / kRate).left), 1e-6) << mode.name;
    EXPECT_EQ(stream->readsByAudioThread, 0) << mode.name;
  }
}

TEST(Streaming, AStarvedVoiceFadesOutCountsOneDropAndComesBack) {
  Zone zone = ToneZone(100, 8);
  const auto stream = Stream(zone);
  stream->failing = true;
  SamplerRig rig({zone});
  const int drops = StreamDropCount;
  Signal sound = rig.Play(60, 0.6);
  EXPECT_GT(Peak(Between(sound, 0.3, 0.33)), 0.19);
  EXPECT_LT(Peak(Between(sound, 0.4, 0.6)), 0.005);
  // Counted once while starved; what follows plays at the pace of a host, where a busy machine may starve it anew.
  EXPECT_EQ(StreamDropCount - drops, 1);

  stream->failing = false;
  const Signal later = RenderLive(rig, 2);
  sound.insert(sound.end(), later.begin(), later.end());
  EXPECT_NEAR(Amplitude(Between(later, 1.5, 2), 100), kToneLevel, 0.005);
  EXPECT_LT(LargestStep(Between(sound, 0.01, 2.6)), 0.005);
}

// What waits for the disk is counted until it is read, given up, or its ring is gone; a failed read goes on waiting.
TEST(Streaming, BlocksWaitForTheDiskUntilReadOrGivenUp) {
  Zone zone = NoiseZone();
  const auto stream = Stream(zone);
  const auto alive = [](const StreamedSample*) { return true; };
  const int before = StreamBlocksWaiting;
  const auto waiting = [&] { return StreamBlocksWaiting - before; };
  StreamRing::WishList wishes;
  for (const std::int64_t frame : {20000, 30000, 40000}) wishes.Add(frame / StreamRing::kBlockFrames);
  {
    StreamRing ring;
    ring.Start(stream.get());
    ring.Request(wishes);
    EXPECT_EQ(waiting(), 3);
    stream->failing = true;
    EXPECT_FALSE(ring.RefillOne(alive));
    EXPECT_EQ(waiting(), 3);
    stream->failing = false;
    EXPECT_TRUE(ring.RefillOne(alive));
    EXPECT_EQ(waiting(), 2);
    ring.Start(stream.get());
    EXPECT_EQ(waiting(), 0);
    ring.Request(wishes);
    EXPECT_EQ(waiting(), 3);
  }
  EXPECT_EQ(waiting(), 0);
}

// The voice may let go of a block while the streaming thread reads it: moved on to memory, or started anew. Whatever
// the disk does, the block ends free and no longer counted, and the ring has all its room again.
TEST(Streaming, ABlockGivenUpWhileItLoadsEndsFree) {
  Zone zone = NoiseZone();
  const auto stream = Stream(zone);
  StreamRing::WishList one;
  one.Add(30000 / StreamRing::kBlockFrames);
  const struct {
    const char* name;
    bool alive, failing, restart;
    int waitingAfter;
  } cases[] = {
      {"its sample is gone", false, false, false, 0},
      {"the read fails", true, true, false, 0},
      {"the read succeeds", true, false, false, 0},
      {"the note starts again on the disk", false, false, true, 1},
  };
  for (const auto& c : cases) {
    const int before = StreamBlocksWaiting;
    const auto waiting = [&] { return StreamBlocksWaiting - before; };
    {
      StreamRing ring;
      ring.Start(stream.get());
      ring.Request(one);
      stream->failing = c.failing;
      // Runs on the streaming thread while it holds the block; what the voice does meanwhile is done here.
      ring.RefillOne([&](const StreamedSample*) {
        ring.Start(c.restart ? stream.get() : nullptr);
        if (c.restart) ring.Request(one);
        return c.alive;
      });
      stream->failing = false;
      EXPECT_EQ(waiting(), c.waitingAfter) << c.name;

      ring.Start(stream.get());
      StreamRing::WishList all;
      for (int block = 2; block < 2 + StreamRing::kBlockCount; ++block) all.Add(block);
      EXPECT_TRUE(ring.Request(all)) << c.name;
      while (ring.RefillOne([](const StreamedSample*) { return true; })) {
      }
      for (const std::int64_t block : all) EXPECT_TRUE(ring.HasFrame(block * StreamRing::kBlockFrames)) << c.name;
      EXPECT_EQ(waiting(), 0) << c.name;
    }
    EXPECT_EQ(waiting(), 0) << c.name;
  }
}

// A block that was read stays while there is room elsewhere, for a loop that comes round to it again.
TEST(Streaming, ARingKeepsWhatItReadWhileItHasRoom) {
  Zone zone = NoiseZone();
  const auto stream = Stream(zone);
  StreamRing ring;
  ring.Start(stream.get());
  const auto ask = [&](std::int64_t frame) {
    StreamRing::WishList wishes;
    ring.AddWish(wishes, frame);
    ring.Request(wishes);
  };
  ask(20000);
  EXPECT_TRUE(ring.RefillOne([](const StreamedSample*) { return true; }));
  ask(100000);
  ask(20000);
  EXPECT_TRUE(ring.HasFrame(20000));
}

TEST(Streaming, InstrumentsMayBeReplacedWhileTheyStream) {
  const Zone zone = NoiseZone();
  SamplerRig rig;
  std::atomic<bool> done = false;
  std::thread loader([&] {
    for (int i = 0; i < 100; ++i) {
      Instrument instrument;
      Zone streamed = zone;
      Stream(streamed);
      instrument.AddZone(streamed);
      rig.content.InstallInstrument(instrument);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    done = true;
  });
  for (int note = 0; !done; ++note) ASSERT_TRUE(AllFinite(rig.Play(60 + note % 40, 0.01)));
  loader.join();
}

TEST(Streaming, TheThreadDrawsOutlines) {
  Signal frames(200000);
  frames[60000] = 0.5f;
  frames[160000] = -0.25f;
  Zone zone = ZoneOf(frames);
  const auto stream = Stream(zone);
  SamplerRig rig({zone});
  rig.content.Overview().Request(stream, 50000, 200000, 3);
  for (int i = 0; i < 2000 && !rig.content.Overview().Read(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const auto outline = rig.content.Overview().Read();
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->maximum, (Signal{0.5f, 0, 0}));
  EXPECT_EQ(outline->minimum, (Signal{0, 0, -0.25f}));
}

}  // namespace
}  // namespace test
