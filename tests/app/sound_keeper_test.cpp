#include "app/sound_keeper.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace app {
namespace {

using namespace std::chrono_literals;

std::string Kept(const std::string& path) {
  const Result<Bytes> file = platform::ReadFile(path);
  return file ? std::string(AsText(*file)) : "(none)";
}

// The sound is taken once a run of changes is 3 s old, never while it rests, and the last one reaches the file in a
// folder that did not exist yet.
TEST(SoundKeeper, TakesARunOfChangesOnceAfterItsDelayAndNothingWhileTheSoundRests) {
  const test::TempFolder folder;
  const std::string path = folder / "Ostralune/last-sound.state";
  std::string sound = "restored";
  int captures = 0;
  const auto start = SoundKeeper::Clock::now();
  {
    SoundKeeper keeper(path, [&] {
      ++captures;
      return std::optional(Bytes(sound.begin(), sound.end()));
    });
    keeper.Settle(7);
    for (int tick = 0; tick < 1000; ++tick) keeper.Follow(7, start + tick * 20ms);
    EXPECT_EQ(captures, 1) << "only the settled sound";
    EXPECT_EQ(Kept(path), "(none)");

    sound = "turned";
    keeper.Follow(8, start + 30s);
    keeper.Follow(9, start + 31s);
    keeper.Follow(9, start + 32'900ms);
    EXPECT_EQ(captures, 1) << "before the delay";
    keeper.Follow(9, start + 33s);
    EXPECT_EQ(captures, 2);
    for (int tick = 0; tick < 1000; ++tick) keeper.Follow(9, start + 34s + tick * 20ms);
    EXPECT_EQ(captures, 2);
  }
  EXPECT_EQ(Kept(path), "turned");
}

// What ends the run is written whether it changed or not, after any write that was under way.
TEST(SoundKeeper, TheEndOfTheRunWritesTheSoundAsItIs) {
  const test::TempFolder folder;
  const std::string path = folder / "last-sound.state";
  std::string sound = "first";
  SoundKeeper keeper(path, [&] { return std::optional(Bytes(sound.begin(), sound.end())); });
  keeper.Settle(1);
  keeper.Follow(2, SoundKeeper::Clock::now() - 10s);
  sound = "second";
  keeper.Follow(2);
  sound = "last";
  keeper.WriteNow();
  EXPECT_EQ(Kept(path), "last");
}

}  // namespace
}  // namespace app
