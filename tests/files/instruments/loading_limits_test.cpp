// That a small instrument file which would grow without end is refused before it takes much memory.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "files/audio/wav_writer.h"
#include "files/instruments/instrument_file.h"
#include "support/temp_folder.h"

namespace {

// Every block carries its size in front of it, so that the heap in use is known on every system.
constexpr std::size_t kPrefixBytes = alignof(std::max_align_t);
// Both counters are atomic because samples may be loaded on several threads. They hold the sizes
// asked for, without the prefixes.
std::atomic<std::size_t> heapInUse = 0, heapPeak = 0;

// Stores the size at the start of the block and hands out the address behind it. The prefix is as
// long as the strictest ordinary alignment, so the address handed out is aligned as well as the
// one from malloc. On failure it returns null and leaves the counters as they were.
void* Take(std::size_t size) noexcept {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kPrefixBytes));
  if (!block) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = size;
  const std::size_t inUse = heapInUse += size;
  // Raises the peak without a lock. A failed exchange loads the current peak into `peak`: with 120
  // in use and a peak of 100, another thread may store 150 first, and the loop then ends since 120
  // is not above 150.
  for (std::size_t peak = heapPeak; inUse > peak && !heapPeak.compare_exchange_weak(peak, inUse);) {
  }
  return block + kPrefixBytes;
}

// Takes only addresses that came from Take, since it steps back to the prefix to find both the
// size and the start of the block.
void Give(void* memory) noexcept {
  if (!memory) return;
  auto* block = static_cast<unsigned char*>(memory) - kPrefixBytes;
  heapInUse -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

void* TakeOrThrow(std::size_t size) {
  if (void* memory = Take(size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

// Every form but the aligned ones, which keep to themselves.
void* operator new(std::size_t size) { return TakeOrThrow(size); }
// The forms below have to be replaced together: a block from malloc's own address, given to Give,
// would be read and freed at the wrong place.
void* operator new[](std::size_t size) { return TakeOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void operator delete(void* memory) noexcept { Give(memory); }
void operator delete[](void* memory) noexcept { Give(memory); }
void operator delete(void* memory, std::size_t) noexcept { Give(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Give(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { Give(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Give(memory); }

namespace {

constexpr std::size_t kMostGrowthBytes = 32 << 20;

/// How far the heap grew above its level before, at most, while the file was refused.
std::size_t GrowthToRefuse(const std::string& name, const std::string& contents) {
  const test::TempFolder folder;
  const std::string path = folder.Write(name, contents);
  folder.Write("a.wav", AsText(*EncodeWav({std::vector<float>(100), {}, 48000, {}}, WavDepth::Int16)));
  SampleCache cache;
  // The peak is brought down to the present level, so that what building the contents and the
  // folder took does not count.
  const std::size_t before = heapPeak = heapInUse.load();
  const Result<LoadedInstrument> loaded = LoadInstrumentFile(path, cache);
  EXPECT_FALSE(loaded) << name;
  // The peak only rises during the load, so memory that was taken and given back before the
  // refusal counts too.
  return heapPeak - before;
}

TEST(LoadingLimits, ASmallFileThatGrowsWithoutEndIsRefusedEarly) {
  // Each macro names the one before it twice. $A0 has 16 characters, so $A40 would have 16 * 2^40,
  // or 16 TiB, from a file of a few lines.
  std::string doubling = "#define $A0 xxxxxxxxxxxxxxxx\n";
  for (int i = 0; i < 40; ++i)
    doubling += "#define $A" + std::to_string(i + 1) + " $A" + std::to_string(i) + "$A" + std::to_string(i) + "\n";
  doubling += "<region> sample=$A40.wav";
  // Here the growth is in the number of regions: 8 bytes of text each make about 131,000 of them,
  // all taking their sample from the group. The loop stops 16 bytes early, so the last one still
  // ends below 1 MiB.
  std::string regions = "<group> sample=a.wav ";
  while (regions.size() < (1 << 20) - 16) regions += "<region>";

  for (const auto& [name, contents] : {std::pair{"macros.sfz", doubling}, {"regions.sfz", regions}}) {
    ASSERT_LT(contents.size(), 1u << 20);
    EXPECT_LT(GrowthToRefuse(name, contents), kMostGrowthBytes) << name;
  }
}

// The counterpart to the test above: at 71 bytes a line this file is over 4 MB, larger than the
// refused ones, and must still load with every zone. A limit on growth that is tightened too far
// fails here.
TEST(LoadingLimits, ALargeInstrumentIsNotTakenForOne) {
  const test::TempFolder folder;
  folder.Write("a.wav", AsText(*EncodeWav({std::vector<float>(100), {}, 48000, {}}, WavDepth::Int16)));
  std::string regions;
  for (int i = 0; i < 60000; ++i) regions += "<region> sample=a.wav lokey=60 hikey=62 lovel=1 hivel=9 seq_position=2\n";
  SampleCache cache;
  const Result<LoadedInstrument> loaded = LoadInstrumentFile(folder.Write("large.sfz", regions), cache);
  ASSERT_TRUE(loaded) << loaded.GetError().message;
  EXPECT_EQ(loaded->instrument.zones.size(), 60000u);
}

}  // namespace
