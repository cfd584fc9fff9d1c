#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/buses/bus_mixer.h"
#include "engine/core/buses/master_finish.h"
#include "engine/core/buses/master_pan_width.h"
#include "engine/core/buses/sampler_feed.h"
#include "engine/core/test_params.h"
#include "support/measure.h"

namespace kvnode {
namespace {

using namespace test;

FxSet Only(FxId id) { return FxSet().set(FxIndex(id)); }

/// One sub-block of constant levels.
struct Block {
  Block(float leftLevel, float rightLevel) {
    left.fill(leftLevel);
    right.fill(rightLevel);
  }
  StereoSpan Span() { return {left.data(), right.data(), kMaxSubBlock}; }

  std::array<float, kMaxSubBlock> left, right;
};

TEST(BusRouter, SourcesShareABusWhichStaysWithItsEffects) {
  BusRouter router;
  router.Prepare(kRate);
  const FxSet reverb = Only(FxId::Reverb), delay = Only(FxId::Delay);
  // The first source is at 1 and the second at 10, so a bus's level tells who feeds it.
  std::array<Signal, kVoiceBusRows> fed;
  const auto run = [&](FxSet first, FxSet second) {
    for (int block = 0; block < 20; ++block) {
      std::array<Block, kVoiceBusRows> buses{{{0, 0}, {0, 0}, {0, 0}, {0, 0}}};
      const std::array inputs{buses[0].Span(), buses[1].Span(), buses[2].Span(), buses[3].Span()};
      router.Assign({first, second, {}, {}}, {true, true, false, false});
      const unsigned reached = router.Distribute(0, Block(1, 1).Span(), inputs) |
                               router.Distribute(1, Block(10, 10).Span(), inputs) |
                               router.Distribute(2, Block(0, 0).Span(), inputs);
      // A bus that is not said to be reached is taken to hold +0 alone.
      for (int bus = 0; bus < kVoiceBusRows; ++bus) {
        if ((reached >> bus & 1) == 0) {
          EXPECT_TRUE(IsAllPositiveZero(inputs[bus])) << bus;
        }
      }
      for (int bus = 0; bus < 2; ++bus) fed[bus].insert(fed[bus].end(), buses[bus].left.begin(), buses[bus].left.end());
    }
    return std::pair(fed[0].back(), fed[1].back());
  };

  EXPECT_EQ(run(reverb, reverb), std::pair(11.0f, 0.0f));
  EXPECT_EQ(fed[0][0], 11) << "a source that was silent needs no fade";
  EXPECT_EQ(run(delay, reverb), std::pair(10.0f, 1.0f));
  EXPECT_EQ(router.BusOf(1), 0);
  EXPECT_EQ(run(delay, delay), std::pair(0.0f, 11.0f));
  EXPECT_EQ(run(delay, {}), std::pair(10.0f, 1.0f));
  EXPECT_EQ(router.Owner(1), BusRouter::kNoOwner);
  EXPECT_LT(LargestStep(fed[0]), 0.011);
  for (size_t i = 0; i < fed[0].size(); ++i) ASSERT_NEAR(fed[0][i] + fed[1][i], 11, 1e-4);
}

TEST(BusRouter, ASourceSharesOnlyTheBusOfALowerSourceThatSounds) {
  BusRouter router;
  router.Prepare(kRate);
  const FxSet reverb = Only(FxId::Reverb);
  // The second source is at 10 throughout, the first at 1 while it plays.
  std::array<Signal, 2> fed;
  const auto run = [&](bool firstPlays) {
    for (int block = 0; block < 20; ++block) {
      std::array<Block, kVoiceBusRows> buses{{{0, 0}, {0, 0}, {0, 0}, {0, 0}}};
      const std::array inputs{buses[0].Span(), buses[1].Span(), buses[2].Span(), buses[3].Span()};
      router.Assign({reverb, reverb, {}, {}}, {firstPlays, true, false, false});
      router.Distribute(0, Block(firstPlays ? 1 : 0, 0).Span(), inputs);
      router.Distribute(1, Block(10, 10).Span(), inputs);
      for (int bus = 0; bus < 2; ++bus) fed[bus].insert(fed[bus].end(), buses[bus].left.begin(), buses[bus].left.end());
    }
    return std::pair(fed[0].back(), fed[1].back());
  };

  EXPECT_EQ(run(false), std::pair(0.0f, 10.0f));
  EXPECT_EQ(router.Owner(0), BusRouter::kNoOwner);
  EXPECT_EQ(router.Owner(1), 1);
  EXPECT_EQ(run(true), std::pair(11.0f, 0.0f));
  EXPECT_EQ(router.Owner(1), 0);
  // The bus it moved to stays with it, and holds what it rang with.
  EXPECT_EQ(run(false), std::pair(10.0f, 0.0f));
  EXPECT_EQ(router.BusOf(1), 0);
  EXPECT_LT(LargestStep(fed[1]), 0.11);
}

class BusMixerTest : public testing::Test {
 protected:
  BusMixerTest() {
    mixer_->Prepare(kRate);
    // A compressor that only delays, by 240 samples.
    params_.compressor.mix = 1;
    params_.compressor.ratio = 1;
    params_.compressor.autoMakeup = false;
    params_.compressor.lookaheadMs = 5;
  }

