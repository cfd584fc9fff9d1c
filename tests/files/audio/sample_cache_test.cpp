#include "files/audio/sample_cache.h"

#include <gtest/gtest.h>

#include <cmath>

#include "files/audio/wav_writer.h"
#include "model/sampler/sample_decimation.h"
#include "support/temp_folder.h"

namespace {

std::vector<float> Wave(int frames, double step, double shift = 0) {
  std::vector<float> wave(frames);
  for (int i = 0; i < frames; ++i) wave[i] = static_cast<float>(0.5 * std::sin(step * i + shift));
  return wave;
}

// A file the cache decodes into its block's own room must give every level, to the bit, that the channels decoded
// apart give: the copies lie beside the frames, each level after the one it is made of.
TEST(SampleCache, DecodesAFileInPlaceAsItsChannelsWouldGive) {
  const struct {
    const char* name;
    std::vector<float> left, right;
    WavDepth depth;
    bool stereo;
  } kCases[] = {
      {"stereo", Wave(5000, 0.01), Wave(5000, 0.013, 1), WavDepth::Int24, true},
      {"mono", Wave(4099, 0.02), {}, WavDepth::Float32, false},
      {"two same channels", Wave(3000, 0.03), Wave(3000, 0.03), WavDepth::Int16, false},
      {"too short for copies", Wave(40, 0.2), Wave(40, 0.3), WavDepth::Float32, true},
      {"one frame", {0.25f}, {}, WavDepth::Float32, false},
  };
  const test::TempFolder folder;
  for (const auto& c : kCases) {
    const std::string path = folder / (std::string(c.name) + ".wav");
    ASSERT_TRUE(WriteWavFile(path, DecodedAudio{.left = c.left, .right = c.right, .sampleRate = 48000}, c.depth));
    SampleCache cache;
    const Result<LoadedSample> loaded = cache.Load(path);
    ASSERT_TRUE(loaded) << c.name << ": " << loaded.GetError().message;
    const Result<DecodedAudio> apart = DecodeAudioFile(path);
    ASSERT_TRUE(apart) << c.name;
    const kvnode::SampleBlock fromChannels(apart->left, apart->right);
    EXPECT_EQ(loaded->sampleRate, 48000) << c.name;
    // Each level as the filter makes it of the one before, channel by channel.
    std::vector<float> left = apart->left, right = c.stereo ? apart->right : std::vector<float>();
    const int levels = kvnode::SampleBlock::LevelCountFor(std::ssize(left));
    for (const kvnode::SampleBlock* block : {loaded->block.get(), &fromChannels}) {
      EXPECT_EQ(block->IsStereo(), c.stereo) << c.name;
      ASSERT_EQ(block->LevelCount(), levels) << c.name;
    }
    for (int level = 0; level < levels; ++level) {
      for (const kvnode::SampleBlock* block : {loaded->block.get(), &fromChannels}) {
        EXPECT_TRUE(std::ranges::equal(block->Left(level), left)) << c.name << " level " << level;
        EXPECT_TRUE(std::ranges::equal(block->Right(level), c.stereo ? right : left)) << c.name << " level " << level;
      }
      left = kvnode::DecimateHalfBand(left);
      if (c.stereo) right = kvnode::DecimateHalfBand(right);
    }
  }
}

}  // namespace
