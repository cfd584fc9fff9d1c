/*
 * Checks the convolver against a convolution written out in the time domain, and the spectrum that
 * is made from an impulse: its level, resampling, cutting and cleaning. Convolved sends a signal
 * through in blocks of changing length, and ResponseOf uses it to recover the impulse as the
 * convolver plays it. The convolver is prepared with a rate before it gets audio, and the spectrum
 * has to live as long as it is in use. The last test covers the store, which builds such spectra
 * again when the sample rate changes.
 */
#include "engine/effects/convolution/convolver.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/effects/convolution/impulse_store.h"
#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;

Stereo Convolved(Convolver& convolver, const ImpulseSpectrum* impulse, float mix, const Signal& input) {
  Stereo audio{input, input};
  const StereoSpan whole{audio.left.data(), audio.right.data(), static_cast<int>(input.size())};
  // The lengths run 1, 7, 49, 343, 298 and so on, up to at most 700, so calls start and end at
  // many places within a block. As 701 is prime, the remainder never becomes 0 and the loop always
  // moves on.
  for (int offset = 0, frames = 1; offset < whole.frames; offset += frames, frames = frames * 7 % 701)
    convolver.Process(impulse, mix, whole.Slice(offset, std::min(frames, whole.frames - offset)));
  return audio;
}

/// What the convolver makes of a unit impulse, with its latency taken off.
Signal ResponseOf(const ImpulseResponse& response, int frames, double rate = kRate) {
  const ImpulseSpectrum spectrum(response, rate);
  Convolver convolver;
  convolver.Prepare(rate);
  // The input is one block longer than asked for, since that much is cut off the front of the
  // output.
  const Signal output = Convolved(convolver, &spectrum, 1, Impulse(frames + kConvolverBlock)).left;
  return {output.begin() + kConvolverBlock, output.end()};
}

TEST(Convolver, EqualsDirectConvolutionOneBlockLateWithItsDryPartInStep) {
  const ImpulseResponse room{WhiteNoise(1700, 0.2, 3), WhiteNoise(1700, 0.1, 4), kRate};
  // The impulse is scaled by one over the root of its energy, averaged over both channels. One
  // gain serves both, which keeps their balance.
  const double gain = 1 / std::sqrt(1700 * (std::pow(Rms(room.left), 2) + std::pow(Rms(room.right), 2)) / 2);
  const Signal input = WhiteNoise(6000, 0.5);
  const auto expected = [&](const Signal& taps) {
    Signal output(input.size());
    for (int i = 0; i + kConvolverBlock < std::ssize(input); ++i) {
      double wet = 0;
      for (int k = 0; k <= std::min<int>(i, taps.size() - 1); ++k) wet += taps[k] * input[i - k];
      // Wet and dry parts land on the same later sample: the dry signal is delayed by a block too,
      // or a partial mix would comb.
      output[i + kConvolverBlock] = static_cast<float>(0.75 * gain * wet + 0.25 * input[i]);
    }
    return output;
  };

  const ImpulseSpectrum spectrum(room, kRate);
  Convolver convolver;
  convolver.Prepare(kRate);
  // The second run follows a Reset and must match as well, so nothing of the first run's tail may
  // remain.
  for (int run = 0; run < 2; ++run, convolver.Reset()) {
    const Stereo output = Convolved(convolver, &spectrum, 0.75f, input);
    EXPECT_LT(LargestDifference(output.left, expected(room.left)), 1e-5);
    EXPECT_LT(LargestDifference(output.right, expected(room.right)), 1e-5);
  }
}

