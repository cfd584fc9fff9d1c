#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>

#include "model/params/param_info.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "support/host/test_host.h"

// The built module under a host that does everything at once, for as long as OSTRALUNE_SOAK_SECONDS says (a minute
// unless it is set). It renders at random rates, block sizes and modes, with the helper threads on and off.
namespace {

using namespace test;
using Clock = std::chrono::steady_clock;

constexpr double kLowestRate = 1234.5678, kHighestRate = 1.2e6;
constexpr int kLongestBlock = 8192, kMostKeys = 64;
constexpr int kMostHelpers = 3;
constexpr double kDefaultSeconds = 60, kHostSecondsEach = 4;
/// Far above any sound's level, and far below what a runaway filter or feedback path reaches.
constexpr double kLoudestPeak = 4;

double SoakSeconds() {
  const std::optional<std::string> set = platform::EnvironmentValue("OSTRALUNE_SOAK_SECONDS");
  return set ? std::atof(set->c_str()) : kDefaultSeconds;
}

/// Counts what no sound may hold: a value that is not finite, or one so small that the processor slows down on it.
struct Faults {
  long frames = 0, nonFinite = 0, subnormal = 0;
  double peak = 0;

  void Check(const StereoAudio& audio) {
    for (const Signal* channel : {&audio.left, &audio.right}) {
      for (const float sample : *channel) {
        if (!std::isfinite(sample)) ++nonFinite;
        if (sample != 0 && std::fabs(sample) < std::numeric_limits<float>::min()) ++subnormal;
        if (std::isfinite(sample)) peak = std::max(peak, static_cast<double>(std::fabs(sample)));
      }
    }
    frames += static_cast<long>(audio.left.size());
  }
};

class HostileHost {
 public:
  explicit HostileHost(unsigned seed) : random_(seed) {}

  int Below(int limit) { return static_cast<int>(random_() % limit); }

  HostOptions RandomSetup() {
    std::uniform_real_distribution<double> octaves(0, std::log2(kHighestRate / kLowestRate));
    return {.sampleRate = kLowestRate * std::exp2(octaves(random_)),
            .blockFrames = Below(4) ? 1 + Below(512) : 1 + Below(kLongestBlock),
            .input = Below(2) == 0,
            .doubles = Below(2) == 0,
            .offline = Below(2) == 0};
  }

  /// Half of the values are the least or the greatest.
  void MoveParams(TestHost& host, int count) {
    for (int i = 0; i < count; ++i) {
      const auto id = static_cast<ParamId>(Below(kNumParams));
      const double position = Below(2) ? Below(2) : Below(1001) / 1000.0;
      host.Set(id, GetParamInfo(id).FromNormalized(position));
    }
  }

  /// Presses keys until as many as 64 are held, and lets go of some; now and then a controller or a bend.
  void Play(TestHost& host, int frames) {
    for (int events = Below(8); events > 0; --events) {
      const int offset = Below(std::max(frames, 1)), channel = Below(4) ? 0 : Below(16);
      const int key = Below(128);
      switch (Below(8)) {
        case 0: host.Controller(Below(128), Below(128), offset, channel); break;
        case 1: host.Bend(Below(16384) - 8192, offset, channel); break;
        case 2:
        case 3:
          if (held_.empty()) break;
          host.NoteOff(*held_.begin(), offset);
          held_.erase(held_.begin());
          break;
        default:
          if (std::ssize(held_) >= kMostKeys) break;
          host.NoteOn(key, 1 + Below(127), offset);
          held_.insert(key);
      }
    }
  }

  /// Its own state with bytes flipped, cut off or added; the instance refuses it or takes what it can.
  void RestoreDamaged(TestHost& host) {
    Bytes state = host.Save();
    if (state.empty()) return;
    switch (Below(3)) {
      case 0:
        for (int flips = 1 + Below(16); flips > 0; --flips)
          state[Below(static_cast<int>(state.size()))] ^= 1 + Below(255);
        break;
      case 1: state.resize(Below(static_cast<int>(state.size()))); break;
      default:
        for (int added = 1 + Below(64); added > 0; --added)
          state.insert(state.begin() + Below(static_cast<int>(state.size()) + 1),
                       static_cast<std::uint8_t>(Below(256)));
    }
    static_cast<void>(host.Restore(state));
    held_.clear();
  }

  void Render(TestHost& host, Faults& faults) {
    const int frames = Below(3) ? Below(kLongestBlock / 8 + 1) : Below(kLongestBlock + 1);
    if (Below(4) == 0) MoveParams(host, 100 + Below(300));
    Play(host, frames);
    if (Below(64) == 0) RestoreDamaged(host);
    const StereoAudio audio = host.Render(frames, WhiteNoise(frames, 1, Below(1000) + 1));
    faults.Check(audio);
    if (Below(8) == 0) host.Idle();
  }

 private:
  std::mt19937 random_;
  std::set<int> held_;
};

TEST(HostileSoak, EverythingAtOnceForAMinuteStaysFiniteFreeOfSubnormalsAndBounded) {
  const auto end = Clock::now() + std::chrono::duration<double>(SoakSeconds());
  const std::string preferences = platform::EnvironmentValue("KVX_LIBRARY_DIR").value() + "/preferences.cfg";
  HostileHost hostile(35);
  Faults faults;
  int hosts = 0, setups = 0;
  while (Clock::now() < end) {
    // The helper threads start with the module, as the preferences say.
    ASSERT_TRUE(platform::WriteFileSafely(
        preferences, AsBytes("multicoreWorkers=" + std::to_string(hostile.Below(kMostHelpers + 1)) + "\n")));
    TestHost host(hostile.RandomSetup());
    ++hosts;
    const auto hostEnd = std::min(end, Clock::now() + std::chrono::duration<double>(kHostSecondsEach));
    while (Clock::now() < hostEnd) {
      if (hostile.Below(16) == 0) {
        host.Restart(hostile.RandomSetup());
        ++setups;
      }
      hostile.Render(host, faults);
      ASSERT_EQ(faults.nonFinite, 0) << "after " << faults.frames << " frames";
      ASSERT_EQ(faults.subnormal, 0) << "after " << faults.frames << " frames";
      ASSERT_LE(faults.peak, kLoudestPeak) << "after " << faults.frames << " frames";
    }
  }
  std::printf("%ld frames through %d instances and %d more set-ups; peak %.3f\n", faults.frames, hosts, setups,
              faults.peak);
  EXPECT_GT(faults.frames, 0);
}

}  // namespace
