/*
 * Checks the vocoder's filter bank on its own through impulse responses, then the whole effect
 * through the mode rig, with noise as the input and a sawtooth as the carrier. The rig is told
 * that keys are held in both tests of the whole effect.
 */
#include "engine/audioin/channel_vocoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mode_rig.h"

namespace kvnode {
namespace {

using namespace test;

Signal Saw(double hz, int frames, double amplitude) {
  Signal saw(frames);
  for (int i = 0; i < frames; ++i) saw[i] = amplitude * (2 * std::fmod(i * hz / kRate, 1.0) - 1);
  return saw;
}

TEST(VocoderBands, AreSixthOrderButterworthBandsOfEqualRatiosFrom100HzTo8kHz) {
  ASSERT_EQ(kVocoderBands, 24);
  constexpr int kLength = 1 << 16;
  for (const double rate : {44100.0, 48000.0, 96000.0}) {
    // Each pass designs a group of neighbouring bands, one per lane, and starts from a fresh state
    // so that no earlier group rings on in it.
    for (int first = 0; first < kVocoderBands; first += kLanes) {
      VocoderBandFilters filters;
      filters.Design(first, rate);
      VocoderBandFilters::State state;
      std::array<Signal, kLanes> responses;
      for (Signal& response : responses) response.resize(kLength);
      for (int i = 0; i < kLength; ++i) {
        const Float8 y = filters.Process(state, Float8(i == 0 ? 1.0f : 0.0f));
        for (int lane = 0; lane < kLanes; ++lane) responses[lane][i] = y[lane];
      }
      for (int lane = 0; lane < kLanes; ++lane) {
        const int band = first + lane;
        // The range spans a ratio of 80, so each band is 80^(1/24), about 1.2 times, as high at
        // its top as at its bottom: the first runs from 100 to about 120 Hz.
        const double low = 100 * std::pow(80, band / 24.0), high = 100 * std::pow(80, (band + 1) / 24.0);
        EXPECT_NEAR(VocoderBandEdgeHz(band), low, 1e-9 * low);
        const SignalView response = responses[lane];
        EXPECT_NEAR(ResponseDb(response, std::sqrt(low * high), rate), 0, 0.1) << band << " at " << rate;
        // At its edges a Butterworth band passes half the power, which is -3.01 dB.
        for (const double edge : {low, high}) EXPECT_NEAR(ResponseDb(response, edge, rate), -3.01, 0.1) << band;
        // Three poles a side: 18 dB an octave beyond the width of the band.
        for (const double outside : {low / 2, high * 2}) EXPECT_LT(ResponseDb(response, outside, rate), -55) << band;
      }
    }
  }
}

TEST(ChannelVocoder, MixZeroLeavesTheCarrierAsItIs) {
  ModeRig<ChannelVocoder> rig;
  rig.playerHoldsKeys = true;
  rig.settings.vocoder.mix = 0;
  const Signal carrier = Saw(110, 9600, 0.5);
  // The rig leaves a remainder shorter than a sub-block at zero, so this exact comparison needs a
  // length of whole sub-blocks.
  EXPECT_EQ(rig.Run(WhiteNoise(9600, 0.5), carrier), carrier);
}

TEST(ChannelVocoder, ComesBackToFullLevelOnceTheLimiterLetsGo) {
  constexpr int kSecond = 48000, kLength = 10 * kSecond;
  const Signal carrier = Saw(110, kLength, 0.2), noise = WhiteNoise(kLength, 0.5);
  // A first second loud enough to pass the carrier's peak, which the limiter holds it to.
  Signal loudFirst = noise, quietOnly = noise;
  for (int i = 0; i < kLength; ++i) {
    loudFirst[i] *= i < kSecond ? 1 : 0.02f;
    // The reference is silent for the first second instead of starting later, which keeps noise
    // and carrier aligned in both runs.
    quietOnly[i] *= i < kSecond ? 0 : 0.02f;
  }
  ModeRig<ChannelVocoder> limited, untouched;
  limited.playerHoldsKeys = untouched.playerHoldsKeys = true;
  const Signal afterLimiting = limited.Run(loudFirst, carrier), reference = untouched.Run(quietOnly, carrier);
  EXPECT_NEAR(Peak(Between(afterLimiting, 0.5, 1)), Peak(Between(carrier, 0.5, 1)), 0.01);
  // Seven seconds after the loud part, nothing of the gain reduction may be left.
  EXPECT_NEAR(Rms(Between(afterLimiting, 8, 10)) / Rms(Between(reference, 8, 10)), 1, 1e-5);
}

}  // namespace
}  // namespace kvnode
