/*
 * Has libsndfile encode sines as FLAC and MP3, then decodes them and measures the amplitude at the
 * known frequency, since a lossy format does not give back equal samples. The MP3 stream is also
 * placed behind several forms of ID3 tag, and damaged files behind a tag must end in an error.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include "files/audio/audio_file.h"
#include "platform/files.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace {

TEST(AudioFile, DecodesFlacAndMp3) {
  const test::TempFolder folder;
  // The channels differ in frequency and in level, so swapped or mixed channels fail the amplitude
  // checks.
  const test::Signal left = test::Sine(440, 24000, 0.5), right = test::Sine(1000, 24000, 0.25);
  for (const int format : {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}) {
    SF_INFO info = {.samplerate = 48000, .channels = 2, .format = format};
    // The name has no extension, so nothing in it tells the decoder the format. The second pass
    // writes over the file of the first.
    SNDFILE* file = sf_open((folder / "sound").c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(file);
    // The call counts frames, not floats: one frame takes both values of the array, left first.
    for (size_t i = 0; i < left.size(); ++i) sf_writef_float(file, std::array{left[i], right[i]}.data(), 1);
    // Closing finishes the file, so it has to come before the decoder opens it.
    sf_close(file);

    const Result<DecodedAudio> audio = DecodeAudioFile(folder / "sound");
    ASSERT_TRUE(audio) << audio.GetError().message;
    EXPECT_EQ(audio->sampleRate, 48000);
    EXPECT_NEAR(test::Amplitude(audio->left, 440), 0.5, 0.02);
    EXPECT_NEAR(test::Amplitude(audio->right, 1000), 0.25, 0.02);
  }
}

/// An MP3 of a sine, behind what `tags` puts before it.
Bytes TaggedMp3(const test::TempFolder& folder, const Bytes& tags) {
  // Half a second in mono. The encoder writes to a file, which is read back with a limit of 1 MiB
  // and appended to the tag bytes.
  SF_INFO info = {.samplerate = 48000, .channels = 1, .format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III};
  SNDFILE* file = sf_open((folder / "plain").c_str(), SFM_WRITE, &info);
  const test::Signal sine = test::Sine(440, 24000, 0.5);
  sf_writef_float(file, sine.data(), std::ssize(sine));
  sf_close(file);
  Bytes bytes = tags;
  const Bytes stream = *platform::ReadFile(folder / "plain", 1 << 20);
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  return bytes;
}

TEST(AudioFile, ReadsOnlyAnMp3OrFlacStreamBehindId3Tags) {
  const test::TempFolder folder;
  // The 15 in the header counts what follows its ten bytes: a frame header of ten, then one
  // encoding byte and the four letters of "Sine".
  const Bytes tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 15, 'T', 'I', 'T', '2', 0, 0, 0, 5, 0, 0, 0, 'S', 'i', 'n', 'e'};
  Bytes twoTags = tag, padded = tag;
  twoTags.insert(twoTags.end(), tag.begin(), tag.end());
  // These 100 zero bytes lie outside the size that the tag states. A decoder that trusts the size
  // alone lands on zeros instead of on the first MP3 frame.
  padded.resize(padded.size() + 100);
  for (const Bytes& tags : {Bytes{}, tag, twoTags, padded}) {
    const Result<DecodedAudio> audio = DecodeAudio(ByteSource(TaggedMp3(folder, tags)));
    ASSERT_TRUE(audio) << tags.size() << ": " << audio.GetError().message;
    EXPECT_NEAR(test::Amplitude(audio->left, 440), 0.5, 0.02) << tags.size();
  }

  // WAV files behind a tag, which held the decoder in a loop: behind the tag itself, and behind two bytes that begin
  // like a frame of an MP3.
  using namespace std::string_view_literals;
  // The string_view suffix keeps the full length; as plain C strings these would end at their
  // first zero byte.
  const std::string_view damagedFiles[] = {
      "\x49\x44\x33\x03\x00\x00\x00\x00\x00\x0a\x00\x00\x01\x6c\x00\x6a\x3f\xfa\x00\x00\x52\x49\x46\x46"
      "\xe8\x01\x00\x00\x57\x41\x56\x45\x4c\x49\x53\x54\x10\x00\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
      "\xff\x7e\xff\xff\xef\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x00\x00\x01\x00\x66\x4c\x49\x44"
      "\x02\x00\x44\xac\x46\xe8\x01\x00\x00\x57\x41\x56\x45\x66\x6d\x74\x20\x10\xff"sv,
      "\x49\x44\x33\x03\xd1\x00\x00\x00\x00\x00\xff\xff\x52\x49\x46\x46\x5e\xff\x08\x00\x57\x41\x56\x45"
      "\x66\x6d\x74\x20\x10\x00\x00\x00\x03\x00\x02\x00\xbc\x53\xff\xff\xdf\x57\xfa\x00\x08\x00\x3b\x00"
      "\x4c\x49\x53\x54\x04\x00\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xf0\xff\xff\xff"
      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xfd\xff\xff"
      "\xff\xff\xff\xff\xff\xff\xff\xff\x00\x00\x00\x00\x00\x30\x30\x30\x30\x30\x30\x30\x49\x00\x32"sv};
  // Returning at all is half of the check, as a decoder that loops would not reach the assertion.
  // The exact message shows that the data was refused as damaged and not as an unknown format.
  for (const std::string_view damaged : damagedFiles) {
    const Result<DecodedAudio> audio = DecodeAudio(ByteSource(AsBytes(damaged)));
    ASSERT_FALSE(audio);
    EXPECT_EQ(audio.GetError().message, "The FLAC or MP3 file is damaged.");
  }
}

}  // namespace