  /// The mix of the same signal from each of the rows.
  Signal Mix(std::initializer_list<BusRow> rows, SignalView input) {
    Signal left(input.size()), right(input.size());
    for (size_t start = 0; start < input.size(); start += kMaxSubBlock) {
      mixer_->ClearSources(kMaxSubBlock);
      for (const BusRow row : rows) std::copy_n(&input[start], kMaxSubBlock, mixer_->Source(row).left);
      mixer_->MixSources(sends_, params_, {}, {&left[start], &right[start], kMaxSubBlock});
    }
    return left;
  }

  std::unique_ptr<BusMixer> mixer_ = std::make_unique<BusMixer>();
  BusSends sends_;
  FxParams params_;
};

TEST_F(BusMixerTest, AllSourcesArriveTogetherAtTheReportedLatency) {
  EXPECT_EQ(mixer_->FxLatency(sends_, params_), 3);
  sends_.osc[1] = Only(FxId::Compressor);
  EXPECT_EQ(mixer_->FxLatency(sends_, params_), 243);
  const Signal mix = Mix({BusRow::Osc1, BusRow::Osc2, BusRow::Mini, BusRow::Sampler}, Impulse(1024, 10));
  EXPECT_EQ(FirstSound(mix, 1e-3), 250);
  EXPECT_NEAR(mix[250], 4, 0.05);

  mixer_->SetSamplerLatency(512);
  sends_.master = Only(FxId::Compressor);
  EXPECT_EQ(mixer_->FxLatency(sends_, params_), 512 + 240 + 3);
}

TEST_F(BusMixerTest, SendsSwitchWithoutAClickAndTheBusesFallAsleep) {
  const Signal sine = Sine(100, 9600, 0.25);
  const FxSet on = Only(FxId::Compressor), off;
  Signal all;
  for (const auto& [first, second] : {std::pair{off, off}, {on, off}, {on, on}, {off, on}, {off, off}, {off, on}}) {
    sends_.osc = {first, second, off};
    const Signal part = Mix({BusRow::Osc1, BusRow::Osc2}, sine);
    EXPECT_NEAR(Peak(Between(part, 0.15, 0.2)), 0.5, 0.01);
    all.insert(all.end(), part.begin(), part.end());
  }
  EXPECT_LT(LargestStep(all), 3 * 2 * LargestStep(sine));

  Mix({}, Signal(9600));
  EXPECT_FALSE(mixer_->BusesSilent());
  Mix({}, Signal(9600));
  EXPECT_TRUE(mixer_->BusesSilent());
}

// A wide cut of 24 dB: the level shows the share of the rack.
TEST_F(BusMixerTest, ASendSwitchedOnUnderSoundFadesTheRackInOver90Ms) {
  params_.eq.bands[0] = {.on = true, .type = EqBandType::Peak, .frequencyHz = 1000, .gainDb = -24, .q = 0.1f};
  const Signal sine = Sine(1000, 9600, 0.25);
  Mix({BusRow::Osc1}, sine);
  sends_.osc[0] = Only(FxId::Eq);
  const Signal in = Mix({BusRow::Osc1}, sine);
  const auto level = [&](double ms) { return Peak(Between(in, ms / 1000, ms / 1000 + 0.001)) / 0.25; };
  const double cut = std::pow(10, -24 / 20.0);
  EXPECT_NEAR(level(45), (1 + cut) / 2, 0.03);
  EXPECT_NEAR(level(80), cut + (1 - cut) / 9, 0.03);
  EXPECT_NEAR(level(95), cut, 0.002);
}

TEST_F(BusMixerTest, ARowShowsTheRackThatItPlaysThroughAfterTakingOverASharedBus) {
  sends_.osc[0] = sends_.osc[1] = Only(FxId::Compressor);
  Mix({BusRow::Osc1, BusRow::Osc2}, Sine(100, 128));
  sends_.osc[0] = Only(FxId::Eq);
  Mix({BusRow::Osc1, BusRow::Osc2}, Sine(100, 128));
  EXPECT_FALSE(mixer_->Rack(BusRow::Osc1).IsBypassed(FxId::Eq));
  EXPECT_FALSE(mixer_->Rack(BusRow::Osc2).IsBypassed(FxId::Compressor));
  for (const int noRow : {-1, 6, 99})
    EXPECT_EQ(&mixer_->Rack(static_cast<BusRow>(noRow)), &mixer_->Rack(BusRow::Master));
}

TEST_F(BusMixerTest, ABrokenSourceIsLeftOutForItsBlock) {
  Signal input(128, 0.5f);
  input[40] = std::nanf("");
  const Signal mix = Mix({BusRow::Osc3}, input);
  EXPECT_EQ(FirstSound(mix), 64);
  EXPECT_TRUE(AllFinite(mix));
}

// A row's bus that loses its only effect with latency fades its dry line down to no delay, so that the row, silent
// by then, plays on what that line still holds; when another row then takes an effect with latency, the first waits
// for it, and its alignment replays that too. Silence as +0 may take shortcuts that -0 cannot, so both must give the
// same mix wherever the silence and the second effect begin.
TEST_F(BusMixerTest, ASilentRowPlaysOnWhatItsDryLineHolds) {
  const Signal sine = Sine(100, 150 * kMaxSubBlock, 0.25);
  const auto play = [&](float silence, int silentFrom, int secondFrom) {
    const auto mixer = std::make_unique<BusMixer>();
    mixer->Prepare(kRate);
    BusSends sends;
    Signal mix;
    for (int block = 0; block < 150; ++block) {
      sends.osc[0] = block < 50 ? Only(FxId::Compressor) : FxSet{};
      sends.osc[1] = block < secondFrom ? FxSet{} : Only(FxId::Compressor);
      mixer->ClearSources(kMaxSubBlock);
      const StereoSpan source = mixer->Source(BusRow::Osc1);
      for (int i = 0; i < kMaxSubBlock; ++i)
        source.left[i] = source.right[i] = block < silentFrom ? sine[block * kMaxSubBlock + i] : silence;
      Block out(0, 0);
      mixer->MixSources(sends, params_, {}, out.Span());
      mix.insert(mix.end(), out.left.begin(), out.left.end());
    }
    return mix;
  };
  for (int silentFrom = 112; silentFrom < 124; silentFrom += 2) {
    for (const int secondFrom : {silentFrom + 1, silentFrom + 3}) {
      const Signal positive = play(0.0f, silentFrom, secondFrom), negative = play(-0.0f, silentFrom, secondFrom);
      for (size_t i = 0; i < positive.size(); ++i) ASSERT_EQ(positive[i], negative[i]) << silentFrom << " " << i;
    }
  }
}

/// What a script sets for one sub-block: the sends, the effects' settings, each source's level (0 for silence) and
/// the sign of that silence.
struct Scene {
  BusSends sends;
  FxParams params;
  std::array<float, kSourceBusRows> level{};
  float silence = 0;
  bool reset = false;
  double rate = 0;
  int order = 0;
  bool noShortcuts = false;
  int samplerLatency = 0;
  int frames = kMaxSubBlock;
};

/// Mixes a script's sub-blocks as the engine does, every source handed out each time, and gives the mix's bits.
/// Without `rest`, every bus runs every sub-block in full.
std::vector<std::uint32_t> PlayScript(void (*script)(int block, Scene& scene), int blocks, bool rest) {
  const auto mixer = std::make_unique<BusMixer>();
  mixer->Prepare(kRate);
  mixer->TakeShortcuts(rest);
  const auto scene = std::make_unique<Scene>();
  std::vector<std::uint32_t> bits;
  for (int block = 0; block < blocks; ++block) {
    const int order = scene->order;
    const bool noShortcuts = scene->noShortcuts;
    script(block, *scene);
    if (scene->reset) mixer->Reset();
    scene->reset = false;
    if (scene->rate != 0) mixer->Prepare(scene->rate);
    scene->rate = 0;
    if (scene->order != order) {
      std::array<int, kNumFx> ids = FxOrder().ToIds();
      for (int k = 0; k < scene->order; ++k) std::rotate(ids.begin(), ids.begin() + 1, ids.begin() + 13);
      mixer->SetOrder(FxOrder::FromIds(ids));
    }
    if (scene->noShortcuts != noShortcuts) mixer->TakeShortcuts(rest && !scene->noShortcuts);
    mixer->SetSamplerLatency(scene->samplerLatency);
    const int frames = scene->frames;
    mixer->ClearSources(frames);
    for (int row = 0; row < kSourceBusRows; ++row) {
      const StereoSpan source = mixer->Source(static_cast<BusRow>(row));
      for (int i = 0; i < frames; ++i) {
        const double phase = 2 * kPi * (block * kMaxSubBlock + i) * (110.0 + 55 * row) / kRate;
        const float level = scene->level[row];
        source.left[i] = level == 0 ? scene->silence : level * static_cast<float>(std::sin(phase));
        source.right[i] = level == 0 ? scene->silence : level * static_cast<float>(std::cos(phase));
      }
    }
    Block mix(0, 0);
    mixer->MixSources(scene->sends, scene->params, {}, {mix.left.data(), mix.right.data(), frames});
    for (const auto& channel : {mix.left, mix.right})
      for (int i = 0; i < frames; ++i) bits.push_back(std::bit_cast<std::uint32_t>(channel[i]));
    bits.push_back(mixer->BusesSilent());
    bits.push_back(static_cast<std::uint32_t>(mixer->FxLatency(scene->sends, scene->params)));
  }
  return bits;
}

constexpr int kOsc1 = 0, kOsc2 = 1, kSampler = 4;

// A bus that passes silence by while it rests sounds, once anything reaches it again, as one that ran all along: the
// sound of a row that was silent, a send or an effect taken while silent, a tail that rings out before the bus rests,
// another bus's latency that its alignment has to follow, silence as -0, and rows that share or change their bus. So
// does a bus whose dry line and rack left what they only recorded to other lines, once an effect comes in.
TEST(BusMixer, ASilentBusThatRestedSoundsAsOneThatRan) {
  constexpr int kBlocks = 400;
  const struct {
    const char* name;
    void (*script)(int block, Scene& scene);
    int blocks = kBlocks;
  } cases[] = {
      {"a note on another row",
       [](int block, Scene& scene) {
         scene.level[kOsc1] = 0.3f;
         scene.level[kOsc2] = block >= 300 ? 0.2f : 0;
       }},
      {"the sampler after silence", [](int block, Scene& scene) { scene.level[kSampler] = block >= 250 ? 0.4f : 0; }},
      {"a send raised while silent, then sound",
       [](int block, Scene& scene) {
         scene.level[kOsc1] = 0.3f;
         if (block == 200) scene.sends.osc[kOsc2] = Only(FxId::Compressor);
         scene.level[kOsc2] = block >= 280 ? 0.2f : 0;
       }},
      {"an effect switched on in a send that was silent",
       [](int block, Scene& scene) {
         scene.sends.osc[kOsc2] = Only(FxId::Delay);
         scene.params.delay.mix = block >= 150 ? 0.3f : 0;
         scene.params.delay.timeMs = 30;
         scene.level[kOsc2] = block >= 220 && block < 260 ? 0.2f : 0;
       }},
      {"a tail that rings out, then the send is dropped",
       [](int block, Scene& scene) {
         scene.params.delay = {.mix = 0.4f, .timeMs = 20, .timeRightMs = 20};
         scene.sends.osc[kOsc1] = block < 120 ? Only(FxId::Delay) : FxSet{};
         scene.level[kOsc1] = block < 40 || block >= 360 ? 0.3f : 0;
       }},
      {"another bus's latency comes and goes",
       [](int block, Scene& scene) {
         scene.params.compressor = {.mix = 1, .ratio = 1, .autoMakeup = false, .lookaheadMs = 5};
         scene.sends.osc[kOsc1] = block >= 150 && block < 330 ? Only(FxId::Compressor) : FxSet{};
         scene.level[kOsc1] = 0.3f;
         scene.level[kOsc2] = block >= 250 && block < 300 ? 0.2f : 0;
         scene.level[kSampler] = block >= 340 ? 0.2f : 0;
       }},
      {"silence as -0",
       [](int block, Scene& scene) {
         scene.silence = -0.0f;
         scene.level[kOsc2] = block >= 200 ? 0.2f : 0;
         scene.level[kSampler] = block >= 300 ? 0.2f : 0;
       }},
      {"rows that share a bus and part",
       [](int block, Scene& scene) {
         scene.sends.osc[kOsc1] = Only(FxId::Compressor);
         scene.sends.osc[kOsc2] = block < 100 ? Only(FxId::Compressor) : FxSet{};
         scene.level[kOsc1] = 0.3f;
         scene.level[kOsc2] = block >= 300 ? 0.2f : 0;
       }},
      {"a silent row moves to a shared bus and back",
       [](int block, Scene& scene) {
         scene.sends.osc[kOsc1] = Only(FxId::Compressor);
         scene.sends.osc[kOsc2] = block >= 150 && block < 250 ? Only(FxId::Compressor) : FxSet{};
         scene.level[kOsc1] = 0.3f;
         scene.level[kOsc2] = block >= 260 ? 0.2f : 0;
       }},
      {"an effect with latency switched in under sound",
       [](int block, Scene& scene) {
         scene.params.compressor = {.mix = 1, .ratio = 1, .autoMakeup = false, .lookaheadMs = 5};
         scene.sends.osc[kOsc2] = block >= 120 ? Only(FxId::Compressor) : FxSet{};
         scene.sends.sampler = block >= 200 ? Only(FxId::Eq) : FxSet{};
         scene.params.eq.phase = EqPhase::Linear;
         scene.params.eq.bands[0] = {.on = true, .type = EqBandType::HighPass, .frequencyHz = 2000};
         scene.level[kOsc2] = 0.2f;
         scene.level[kSampler] = 0.3f;
       }},
      {"a send with latency switched on and at once off under sound",
       [](int block, Scene& scene) {
         scene.params.compressor = {.mix = 1, .ratio = 1, .autoMakeup = false, .lookaheadMs = 5};
         scene.sends.osc[kOsc2] = block == 120 || block == 300 ? Only(FxId::Compressor) : FxSet{};
         scene.level[kOsc2] = 0.2f;
       }},
      // The granular effect records its input while it is out, and so hears seconds of silence after any sound.
      {"grains of what was heard before a long silence",
       [](int block, Scene& scene) {
         scene.params.granular = {.mix = 0.5f, .density = 40, .position = 0.018f, .jitter = 0};
         scene.sends.osc[kOsc2] = block >= 4400 ? Only(FxId::Granular) : FxSet{};
         scene.level[kOsc2] = block < 40 || block >= 4550 ? 0.2f : 0;
       },
       4600},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint32_t> resting = PlayScript(c.script, c.blocks, true),
                                     running = PlayScript(c.script, c.blocks, false);
    ASSERT_EQ(resting.size(), running.size());
    const auto differs = std::ranges::mismatch(resting, running).in1;
    EXPECT_EQ(differs, resting.end()) << c.name << ", from word " << (differs - resting.begin());
  }
}

// The mix leaves out a bus that says its audio is all +0, so it must not say so while its alignment replays what it
// held: after a delay is taken, and while a delay fades out, wherever the silence begins.
TEST(SourceBus, SaysItsAudioIsSilentOnlyWhenItIs) {
  const Signal sine = Sine(100, 40 * kMaxSubBlock, 0.25);
  for (const int silentFrom : {4, 12, 19, 20, 21, 23, 26}) {
    SourceBus bus;
    bus.Prepare(kRate, 512);
    int saidSilent = 0;
    for (int block = 0; block < 40; ++block) {
      const int delay = block >= 10 && block < 20 ? 240 : 0;
      Block audio(0, 0);
      for (int i = 0; i < kMaxSubBlock && block < silentFrom; ++i)
        audio.left[i] = audio.right[i] = sine[block * kMaxSubBlock + i];
      bus.Process({}, {}, {}, audio.Span());
      if (!bus.Align(audio.Span(), delay)) continue;
      ++saidSilent;
      ASSERT_TRUE(IsAllPositiveZero(audio.Span())) << silentFrom << " " << block;
    }
    EXPECT_GT(saidSilent, 0) << silentFrom;
  }
}

// Below 8000 Hz the quarter of a second of silence is counted at that rate, in frames.
TEST(FxBus, SleepsAfterAQuarterOfASecondOfSilence) {
  for (const auto& [rate, expectedSeconds] : {std::pair{48000.0, 0.25}, {8000.0, 0.25}, {4000.0, 0.5}}) {
    FxBus bus;
    bus.Prepare(rate);
    Block sound(0.5f, 0.5f);
    bus.Run({}, {}, sound.Span());
    int silentFrames = 0;
    while (!bus.IsAsleep() && silentFrames < rate) {
      Block silence(0, 0);
      bus.Run({}, {}, silence.Span());
      silentFrames += kMaxSubBlock;
    }
    EXPECT_NEAR(silentFrames / rate, expectedSeconds, 2.5 * kMaxSubBlock / rate) << rate;
  }
}

TEST(TailWatchdog, FadesOnlyATailThatDoesNotDecay) {
  for (const auto& [decayPerWindow, fires] : {std::pair{1.0, true}, {0.98, true}, {0.95, false}}) {
    constexpr double kLowRate = 6400;
    TailWatchdog watchdog;
    watchdog.Prepare(kLowRate);
    double seconds = 0;
    for (; seconds < 35; seconds += kMaxSubBlock / kLowRate) {
      const auto level = static_cast<float>(std::pow(decayPerWindow, seconds / 10));
      Block block(level, level);
      if (!watchdog.Watch(block.Span(), level)) continue;
      EXPECT_EQ(block.left.back(), 0);
      break;
    }
    EXPECT_NEAR(seconds, fires ? 20 : 35, 0.05) << decayPerWindow;
  }
}

TEST(SamplerFeed, MutesASamplerThatTheArpeggiatorDoesNotPlay) {
  const auto params = std::make_unique<TestParams>();
  SamplerFeed feed;
  feed.Prepare(kRate);
  const auto levelOut = [&] {
    Block block(1, 1);
    feed.Process(*params, false, block.Span());
    return block.left[0];
  };
  params->arp.anyActive = params->osc[0].toArp = true;
  EXPECT_EQ(levelOut(), 0);
  params->arp.samplerToArp = true;
  EXPECT_FLOAT_EQ(levelOut(), 0.7f);
  params->arp.anyActive = false;
  EXPECT_TRUE(feed.Process(*params, false, Block(0, 0).Span()).leftArpeggiator);
}

TEST(MasterPanWidth, SettlesOnItsLaws) {
  const struct {
    MasterPanWidth::Controls controls;
    float left, right;
  } cases[] = {{{.pan = 0.00005f}, 1, 0.5f}, {{.pan = 1}, 0, 0.7071f},           {{.width = 0}, 0.75f, 0.75f},
               {{.width = 2}, 1.25f, 0.25f}, {{.widthFactor = 0}, 0.75f, 0.75f}, {{}, 1, 0.5f}};
  MasterPanWidth stage;
  stage.Prepare(kRate);
  for (auto c : cases) {
    Block block(0, 0);
    c.controls.frames = kMaxSubBlock;
    for (int i = 0; i < 60; ++i) {
      block = {1, 0.5f};
      stage.AddChunk(c.controls);
      stage.Process(block.Span());
    }
    EXPECT_NEAR(block.left.back(), c.left, 1e-4);
    EXPECT_NEAR(block.right.back(), c.right, 1e-4);
  }
}

TEST(MasterFinish, FadesInGlidesDuringSoundAndChecksTheWholeBlock) {
  MasterFinish finish;
  finish.Prepare(kRate, true);
  const auto run = [&](float level, float gain, int blocks) {
    Block block(0, 0);
    for (int i = 0; i < blocks; ++i) finish.Process(gain, (block = {level, level}).Span());
    return block.left.back();
  };
  EXPECT_NEAR(run(1, 1, 4), 0.549, 0.01);
  EXPECT_EQ(run(1, 1, 4), 1);
  EXPECT_NEAR(run(1, 0, 6), 0.368, 0.01) << "one time constant of 8 ms";
  run(0, 0, 187);
  EXPECT_TRUE(finish.IsTailActive());
  run(0, 0, 1);
  EXPECT_FALSE(finish.IsTailActive());
  EXPECT_EQ(run(1, 0.5f, 1), 0.5f) << "no glide after silence";

  Block broken(1, 1);
  broken.right.back() = std::nanf("");
  EXPECT_EQ(finish.Process(1, broken.Span()), MasterFinish::Result::Broken);
  EXPECT_EQ(broken.Span().Peak(), 0);
  EXPECT_TRUE(finish.IsTailActive()) << "the hold runs down as in silence";
}

// PlayScript takes a plain function, so the drawn script reads its seed from here.
struct Draw {
  std::uint32_t seed = 1;
  std::uint32_t levelEvery = 17;
};
Draw gDraw;

std::uint32_t Mix(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  return h ^ (h >> 12);
}

FxSet DrawnEffects(std::uint32_t pick) {
  const FxSet sets[] = {{},
                        Only(FxId::Compressor),
                        Only(FxId::Eq),
                        Only(FxId::Compressor) | Only(FxId::Eq),
                        Only(FxId::Distortion),
                        Only(FxId::Granular),
                        Only(FxId::Delay) | Only(FxId::Compressor),
                        Only(FxId::Distortion) | Only(FxId::Eq) | Only(FxId::Granular)};
  return sets[pick % std::size(sets)];
}

// Many changes at once, drawn from a seed: sends, settings that change latencies, levels, silence as -0, a broken or
// denormal source, the sampler's latency, sub-block sizes, the order, a reset, the sample rate, shortcuts off and on.
void DrawnScript(int block, Scene& scene) {
  if (block == 0) {
    scene.params.compressor = {.mix = 1, .ratio = 1, .autoMakeup = false, .lookaheadMs = 5};
    scene.params.eq.phase = EqPhase::Linear;
    scene.params.eq.bands[0] = {.on = true, .type = EqBandType::HighPass, .frequencyHz = 2000};
    scene.params.granular = {.mix = 0.5f, .density = 40, .position = 0.018f, .jitter = 0};
    scene.params.delay = {.mix = 0.3f, .timeMs = 20, .timeRightMs = 20};
  }
  const std::uint32_t h = Mix(gDraw.seed, static_cast<std::uint32_t>(block));
  const int row = static_cast<int>(h >> 8) % kSourceBusRows;
  const bool either = (h >> 9) & 1;
  if (h % 23 == 0) {
    const FxSet effects = DrawnEffects(h >> 12);
    if (row < 3) scene.sends.osc[row] = effects;
    if (row == 3) scene.sends.mini = effects;
    if (row == kSampler) scene.sends.sampler = effects;
  }
  for (float& level : scene.level)
    if (std::isnan(level)) level = 0;
  if (h % gDraw.levelEvery == 1) scene.level[row] = scene.level[row] == 0 && (h >> 16) % 3 == 0 ? 0.2f : 0;
  if (h % 61 == 11) scene.level[row] = either ? 1e-41f : std::nanf("");
  if (h % 41 == 2) scene.params.distortion.oversampling = either ? DistOversampling::X1 : DistOversampling::X2;
  if (h % 43 == 3) scene.params.eq.phase = either ? EqPhase::Linear : EqPhase::Minimum;
  if (h % 47 == 4) scene.params.compressor.lookaheadMs = either ? 5.0f : 0.0f;
  if (h % 53 == 5) scene.silence = either ? -0.0f : 0.0f;
  if (h % 73 == 10) scene.samplerLatency = static_cast<int>(h >> 10) % 3 * 40;
  if (gDraw.seed % 3 == 0) scene.frames = 1 + static_cast<int>(h >> 20) % kMaxSubBlock;
  if (h % 101 == 8) scene.order = static_cast<int>(h >> 10) % 4;
  if (h % 211 == 6) scene.reset = true;
  if (h % 307 == 7) scene.rate = either ? 44100 : 48000;
  if (h % 89 == 9) scene.noShortcuts = !scene.noShortcuts;
}

// The same holds for scripts that change many things at once, wherever the changes fall.
TEST(BusMixer, SilentBusesThatRestSoundAsOnesThatRanThroughDrawnScripts) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    gDraw = {.seed = seed, .levelEvery = seed % 2 ? 17u : 131u};
    const std::vector<std::uint32_t> resting = PlayScript(DrawnScript, 3000, true),
                                     running = PlayScript(DrawnScript, 3000, false);
    const auto differs = std::ranges::mismatch(resting, running).in1;
    EXPECT_EQ(differs, resting.end()) << "seed " << seed << ", from word " << (differs - resting.begin());
  }
}

}  // namespace
}  // namespace kvnode
