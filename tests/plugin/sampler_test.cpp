// The sampler as a host meets it, with samples that stream from real files.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "files/audio/stream_sample.h"
#include "files/audio/wav_writer.h"
#include "files/instruments/instrument_file.h"
#include "plugin_rig.h"
#include "support/stream_wait.h"
#include "support/temp_folder.h"

namespace test {
namespace {

using kvnode::Zone;

struct SamplerPlugin : PluginRig {
  explicit SamplerPlugin(HostOptions options = {}) : PluginRig(options) {
    Set({{kSamplerOn, 1}, {kOsc1Level, 0}, {kSampLevel, 1}, {kSampFine, 0}});
  }
  explicit SamplerPlugin(Zone zone, HostOptions options = {}) : SamplerPlugin(options) {
    zone.sampleRate = kRate;
    // An envelope of its own, which holds.
    zone.attackMs = 1;
    Plug().Engine().Inputs().sampler.AddZone(std::move(zone));
  }

  /// At some 20 times real time. After each piece it waits for the streaming thread, which a busy machine may hold up,
  /// unless the disk is to fail.
  Signal RenderLive(double seconds, bool diskServes = true) {
    Signal sound;
    kvnode::SamplerContent& content = Plug().Engine().Inputs().sampler;
    while (sound.size() < seconds * kRate) {
      // Zones that change under the piece, as a load puts them in memory, let the voices move on in the next.
      const int zones = content.ZoneEditGeneration();
      const Signal piece = Render(4096).left;
      sound.insert(sound.end(), piece.begin(), piece.end());
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
      if (diskServes) {
        EXPECT_TRUE(AwaitStreaming([&] { return content.ZoneEditGeneration() != zones; })) << "the disk keeps failing";
      }
    }
    return sound;
  }
};

Zone MemoryZone(Signal left, Signal right = {}) {
  Zone zone;
  zone.sample = std::make_shared<const kvnode::SampleBlock>(std::move(left), std::move(right));
  return zone;
}

Zone StreamedZone(const std::string& path, const Signal& left, const Signal& right = {}) {
  EXPECT_TRUE(WriteWavFile(path, {left, right, kRate, {}}, WavDepth::Float32));
  const auto stream = kvnode::StreamSample::Open(path);
  Zone zone;
  if (stream) zone.streamSample = *stream;
  return zone;
}

TEST(SamplerInPlugin, AnInstrumentFileSoundsTheSameWithItsLongSamplesLeftOnDisk) {
  const TempFolder folder;
  ASSERT_TRUE(WriteWavFile(folder / "long.wav", {WhiteNoise(100000, 0.2), {}, kRate, {}}, WavDepth::Int24));
  ASSERT_TRUE(WriteWavFile(folder / "short.wav", {WhiteNoise(1000, 0.2), {}, kRate, {}}, WavDepth::Int24));
  const std::string path = folder.Write("kit.sfz", "<region> sample=long.wav key=60 <region> sample=short.wav key=61");
  std::vector<StereoAudio> takes;
  for (const bool streams : {false, true}) {
    SampleCache cache;
    const auto loaded = LoadInstrumentFile(path, cache, {.streamFromDisk = streams});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->instrument.zones[0].IsStreamed(), streams);
    EXPECT_FALSE(loaded->instrument.zones[1].IsStreamed());
    takes.push_back(SamplerPlugin(loaded->instrument.zones[0], {.offline = true}).Play(60, 1.5));
  }
  EXPECT_GT(Rms(Between(takes[0].left, 1, 1.5)), 0.001);
  EXPECT_LT(LargestDifference(takes[0].left, takes[1].left), 1e-6);
}

TEST(SamplerInPlugin, SfzInstrumentsSoundAtTheirOwnControllerValues) {
  const TempFolder folder;
  ASSERT_TRUE(WriteWavFile(folder / "tone.wav", {Sine(1000, 2 * kRate, 0.2), {}, kRate, {}}, WavDepth::Float32));
  const std::string path = folder.Write("a.sfz", R"(<control> set_cc10=64 set_cc103=127
      <region> sample=tone.wav key=60 pan=-100 pan_oncc10=200
      <region> sample=tone.wav key=62 ampeg_attack=0.01 ampeg_decay=0.05 ampeg_sustain=0 ampeg_sustain_oncc103=100)");
  SampleCache cache;
  Result<LoadedInstrument> loaded = LoadInstrumentFile(path, cache);
  ASSERT_TRUE(loaded);
  PluginRig rig;
  rig.Set({{kSamplerOn, 1}, {kOsc1Level, 0}, {kSampLevel, 1}, {kSampFine, 0}});
  rig.Plug().Engine().Inputs().sampler.InstallInstrument(std::move(loaded->instrument));

  const StereoAudio panned = rig.Play(60, 0.5);
  EXPECT_NEAR(Db(Rms(Between(panned.left, 0.2, 0.5)) / Rms(Between(panned.right, 0.2, 0.5))), 0, 0.5);
  rig.RingOut();
  const Signal held = rig.Play(62, 1).left;
  EXPECT_NEAR(Db(Rms(Between(held, 0.7, 1)) / Rms(Between(held, 0.1, 0.2))), 0, 0.5);
}

TEST(SamplerInPlugin, AnswersMidiAndComesToRest) {
  SamplerPlugin rig(MemoryZone(Sine(1000, 200000, 0.2)));
  rig.RenderSeconds(0.5);
  rig.NoteOn(72, 127, 100);
  const Signal plain = rig.RenderSeconds(0.3).left;
  EXPECT_NEAR(FirstSound(plain), 100, rig.Latency() + 1);
  EXPECT_NEAR(StrongestHz(plain), 2000, 1);

  rig.Controller(64, 127);
  rig.NoteOff(72);
  rig.Controller(11, 64);
  EXPECT_NEAR(Db(Amplitude(rig.RenderSeconds(0.3).left, 2000) / Amplitude(plain, 2000)), -5.95, 0.1);
  rig.Controller(64, 0);
  rig.RenderSeconds(1.5);
  EXPECT_EQ(Peak(rig.RenderSeconds(0.1).left), 0);
  EXPECT_TRUE(rig.Plug().Engine().IsAtRest());

  rig.NoteOn(60);
  rig.RenderSeconds(0.1);
  rig.Set(kSamplerOn, 0);
  EXPECT_LT(Peak(Between(rig.RenderSeconds(0.3).left, 0.2, 0.3)), 1e-3);
}

TEST(SamplerInPlugin, AMemberChannelBendsByTheRangeItWasSent) {
  SamplerPlugin rig(MemoryZone(Sine(1000, 200000, 0.2)));
  rig.Set(kMpe, 1);
  rig.NoteOn(72, 127, 0, 1);
  rig.Bend(1024, 0, 1);
  EXPECT_NEAR(StrongestHz(rig.RenderSeconds(0.3).left), 2000 * std::exp2(0.5), 2) << "an eighth of 48 semitones";
  rig.SendRpn(0, 0, 1);
  EXPECT_NEAR(StrongestHz(rig.RenderSeconds(0.3).left), 2000, 1) << "a range set to none bends nothing";
}

// The sampler's share of a note runs after the synthesizer's, but before any later event that it could hear: here a
// controller that chooses the zone, which the engine is given again right after the note, at the same place.
TEST(SamplerInPlugin, ANoteTakesTheControllersThatCameBeforeIt) {
  const auto zoneAt = [](double hz, std::int16_t low, std::int16_t high) {
    Zone zone = MemoryZone(Sine(hz, 20000, 0.2));
    zone.controllerConditions.Add({20, low, high});
    return zone;
  };
  SamplerPlugin rig(zoneAt(1000, 0, 63));
  Zone high = zoneAt(3000, 64, 127);
  high.sampleRate = kRate;
  high.attackMs = 1;
  rig.Plug().Engine().Inputs().sampler.AddZone(std::move(high));
  rig.RenderSeconds(0.1);
  kvnode::Engine& engine = rig.Plug().Engine();
  engine.PostSamplerController(20, 127, 0);
  engine.PostNoteOn(60, 1, 0, 0, kvnode::NoteOrigin::Played);
  engine.PostSamplerController(20, 0, 0);
  engine.PostNoteOn(72, 1, 0, 0, kvnode::NoteOrigin::Played);
  const Signal sound = rig.RenderSeconds(0.2).left;
  // Key 60 plays the upper zone at its root, key 72 the lower one an octave up.
  EXPECT_NEAR(Db(Amplitude(sound, 3000) / Amplitude(sound, 2000)), 0, 1);
  EXPECT_LT(Db(Amplitude(sound, 1000) / Amplitude(sound, 2000)), -40);
}

TEST(SamplerInPlugin, ItsRoomAddsToTheLatencyEvenWhenLoadedAtRest) {
  SamplerPlugin rig(MemoryZone(Sine(1000, 4800)));
  rig.Set({{kIr, 1}, {kIrMix, 0.5}});
  rig.RingOut();
  const int before = rig.Latency();
  rig.Plug().Engine().Inputs().samplerImpulse.Load(
      std::make_shared<ImpulseResponse>(ImpulseResponse{Impulse(99), {}, kRate}));
  rig.RenderSeconds(0.1);
  rig.Idle(35);
  EXPECT_EQ(rig.Latency(), before + 512);
}

TEST(SamplerInPlugin, AnOfflineRenderIsTheSameFromDisk) {
  const TempFolder folder;
  const Signal left = WhiteNoise(250000, 0.2, 1), right = WhiteNoise(250000, 0.2, 2);
  const auto render = [](Zone zone) {
    SamplerPlugin rig(std::move(zone), {.offline = true});
    rig.Set({{kSampPlayMode, 1}, {kSampStart, 0.2}, {kLoopStart, 0.3}, {kLoopEnd, 0.9}});
    for (const int key : {55, 71, 90}) rig.NoteOn(key);
    return rig.RenderSeconds(3).right;
  };
  const Signal expected = render(MemoryZone(left, right));
  EXPECT_GT(Rms(Between(expected, 2.5, 3)), 0.01);
  EXPECT_LT(LargestDifference(render(StreamedZone(folder / "noise.wav", left, right)), expected), 1e-6);
}

TEST(SamplerInPlugin, AFileThatVanishesOrShrinksFadesOut) {
  for (const bool vanishes : {true, false}) {
    const TempFolder folder;
    const std::string path = folder / "tone.wav";
    SamplerPlugin rig(StreamedZone(path, Sine(100, 400000, 0.2)));
    if (vanishes) std::filesystem::remove(platform::ToPath(path));
    rig.NoteOn(60);
    Signal sound = rig.RenderLive(0.1, !vanishes);
    if (!vanishes) std::filesystem::resize_file(platform::ToPath(path), 800000);
    const Signal rest = rig.RenderLive(5, false);
    sound.insert(sound.end(), rest.begin(), rest.end());

    const double level = Peak(Between(sound, 0.2, 0.3));
    EXPECT_GT(level, 0.01);
    EXPECT_LT(Peak(Between(sound, 4.8, 5)), 1e-4);
    EXPECT_LT(LargestStep(Between(sound, 0.1, 5)), 0.05 * level);
  }
}

TEST(SamplerInPlugin, AHeldNotePlaysOnAtItsPitchAcrossARateChange) {
  const TempFolder folder;
  const Signal tone = Sine(1000, static_cast<int>(10 * kRate), 0.2);
  const struct {
    double rate;
    bool streamed;
  } cases[] = {{96000, false}, {44100, false}, {96000, true}};
  for (const auto& c : cases) {
    const double rate = c.rate;
    SCOPED_TRACE(c.streamed ? "from disk" : "from memory");
    // Offline, so that the disk keeps up with a render faster than real time.
    SamplerPlugin rig(c.streamed ? StreamedZone(folder / "tone.wav", tone) : MemoryZone(tone), {.offline = c.streamed});
    rig.NoteOn(72);
    const double before = Rms(Between(rig.RenderSeconds(0.3).left, 0.1, 0.3));
    rig.Restart({.sampleRate = rate, .offline = c.streamed});
    const Signal after = rig.RenderSeconds(0.5).left;
    EXPECT_NEAR(Rms(Between(after, 0.05, 0.5, rate)) / before, 1, 0.02) << rate;
    EXPECT_NEAR(PitchHz(Between(after, 0.05, 0.5, rate), rate), 2000, 1) << rate;

    // Its key is still down, and lets go of it.
    rig.NoteOff(72);
    const Signal released = rig.RenderSeconds(2).left;
    EXPECT_LT(Rms(Between(released, 0.1, 0.2, rate)), 0.9 * before);
    EXPECT_EQ(Peak(Between(released, 1.8, 2, rate)), 0) << rate;
  }
}

// The note that pitch tracking plays is let go at a reset, also where the sampler's voices play on.
TEST(SamplerInPlugin, ASungNoteEndsAtAResetAtAnyRate) {
  for (const double rate : {kRate, 96000.0}) {
    SamplerPlugin rig(MemoryZone(Sine(1000, static_cast<int>(20 * kRate), 0.2)), {.input = true});
    rig.Set({{kAudioInMode, 3}, {kAudioIn, 1}});
    rig.Render(64);
    const Signal sung = Sine(220, 48000, 0.3);
    EXPECT_GT(Rms(Between(rig.Render(sung.size(), sung, sung).left, 0.5, 1)), 0.05);
    rig.Restart({.sampleRate = rate, .input = true});
    const Signal silence(static_cast<int>(3 * rate));
    EXPECT_EQ(Peak(Between(rig.Render(silence.size(), silence, silence).left, 2.5, 3, rate)), 0) << rate;
  }
}

void AwaitLoads(PluginRig& rig) {
  while (rig.Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
}

/// The lowest level of a tenth of a second within the stretch, relative to the level at its start.
double LowestLevel(SignalView sound, double from, double to) {
  double lowest = 1e9;
  for (double at = from; at + 0.1 <= to; at += 0.1) lowest = std::min(lowest, Rms(Between(sound, at, at + 0.1)));
  return lowest / Rms(Between(sound, from, from + 0.1));
}

TEST(SamplerInPlugin, ANoteAfterTheStreamingSwitchPlaysWhole) {
  const TempFolder folder;
  constexpr double kSampleSeconds = 4;
  ASSERT_TRUE(WriteWavFile(folder / "long.wav",
                           {Sine(220, static_cast<int>(kSampleSeconds * kRate), 0.2), {}, kRate, {}},
                           WavDepth::Float32));
  const std::string path = folder.Write("long.sfz", "<region> sample=long.wav pitch_keycenter=60");
  for (const bool offline : {true, false}) {
    SCOPED_TRACE(offline ? "offline" : "live");
    SamplerPlugin rig({.offline = offline});
    rig.Set(kSampDiskStream, 1);
    rig.Flush();
    rig.Plug().Sound().Sampler().LoadInstrument(path);
    AwaitLoads(rig);
    kvnode::SamplerContent& content = rig.Plug().Engine().Inputs().sampler;
    ASSERT_TRUE(content.Snapshot()->zones.at(0).IsStreamed());
    rig.Idle(1);

    // Off: the note begins on the disk, and goes on from memory.
    rig.Set(kSampDiskStream, 0);
    rig.NoteOn(60);
    Signal sound;
    if (offline) {
      sound = rig.RenderSeconds(kSampleSeconds + 0.5).left;
    } else {
      sound = rig.RenderLive(0.3);
      rig.Idle(1);
      const Signal rest = rig.RenderLive(kSampleSeconds + 0.2);
      sound.insert(sound.end(), rest.begin(), rest.end());
    }
    EXPECT_FALSE(content.Snapshot()->zones.at(0).IsStreamed());
    EXPECT_GT(LowestLevel(sound, 0.1, kSampleSeconds - 0.05), 0.9);
    EXPECT_LT(Peak(Between(sound, kSampleSeconds + 0.1, kSampleSeconds + 0.2)), 1e-4) << "it ends with its sample";
    rig.NoteOff(60);
    rig.RingOut();
    if (offline) continue;

    // On: the voice that plays from memory keeps it until it ends.
    rig.NoteOn(60);
    sound = rig.RenderLive(0.3);
    rig.Set(kSampDiskStream, 1);
    rig.Flush();
    for (int tick = 0; tick < 5; ++tick) {
      rig.Idle(1);
      AwaitLoads(rig);
      const Signal piece = rig.RenderLive(0.5);
      sound.insert(sound.end(), piece.begin(), piece.end());
    }
    EXPECT_GT(LowestLevel(sound, 0.1, 2.7), 0.9);
    EXPECT_FALSE(content.Snapshot()->zones.at(0).IsStreamed());
    rig.NoteOff(60);
    rig.RingOut();
    rig.Idle(1);
    AwaitLoads(rig);
    EXPECT_TRUE(content.Snapshot()->zones.at(0).IsStreamed());
  }
}

// Lent no oscillator's stack, a note plays the layer's own, as the sound has it drawn: each copy detuned by up to 50
// cents, panned, and weighted, the whole at the power of one copy.
TEST(SamplerInPlugin, WithNoStackLentANotePlaysTheLayersOwn) {
  constexpr double kHz = 1000, kLevel = 0.2;
  SamplerPlugin alone(MemoryZone(Sine(kHz, 2 * kRate, kLevel)));
  const double centred = Rms(Between(alone.Play(60, 1).left, 0.2, 1));

  SamplerPlugin drawn(MemoryZone(Sine(kHz, 2 * kRate, kLevel)));
  drawn.Plug().Sound().Matrix().EditDrawn([](DrawnSources& sources) {
    sources.samplerUnison = {};
    sources.samplerUnison[0] = {.pitch = -1, .pan = -1, .gain = 1};
    sources.samplerUnison[1] = {.pitch = 0.5f, .pan = 1, .gain = 0.5f};
  });
  const StereoAudio sound = drawn.Play(60, 1);
  const SignalView left = Between(sound.left, 0.2, 1), right = Between(sound.right, 0.2, 1);
  EXPECT_NEAR(Cents(StrongestHz(left), kHz), -50, 1);
  // Copies after the first drift a little in pitch.
  EXPECT_NEAR(Cents(StrongestHz(right), kHz), 25, 4);
  // A copy panned hard to one side sounds there alone, at the centre's level times the square root of 2.
  const double balance = 1 / std::sqrt(1 + 0.5 * 0.5);
  EXPECT_NEAR(Rms(left) / centred, std::sqrt(2) * balance, 0.05);
  EXPECT_NEAR(Rms(right) / centred, std::sqrt(2) * balance * 0.5, 0.05);
  EXPECT_LT(Amplitude(left, StrongestHz(right)), 0.01 * Rms(left));
}

TEST(StreamSample, KeepsOnlyItsEndsAndReopensItsFile) {
  const TempFolder folder;
  const Signal left = WhiteNoise(100000, 0.5, 1), right = WhiteNoise(100000, 0.5, 2);
  const auto stream = StreamedZone(folder / "a.wav", left, right).streamSample;
  ASSERT_TRUE(stream);
  // 200 of these must fit into 100 MB.
  EXPECT_EQ(stream->Head()->FrameCount() + stream->Tail()->FrameCount(), 32768);
  EXPECT_EQ(stream->Head()->LevelCount() + stream->Tail()->LevelCount(), 2);

  Signal frames(100);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(stream->ReadFrames(99990, 100, frames.data(), nullptr), 10);
    EXPECT_EQ(frames[9], left.back());
    for (int i = 0; i < 3; ++i) stream->TrimCache();
  }
  EXPECT_FALSE(kvnode::StreamSample::Open(folder.Write("b.wav", "RIFF")));
  EXPECT_FALSE(kvnode::StreamSample::Open(folder / "c.wav"));
}

}  // namespace
}  // namespace test
