/*
 * Checks the conversion of recorded audio to wavetable frames, using synthetic signals whose right
 * answer is known. Audio wraps samples as decoded sound, ConvertAudioToWavetable turns them into
 * frames laid end to end, and Frame and AgainstFundamental pick out one frame and measure its
 * harmonics. Vocoding and splicing must follow the timbre and refuse sound without a pitch to
 * find, while plain cutting keeps the samples as they are.
 */
#include "files/wavetables/audio_conversion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/wavetable/frame_spectrum.h"
#include "support/measure.h"

namespace {

DecodedAudio Audio(test::Signal samples) {
  DecodedAudio audio;
  audio.left = std::move(samples);
  audio.sampleRate = test::kRate;
  return audio;
}

/// A second of a tone whose third harmonic grows from nothing to twice the fundamental, between two silences.
DecodedAudio Brightening(double hz) {
  constexpr int kFrames = 48000, kSilence = 9000;
  const test::Signal first = test::Sine(hz, kFrames, 0.1), third = test::Sine(3 * hz, kFrames, 0.2);
  test::Signal samples(kFrames + 2 * kSilence);
  for (int i = 0; i < kFrames; ++i) samples[kSilence + i] = first[i] + third[i] * static_cast<float>(i) / kFrames;
  return Audio(samples);
}

// The view points into `frames`, which must outlive it.
test::SignalView Frame(const WavetableFrames& frames, std::size_t index) {
  return test::SignalView(frames).subspan(index * kWaveFrameSize, kWaveFrameSize);
}

// Dividing by the first harmonic makes the result independent of the frame's loudness.
double AgainstFundamental(test::SignalView frame, int harmonic) {
  FrameSpectrumBins bins;
  FrameTransform().FrameSpectrum(frame.data(), bins);
  return std::hypot(bins.re[harmonic], bins.im[harmonic]) / std::hypot(bins.re[1], bins.im[1]);
}

TEST(AudioConversion, FramesFollowTheTimbreWhateverThePitch) {
  for (const WavetableConversion conversion : {WavetableConversion::Vocode, WavetableConversion::PitchSplice}) {
    // None of these periods is a whole number of samples: 311.13 Hz takes about 154.3.
    for (const double hz : {55.0, 311.13, 1244.5}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(conversion) << " at " << hz);
      const Result<WavetableFrames> frames = ConvertAudioToWavetable(Brightening(hz), conversion);
      ASSERT_TRUE(frames);
      EXPECT_FLOAT_EQ(test::Peak(*frames), 1);
      const std::size_t count = frames->size() / kWaveFrameSize;
      for (std::size_t i = 1; i < count; ++i) {
        // The third harmonic rises evenly to twice the fundamental, so halfway through the table
        // the ratio is 1. Frames taken from the silences would break this line.
        ASSERT_NEAR(AgainstFundamental(Frame(*frames, i), 3), 2.0 * i / count, 0.1) << i;
        // The source has no second harmonic, so one here would come from the conversion.
        ASSERT_LT(AgainstFundamental(Frame(*frames, i), 2), 0.05) << i;
        // Neighbouring frames must also agree in phase, or their samples would differ widely.
        ASSERT_LT(test::LargestDifference(Frame(*frames, i), Frame(*frames, i - 1)), 0.05) << i;
      }
    }
  }
}

TEST(AudioConversion, NoiseCanBeCutOrVocodedButNotSpliced) {
  const test::Signal noise = test::WhiteNoise(5000);
  // Cutting keeps whole frames only, so the last 904 of the 5000 samples are dropped and the rest
  // stay unscaled.
  EXPECT_EQ(*ConvertAudioToWavetable(Audio(noise), WavetableConversion::Wavetable),
            test::Signal(noise.begin(), noise.begin() + 4096));
  const Result<WavetableFrames> vocoded = ConvertAudioToWavetable(Audio(noise), WavetableConversion::Vocode);
  EXPECT_TRUE(vocoded && test::AllFinite(*vocoded));
  EXPECT_FALSE(ConvertAudioToWavetable(Audio(noise), WavetableConversion::PitchSplice));
}

TEST(AudioConversion, ASingleCycleIsItsOwnPeriod) {
  // At 48000 samples a second, 240 Hz repeats every 200 samples, so the input holds exactly one
  // cycle and no repeat to compare it with.
  const auto frames = ConvertAudioToWavetable(Audio(test::Sine(240, 200)), WavetableConversion::PitchSplice);
  ASSERT_TRUE(frames);
  EXPECT_LT(test::LargestDifference(*frames, test::Sine(1, kWaveFrameSize, 1, kWaveFrameSize)), 1e-4);
}

TEST(AudioConversion, SilenceAndClicksAreRefused) {
  for (const WavetableConversion conversion : {WavetableConversion::Vocode, WavetableConversion::PitchSplice})
    for (const test::Signal& samples : {test::Signal(5000), test::Impulse(5000, 70), test::Impulse(1)})
      EXPECT_FALSE(ConvertAudioToWavetable(Audio(samples), conversion));
}

}  // namespace
