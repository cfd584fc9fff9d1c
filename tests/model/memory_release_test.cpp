/*
 * Checks that objects handed to the release queue, and the memory of big samples, are freed on a
 * separate thread. Both tests call Finish before they look, since it waits for the work handed
 * over so far; without it the results would depend on timing.
 */
#include "model/sampler/memory_release.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "model/sampler/sample_block.h"

namespace {

using kvnode::MemoryRelease;
using kvnode::SampleBlock;
using kvnode::SampleFrames;

/// Tells on which thread it was destroyed.
struct Witness {
  std::thread::id* destroyedOn;
  explicit Witness(std::thread::id* on) : destroyedOn(on) {}
  // The moved-from object lets go of the pointer, so only the last holder reports its thread and
  // temporaries stay silent.
  Witness(Witness&& other) noexcept : destroyedOn(std::exchange(other.destroyedOn, nullptr)) {}
  ~Witness() {
    if (destroyedOn) *destroyedOn = std::this_thread::get_id();
  }
};

TEST(MemoryRelease, DestroysWhatItIsGivenOnAThreadOfItsOwn) {
  std::thread::id destroyedOn;
  MemoryRelease::Later(Witness(&destroyedOn));
  MemoryRelease::Finish();
  // A default id stands for no thread, so this shows that the destructor ran at all.
  EXPECT_NE(destroyedOn, std::thread::id());
  EXPECT_NE(destroyedOn, std::this_thread::get_id());
}

// A big instrument's last reference often goes on the window's thread, which must not spend a second giving its
// gigabytes back to the system.
TEST(MemoryRelease, ABigSampleIsFreedOffTheThreadThatLetsItGo) {
  // Finishing first keeps releases that are still pending from an earlier case out of the count.
  const auto released = [] {
    MemoryRelease::Finish();
    return MemoryRelease::ReleasedCount();
  };
  struct Case {
    const char* name;
    std::int64_t frames;
    bool decodedInPlace;
    bool freedByTheThread;
  };
  for (const Case& c :
       {Case{"a big decoded sample", 1 << 20, true, true}, Case{"a big sample from channels", 1 << 20, false, true},
        Case{"a short sample", 256, true, false}}) {
    SCOPED_TRACE(c.name);
    const std::uint64_t before = released();
    {
      // The block has to die inside this scope, before the count is read again.
      if (c.decodedInPlace) {
        SampleFrames frames(c.frames, true);
        for (float& frame : frames.Left()) frame = 0.25f;
        for (float& frame : frames.Right()) frame = -0.25f;
        const SampleBlock block(std::move(frames));
        EXPECT_EQ(block.FrameCount(), c.frames);
      } else {
        const SampleBlock block(std::vector<float>(c.frames, 0.25f), std::vector<float>(c.frames, -0.25f));
        EXPECT_TRUE(block.IsStereo());
      }
    }
    EXPECT_EQ(released() > before, c.freedByTheThread);
  }
}

}  // namespace
