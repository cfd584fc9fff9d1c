/*
 * Builds small wavetable files in memory and checks how they are decoded, recognised and written
 * back. Cycles makes the samples, and Wt or Wav packs them into one of two formats. Later cycles
 * are quieter, so a frame that is lost or out of order shows in its level. Tests that need a path
 * write into a temporary folder.
 */
#include "files/wavetables/wavetable_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "files/audio/wav_writer.h"
#include "support/temp_folder.h"

namespace {

double Shape(double phase) {
  return 0.5 * std::sin(2 * std::numbers::pi * phase) + 0.25 * std::cos(6 * std::numbers::pi * phase);
}

/// Cycle n is the shape at 1 / (n + 1) of its level.
std::vector<float> Cycles(int length, int count) {
  std::vector<float> samples(length * count);
  // The integer division i / length is the cycle's number, while the phase runs on past 1, which
  // the periodic shape allows.
  for (int i = 0; i < length * count; ++i) samples[i] = static_cast<float>(Shape(1.0 * i / length) / (i / length + 1));
  return samples;
}

// The header comes from the arguments and not from the samples, so a test can promise more cycles
// than it stores.
Bytes Wt(std::uint32_t length, int count, int flags, const std::vector<float>& samples) {
  ByteWriter out;
  out.WriteText("vawt");
  out.Write<std::uint32_t>(length);
  out.Write<std::uint16_t>(count);
  out.Write<std::uint16_t>(flags);
  for (const float sample : samples) {
    if (flags == 0) out.Write<float>(sample);
    // The flag of value 8 picks the scale: 12 has it and scales by 32768, 4 lacks it and scales by
    // 16384. The shape stays within 0.75, so the product is at most 24576 and fits 16 bits.
    if (flags != 0) out.Write<std::int16_t>(std::lround(sample * (flags & 8 ? 32768 : 16384)));
  }
  return out.Take();
}

Bytes Wav(const std::vector<float>& samples, int frameSize) {
  DecodedAudio audio;
  audio.left = samples;
  audio.tags.tableFrameSize = frameSize;
  return *EncodeWav(audio, WavDepth::Int24);
}

TEST(WavetableFile, EveryLayoutGivesTheSameFrames) {
  const struct {
    const char* name;
    Bytes file;
    int frames;
  } cases[] = {{"float", Wt(2048, 2, 0, Cycles(2048, 2)), 2},    {"15 bits", Wt(64, 3, 4, Cycles(64, 3)), 3},
               {"16 bits", Wt(4096, 2, 12, Cycles(4096, 2)), 2}, {"tagged", Wav(Cycles(601, 4), 601), 4},
               {"untagged", Wav(Cycles(2048, 3), -1), 3},        {"single cycle", Wav(Cycles(600, 1), -1), 1}};
  for (const auto& c : cases) {
    const Result<WavetableFrames> frames = DecodeWavetable(c.file);
    ASSERT_TRUE(frames) << c.name;
    // Whatever the cycle length in the file, such as 601, a decoded frame has 2048 samples.
    const std::vector<float> expected = Cycles(2048, c.frames);
    ASSERT_EQ(frames->size(), expected.size()) << c.name;
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR((*frames)[i], expected[i], 2e-4) << c.name << i;
  }
}

TEST(WavetableFile, ALongTableKeepsBothItsEnds) {
  const Result<WavetableFrames> frames = DecodeWavetable(Wt(16, 512, 0, Cycles(16, 512)));
  ASSERT_EQ(frames->size(), 256u * 2048);
  EXPECT_NEAR((*frames)[0], 0.25, 1e-5);
  // Only 256 of the 512 cycles' worth of frames remain, yet the last one still starts at the level
  // of cycle 511, 0.25 / 512.
  EXPECT_NEAR((*frames)[255 * 2048], 0.25 / 512, 1e-6);
}

TEST(WavetableFile, DamagedFilesAreRefused) {
  // The two middle headers promise more samples than follow. The values of 3e38 are finite, but
  // two of them add up to more than a float can hold.
  const Bytes cases[] = {{},
                         {'v', 'a', 'w', 't', 0},
                         Wt(64, 3, 0, Cycles(64, 2)),
                         Wt(0xFFFFFFFF, 0xFFFF, 0, Cycles(64, 1)),
                         Wt(0, 1, 0, {}),
                         Wt(64, 0, 0, {}),
                         Wt(4, 1, 0, {3e38f, 3e38f, -3e38f, -3e38f}),
                         Wav(Cycles(64, 1), 2048)};
  for (const Bytes& file : cases) EXPECT_FALSE(DecodeWavetable(file)) << &file - cases;
}

TEST(WavetableFile, WhatIsWrittenIsTaggedAndComesBackExactly) {
  const test::TempFolder folder;
  const std::vector<float> frames = Cycles(2048, 5);
  ASSERT_TRUE(WriteWavetableWav(folder / "table.WAV", frames));
  EXPECT_TRUE(IsWavetableFile(folder / "table.WAV"));
  EXPECT_EQ(*ReadWavetableFile(folder / "table.WAV"), frames);
  // 100 samples do not fill a frame of 2048.
  EXPECT_FALSE(WriteWavetableWav(folder / "short.wav", Cycles(100, 1)));

  ASSERT_TRUE(platform::WriteFileSafely(folder / "sample.wav", Wav(frames, -1)));
  EXPECT_FALSE(IsWavetableFile(folder / "sample.wav"));
}

TEST(WavetableFile, ATagCountsOnlyBeforeTheAudio) {
  const test::TempFolder folder;
  // The explicit lengths 12 and 8 keep the zero bytes, at which a plain literal would end.
  const auto riff = [](std::initializer_list<std::string_view> ids) {
    std::string bytes("RIFF\x40\0\0\0WAVE", 12);
    // An odd size is padded to an even one.
    for (const std::string_view id : ids) bytes += std::string(id) + std::string("\x03\0\0\0abc\0", 8);
    return bytes;
  };
  const struct {
    std::string bytes;
    bool tagged;
  } cases[] = {{riff({"fmt ", "clm ", "data"}), true},
               {riff({"fmt ", "data", "clm "}), false},
               {riff({"fmt ", "LIST"}), false},
               {"RIFX" + riff({"clm "}).substr(4), false},
               {"RIFF", false}};
  for (const auto& c : cases)
    EXPECT_EQ(IsTaggedWavetableWav(folder.Write("case.wav", c.bytes)), c.tagged) << &c - cases;
  EXPECT_FALSE(IsTaggedWavetableWav(folder / "missing.wav"));
}

}  // namespace