TEST(Convolver, KeepsThePitchOfAnImpulseOfAnotherRateAndFiltersWhatWouldFold) {
  // Read without resampling, the impulse of 22050 Hz would sound at 1000 * 48000 / 22050 = 2177
  // Hz.
  for (double sourceRate : {22050, 44100, 96000})
    EXPECT_NEAR(StrongestHz(ResponseOf({Sine(1000, sourceRate / 4, 1, sourceRate), {}, sourceRate}, 12000)), 1000, 1);

  Signal twoTones = Sine(1000, 16000, 1, 96000);
  // At 48 kHz a tone of 40 kHz would fold to 48 - 40 = 8 kHz, which is where the residue is
  // measured.
  const Signal high = Sine(40000, 16000, 1, 96000);
  for (std::size_t i = 0; i < high.size(); ++i) twoTones[i] += high[i];
  const Signal response = ResponseOf({twoTones, {}, 96000}, 8000);
  EXPECT_LT(Db(Amplitude(response, 8000) / Amplitude(response, 1000)), -50);
}

// The capacity is 65536 frames at 48 kHz, in whole blocks of 512 at other rates; the gain is at least 0.001.
TEST(Convolver, CutsALongImpulseWithAFadeAtAnyRate) {
  for (const auto& [rate, capacity] : {std::pair{48000.0, 65536}, {8000.0, 22 * 512}, {192000.0, 512 * 512}}) {
    const Signal response = ResponseOf({Signal(capacity + 20000, 1.0f), {}, rate}, capacity + 4000, rate);
    // At 192 kHz the formula gives 1/1024, just under the floor, so 0.001 applies there; at 48 kHz
    // it gives 1/256.
    const double gain = std::max(std::sqrt(48000 / (capacity * rate)), 0.001);
    EXPECT_NEAR(response[capacity - 256], gain, 1e-6) << rate;
    // The fade takes the last 256 frames and is halfway down here.
    EXPECT_NEAR(response[capacity - 128], gain / 2, 1e-6) << rate;
    EXPECT_LT(Peak(SignalView(response).subspan(capacity)), 1e-6) << rate;
  }
}

TEST(Convolver, CountsNonFiniteSamplesOfAnImpulseAsZero) {
  using Limits = std::numeric_limits<float>;
  // The rate is not a number either, yet the remaining sample stays at index 2, so no resampling
  // takes place. Being the only energy left, 0.5 is scaled up to 1.
  const Signal response = ResponseOf({{Limits::quiet_NaN(), Limits::infinity(), 0.5f}, {}, Limits::quiet_NaN()}, 600);
  EXPECT_LT(LargestDifference(response, Impulse(600, 2)), 1e-6);
}

TEST(Convolver, ComesAndGoesWithoutAClickAndThenLeavesTheAudioAlone) {
  const ImpulseSpectrum spectrum({Impulse(100, 60), {}, kRate}, kRate);
  Convolver convolver;
  convolver.Prepare(kRate);
  const Signal input = Sine(200, 4800, 0.5);
  // Without an impulse the output is the input itself, with no block of latency even at full mix.
  EXPECT_EQ(Convolved(convolver, nullptr, 1, input).left, input);
  for (float mix : {1.0f, 0.0f})
    EXPECT_LT(LargestStep(Convolved(convolver, &spectrum, mix, input).left), 1.3 * LargestStep(input));
  EXPECT_EQ(Convolved(convolver, &spectrum, 0, input).left, input);
}

TEST(ImpulseStore, FollowsLoadsAndTheSampleRate) {
  ImpulseStore store;
  store.Load(std::make_shared<ImpulseResponse>(ImpulseResponse{WhiteNoise(1024), {}, 48000}));
  store.Prepare(48000);
  EXPECT_EQ(store.Take()->PartitionCount(), 2);
  store.Prepare(96000);
  // 1024 frames at 48 kHz become 2048 at 96 kHz, which is four partitions of 512. The stored
  // impulse keeps its 1024 frames, so each change of rate can start from the original.
  EXPECT_EQ(store.Take()->PartitionCount(), 4);
  EXPECT_EQ(store.Stored()->left.size(), 1024u);
  store.Load(nullptr);
  EXPECT_EQ(store.Take(), nullptr);
}

}  // namespace
