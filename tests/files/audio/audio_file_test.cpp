/*
 * Builds small WAV and AIFF files byte by byte, decodes them from memory, and compares samples,
 * rate and tags with known values. The builders nest chunks inside chunks, so a test can bend a
 * single field and leave the rest valid. A round trip through the WAV writer covers real files,
 * and the last test feeds in damaged and unsupported data.
 */
#include "files/audio/audio_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "files/audio/wav_writer.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;
using test::Signal;

// The size field counts the contents without the padding byte that follows an odd length. A reader
// that forgets this byte looks for the next chunk one byte too early.
std::string Chunk(const std::string& id, const std::string& contents, bool bigEndian = false) {
  ByteWriter out;
  out.WriteText(id);
  bigEndian ? out.WriteBigEndian<std::uint32_t>(contents.size()) : out.Write<std::uint32_t>(contents.size());
  return std::string(AsText(out.View())) + contents + std::string(contents.size() % 2, '\0');
}

std::string Wav(std::uint16_t kind, std::uint16_t bits, const std::string& data, const std::string& formatTail = "") {
  ByteWriter format;
  // The sample rate is a 32-bit field, written here as 22050 and a zero high half; the byte rate
  // stays 0. The one-byte chunk before the format forces the reader to skip an unknown chunk with
  // its padding.
  format.WriteArray<std::uint16_t>({{kind, 1, 22050, 0, 0, 0, static_cast<std::uint16_t>(bits / 8), bits}});
  return Chunk("RIFF", "WAVE" + Chunk("odd ", "x") + Chunk("fmt ", std::string(AsText(format.View())) + formatTail) +
                           Chunk("data", data));
}

std::string Aiff(char bits, const std::string& coding, const std::string& data, const std::string& more = "") {
  // The header promises one channel and two frames, so callers must pass data for two. The rate is
  // an 80-bit float: exponent 0x400D and mantissa 0xAC44 give 44100 / 2 = 22050.
  const std::string common = "\0\1\0\0\0\2\0"s + bits + "\x40\x0D\xAC\x44\0\0\0\0\0\0"s + coding;
  return Chunk("FORM",
               (coding.empty() ? "AIFF" : "AIFC") + Chunk("COMM", common, true) + more +
                   Chunk("SSND", std::string(8, '\0') + data, true),
               true);
}

Result<DecodedAudio> Decode(const std::string& file) { return DecodeAudio(AsBytes(file)); }

TEST(AudioFile, ReadsEveryUncompressedForm) {
  // Each entry encodes 0.5 and -1. Eight-bit WAV is unsigned around 128, so 0xC0 is (192 - 128) /
  // 128 = 0.5, whereas AIFF is signed and writes 0x40.
  const std::string files[] = {
      Wav(1, 8, "\xC0\x00"s),
      Wav(1, 16, "\x00\x40\x00\x80"s),
      Wav(1, 24, "\0\0\x40\0\0\x80"s),
      Wav(1, 32, "\0\0\0\x40\0\0\0\x80"s),
      Wav(3, 32, "\0\0\0\x3F\0\0\x80\xBF"s),
      Wav(3, 64, "\0\0\0\0\0\0\xE0\x3F\0\0\0\0\0\0\xF0\xBF"s),
      Wav(0xFFFE, 32, "\0\0\0\x3F\0\0\x80\xBF"s, "\x16\0\x20\0\0\0\0\0\3\0"s + std::string(14, '\0')),
      Aiff(8, "", "\x40\x80"s),
      Aiff(24, "", "\x40\0\0\x80\0\0"s),
      Aiff(16, "sowt", "\x00\x40\x00\x80"s),
      Aiff(32, "FL32", "\x3F\0\0\0\xBF\x80\0\0"s)};
  for (const std::string& file : files) {
    const Result<DecodedAudio> audio = Decode(file);
    ASSERT_TRUE(audio) << &file - files << ": " << audio.GetError().message;
    EXPECT_EQ(audio->left, (Signal{0.5f, -1})) << &file - files;
    EXPECT_TRUE(audio->right.empty());
    EXPECT_EQ(audio->sampleRate, 22050);
  }
}

TEST(AudioFile, TakesRootAndLoopFromAnAiffInstrument) {
  // Marker 7 is at frame 1 and marker 9 at frame 2. The name "ab" with its length byte takes three
  // bytes and needs one more as padding, or the second marker would be misread.
  const std::string markers = Chunk("MARK", "\0\2\0\7\0\0\0\1\2ab\0\0\x09\0\0\0\2\0\0"s, true);
  const std::string instrument = Chunk("INST", "\x39\0\0\x7F\1\x7F\0\0\0\2\0\7\0\x09"s, true);
  EXPECT_EQ(Decode(Aiff(8, "", "ab", markers + instrument))->tags, (SampleTags{57, SampleLoop{1, 2, true}}));
}

TEST(AudioFile, WrittenFilesComeBackWithTheirTags) {
  const test::TempFolder folder;
  DecodedAudio audio = {test::WhiteNoise(40001), test::Sine(440, 40001), 96000, {45, SampleLoop{10, 40001, true}, 256}};
  // The tolerance is one step of the integer depth; floats must come back exactly. The loop end
  // equals the frame count, so it is the frame after the last one looped.
  for (const auto& [depth, step] :
       {std::pair{WavDepth::Int16, 0x1p-15}, {WavDepth::Int24, 0x1p-23}, {WavDepth::Float32, 0.0}}) {
    ASSERT_TRUE(WriteWavFile(folder / "ä.wav", audio, depth));
    const Result<DecodedAudio> read = DecodeAudioFile(folder / "ä.wav");
    ASSERT_TRUE(read);
    EXPECT_LE(test::LargestDifference(read->left, audio.left), step);
    EXPECT_LE(test::LargestDifference(read->right, audio.right), step);
    EXPECT_EQ(read->tags, audio.tags);
    EXPECT_EQ(read->sampleRate, 96000);
  }
}

TEST(AudioFile, BelievesNoHeaderAndPassesNothingNonFinite) {
  std::string lying = Wav(1, 16, "abcd");
  // The last eight bytes are the data chunk's size and its four bytes of samples. With the size
  // forced to the maximum, the two frames really present must still be read.
  lying.replace(lying.size() - 8, 4, "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(Decode(lying)->left.size(), 2u);
  EXPECT_EQ(Decode(Wav(3, 32, "\0\0\xC0\x7F\0\0\x80\x7F"s))->left, (Signal{0, 0}));
  for (const std::string& bad :
       {Wav(2, 4, "abcd"), Wav(1, 0, "abcd"), Wav(1, 16, ""), Aiff(16, "ima4", "abcd"), "OggS"s, "fLaC"s, ""s})
    EXPECT_FALSE(Decode(bad));
  for (const std::string& whole : {Wav(1, 16, "abcd"), Aiff(16, "", "abcd")}) {
    // At least three of the four data bytes are cut off, which leaves less than one 16-bit frame.
    for (size_t size = 0; size + 2 < whole.size(); ++size) EXPECT_FALSE(Decode(whole.substr(0, size))) << size;
  }
}

}  // namespace
