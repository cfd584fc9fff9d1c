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
std::atomic<std::size_t> heapInUse = 0, heapPeak = 0;

}  // namespace

void* operator new(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kPrefixBytes));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  const std::size_t inUse = heapInUse += size;
  for (std::size_t peak = heapPeak; inUse > peak && !heapPeak.compare_exchange_weak(peak, inUse);) {
  }
  return block + kPrefixBytes;
}

void operator delete(void* memory) noexcept {
  if (!memory) return;
  auto* block = static_cast<unsigned char*>(memory) - kPrefixBytes;
  heapInUse -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

namespace {

constexpr std::size_t kMostGrowthBytes = 32 << 20;

/// How far the heap grew above its level before, at most, while the file was refused.
std::size_t GrowthToRefuse(const std::string& name, const std::string& contents) {
  const test::TempFolder folder;
  const std::string path = folder.Write(name, contents);
  folder.Write("a.wav", AsText(*EncodeWav({std::vector<float>(100), {}, 48000, {}}, WavDepth::Int16)));
  SampleCache cache;
  const std::size_t before = heapPeak = heapInUse.load();
  const Result<LoadedInstrument> loaded = LoadInstrumentFile(path, cache);
  EXPECT_FALSE(loaded) << name;
  return heapPeak - before;
}

TEST(LoadingLimits, ASmallFileThatGrowsWithoutEndIsRefusedEarly) {
  std::string doubling = "#define $A0 xxxxxxxxxxxxxxxx\n";
  for (int i = 0; i < 40; ++i)
    doubling += "#define $A" + std::to_string(i + 1) + " $A" + std::to_string(i) + "$A" + std::to_string(i) + "\n";
  doubling += "<region> sample=$A40.wav";
  std::string regions = "<group> sample=a.wav ";
  while (regions.size() < (1 << 20) - 16) regions += "<region>";

  for (const auto& [name, contents] : {std::pair{"macros.sfz", doubling}, {"regions.sfz", regions}}) {
    ASSERT_LT(contents.size(), 1u << 20);
    EXPECT_LT(GrowthToRefuse(name, contents), kMostGrowthBytes) << name;
  }
}

}  // namespace
