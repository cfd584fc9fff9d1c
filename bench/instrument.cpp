#include "instrument.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/audio/wav_writer.h"
#include "model/params/param_ids.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "process_readings.h"
#include "support/host/test_host.h"

namespace {

constexpr int kBlockFrames = 256, kRuns = 10, kLowestKey = 36;
constexpr int kChords[] = {32, 64};
constexpr double kHeldSeconds = 1, kReleasedSeconds = 0.5;
/// Chords beside a load are short, so that many of them fall within it.
constexpr double kBesideSeconds = 0.05;

struct Fingerprint {
  std::uint64_t hash = 14695981039346656037u;

  void Add(const test::StereoAudio& audio) {
    for (const test::Signal* channel : {&audio.left, &audio.right})
      for (const float sample : *channel) hash = (hash ^ std::bit_cast<std::uint32_t>(sample)) * 1099511628211u;
  }
};

/// The block that starts a chord, on its own so that a profiler can count it alone.
[[gnu::noipa]] test::StereoAudio RenderChordStartBlock(test::TestHost& host) { return host.Render(kBlockFrames); }

/// An instance with the sampler on, its oscillators off and streaming off, into which the instrument is loaded.
class Player {
 public:
  Player() : host_(MakePlug, {.blockFrames = kBlockFrames, .offline = true}) {
    host_.Set({{kSamplerOn, 1}, {kOsc1On, 0}, {kOsc2On, 0}, {kOsc3On, 0}, {kSampDiskStream, 0}});
    host_.Flush();
  }

  /// Seconds by the wall clock and of processor time in all threads.
  std::pair<double, double> Load(const std::string& path) {
    const double wall = Now(CLOCK_MONOTONIC), cpu = Now(CLOCK_PROCESS_CPUTIME_ID);
    host_.Instance<Ostralune>().Sound().Sampler().LoadInstrument(path);
    host_.Render(1);  // offline, so it waits for the load
    return {Now(CLOCK_MONOTONIC) - wall, Now(CLOCK_PROCESS_CPUTIME_ID) - cpu};
  }

  void StartLoad(const std::string& path) { host_.Instance<Ostralune>().Sound().Sampler().LoadInstrument(path); }
  bool IsLoading() { return host_.Instance<Ostralune>().Audio().Conditions().pendingLoadJobs.InUse(); }

  /// The block that starts a chord, by the wall clock and in processor time, with the chord released after it.
  std::pair<double, double> TimeChordStart(int notes) {
    for (int key = 0; key < notes; ++key) host_.NoteOn(kLowestKey + key);
    const double wall = Now(CLOCK_MONOTONIC), cpu = Now(CLOCK_THREAD_CPUTIME_ID);
    RenderChordStartBlock(host_);
    const std::pair times = {Now(CLOCK_MONOTONIC) - wall, Now(CLOCK_THREAD_CPUTIME_ID) - cpu};
    host_.RenderSeconds(kBesideSeconds);
    for (int key = 0; key < notes; ++key) host_.NoteOff(kLowestKey + key);
    host_.RenderSeconds(kBesideSeconds);
    return times;
  }

  /// The processor time of the block that starts the chord, the first time and the median over the runs.
  std::pair<double, double> ChordStart(int notes, Fingerprint& print) {
    std::vector<double> seconds;
    for (int run = 0; run < kRuns; ++run) {
      for (int key = 0; key < notes; ++key) host_.NoteOn(kLowestKey + key);
      const double start = Now(CLOCK_THREAD_CPUTIME_ID);
      print.Add(RenderChordStartBlock(host_));
      seconds.push_back(Now(CLOCK_THREAD_CPUTIME_ID) - start);
      print.Add(host_.RenderSeconds(kHeldSeconds));
      for (int key = 0; key < notes; ++key) host_.NoteOff(kLowestKey + key);
      print.Add(host_.RenderSeconds(kReleasedSeconds));
    }
    return {seconds.front(), Median(seconds)};
  }

 private:
  test::TestHost host_;
};

void ReportChords(Player& player, const char* name) {
  Fingerprint print;
  for (const int notes : kChords) {
    const auto [first, median] = player.ChordStart(notes, print);
    std::printf(
        "%s, %d notes: first block %.0f us the first time, %.1f us a note; %.0f us, %.1f us a note in %d runs\n", name,
        notes, 1e6 * first, 1e6 * first / notes, 1e6 * median, 1e6 * median / notes, kRuns);
  }
  std::printf("%s: sound %016llx\n", name, static_cast<unsigned long long>(print.hash));
}

/// Chords of 32 notes on the instrument while another instance loads `other`, until it has: the audio thread waits for
/// no load, so the wall clock beyond its processor time is time that another thread kept it from its core.
void ReportChordsBesideALoad(Player& player, const std::string& other) {
  Player loading;
  loading.StartLoad(other);
  std::vector<double> walls, cpus;
  while (loading.IsLoading()) {
    const auto [wall, cpu] = player.TimeChordStart(kChords[0]);
    walls.push_back(wall);
    cpus.push_back(cpu);
  }
  if (walls.empty()) return (void)std::printf("beside a load: it ended before the first chord\n");
  std::printf(
      "beside a load, %d notes, %zu chords: first block %.0f us by the wall clock (worst %.0f) for %.0f us of "
      "processor time (worst %.0f)\n",
      kChords[0], walls.size(), 1e6 * Median(walls), 1e6 * *std::ranges::max_element(walls), 1e6 * Median(cpus),
      1e6 * *std::ranges::max_element(cpus));
}

}  // namespace

int ReportInstrument(const std::string& path, const std::string& folder, const std::string& other) {
  const double before = ResidentMegabytes();
  Player big;
  const auto [wall, cpu] = big.Load(path);
  std::printf("load: %.2f s, %.2f s of processor time, %.0f MB held\n", wall, cpu, ResidentMegabytes() - before);
  std::fflush(stdout);
  ReportChords(big, "instrument");
  if (!other.empty()) ReportChordsBesideALoad(big, other);

  // One long sample over the whole keyboard, for the cost of a note on a small instrument.
  constexpr int kFrames = 20 * static_cast<int>(test::kRate);
  const std::string sample = folder + "/one sample.wav";
  (void)WriteWavFile(sample, {test::Sine(220, kFrames, 0.05), test::Sine(330, kFrames, 0.05), test::kRate, {}},
                     WavDepth::Int24);
  Player small;
  small.Load(sample);
  ReportChords(small, "one sample");
  return 0;
}
