#include "files/instruments/sample_loads.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "files/audio/wav_writer.h"
#include "files/instruments/instrument_file.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace {

constexpr int kSamples = 40;

// Loaded all at once, each region still plays its own file, and the regions keep the order the file gives them.
TEST(SampleLoads, AnInstrumentLoadedAtOnceGivesEachRegionItsOwnSample) {
  const test::TempFolder folder;
  std::string sfz = "<control> default_path=samples/\n";
  for (int key = 0; key < kSamples; ++key) {
    const float level = static_cast<float>(key + 1) / 64;
    folder.Write("samples/" + std::to_string(key) + ".wav",
                 AsText(*EncodeWav({test::Signal(100, level), {}, 48000, {}}, WavDepth::Float32)));
    sfz += "<region> sample=" + std::to_string(key) + ".wav key=" + std::to_string(key + 20) + "\n";
  }
  sfz += "<region> sample=missing.wav key=100\n";
  SampleCache cache;
  const Result<LoadedInstrument> loaded = LoadInstrumentFile(folder.Write("many.sfz", sfz), cache);
  ASSERT_TRUE(loaded) << loaded.GetError().message;
  ASSERT_EQ(std::ssize(loaded->instrument.zones), kSamples);
  for (int key = 0; key < kSamples; ++key) {
    const kvnode::Zone& zone = loaded->instrument.zones[key];
    EXPECT_EQ(zone.lowKey, key + 20);
    ASSERT_TRUE(zone.sample);
    EXPECT_EQ(zone.sample->Left()[50], static_cast<float>(key + 1) / 64) << key;
  }
  ASSERT_EQ(loaded->missingZones.size(), 1u);
  EXPECT_EQ(loaded->missingZones[0].lowKey, 100);
}

std::vector<std::string> Paths() {
  std::vector<std::string> paths;
  for (int i = 0; i < kSamples; ++i) paths.push_back("sample " + std::to_string(i));
  return paths;
}

TEST(SampleLoads, AGivenUpLoadStartsNoFurtherSamples) {
  // The loads hold on until the load is given up, once some have started.
  std::atomic<int> started = 0;
  std::atomic<bool> givenUp = false;
  const auto load = [&](const std::string&) -> Result<LoadedSample> {
    ++started;
    for (int wait = 0; wait < 1000 && !givenUp; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return LoadedSample{};
  };
  const auto cancelled = [&] { return givenUp = givenUp || started > 0; };
  int told = 0;
  const auto loaded = LoadSamplesAtOnce(Paths(), load, cancelled, [&](int, int) { ++told; });
  EXPECT_GT(started, 0);
  EXPECT_LT(started, kSamples);
  EXPECT_EQ(std::ssize(loaded), started.load());
  EXPECT_EQ(told, started + 1);  // from 0
}

// An allocation that fails in a loading thread reaches the caller, as it would from a load on its own thread.
TEST(SampleLoads, WhatALoadThrowsReachesTheCaller) {
  const auto load = [](const std::string& path) -> Result<LoadedSample> {
    if (path == "sample 7") throw std::bad_alloc();
    return LoadedSample{};
  };
  EXPECT_THROW(LoadSamplesAtOnce(Paths(), load, [] { return false; }, {}), std::bad_alloc);
}

#ifndef _WIN32
// A process held to one core keeps that core for its audio thread: the loads then take a single thread, not one for
// each core of the machine, whose shares together would match the audio thread's however low their priority.
TEST(SampleLoads, HeldToOneCoreTheLoadsTakeOneThread) {
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  for (int core = 0; core < CPU_SETSIZE; ++core)
    if (CPU_ISSET(core, &all)) {
      CPU_SET(core, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  std::atomic<int> running = 0, most = 0;
  const auto load = [&](const std::string&) -> Result<LoadedSample> {
    const int now = ++running;
    for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // long enough for any other thread to start one
    --running;
    return LoadedSample{};
  };
  const auto loaded = LoadSamplesAtOnce(Paths(), load, [] { return false; }, {});
  sched_setaffinity(0, sizeof all, &all);
  EXPECT_EQ(std::ssize(loaded), kSamples);
  EXPECT_EQ(most.load(), 1);
}
#endif

}  // namespace
