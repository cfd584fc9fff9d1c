#include <gtest/gtest.h>
#include <sndfile.h>

#include "files/audio/audio_file.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace {

TEST(AudioFile, DecodesFlacAndMp3) {
  const test::TempFolder folder;
  const test::Signal left = test::Sine(440, 24000, 0.5), right = test::Sine(1000, 24000, 0.25);
  for (const int format : {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}) {
    SF_INFO info = {.samplerate = 48000, .channels = 2, .format = format};
    SNDFILE* file = sf_open((folder / "sound").c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(file);
    for (size_t i = 0; i < left.size(); ++i) sf_writef_float(file, std::array{left[i], right[i]}.data(), 1);
    sf_close(file);

    const Result<DecodedAudio> audio = DecodeAudioFile(folder / "sound");
    ASSERT_TRUE(audio) << audio.GetError().message;
    EXPECT_EQ(audio->sampleRate, 48000);
    EXPECT_NEAR(test::Amplitude(audio->left, 440), 0.5, 0.02);
    EXPECT_NEAR(test::Amplitude(audio->right, 1000), 0.25, 0.02);
  }
}

}  // namespace
