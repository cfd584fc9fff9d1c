/*
 * Measures the level of a few logarithmically spaced bands in the mean of both channels. Each band
 * has a two-pole resonator, a Goertzel filter, that runs over a windowed frame of 256 samples; at
 * its end the levels are published and the filters restart from zero. Prepare must come first, as
 * it sets the coefficients.
 */
#include "engine/effects/band_analyser.h"

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

constexpr int kFrameSize = 256;
constexpr double kLowestHz = 60, kHighestHz = 18000;

/// Periodic, for the distortion's spectrum as for the compressor's: a symmetric one would read 0.4 % lower.
float HannWindow(int position) { return 0.5f - 0.5f * SinCycles(static_cast<float>(position) / kFrameSize + 0.25f); }

}  // namespace

void BandAnalyser::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  bandsBelowNyquist_ = 0;
  for (int band = 0; band < kCoarseSpectrumBands; ++band) {
    const double hz = kLowestHz * std::pow(kHighestHz / kLowestHz, band / (kCoarseSpectrumBands - 1.0));
    coefficients_[band / kLanes][band % kLanes] =
        static_cast<float>(2 * std::cos(2 * std::numbers::pi * hz / sampleRate));
    // The frequencies rise, so the count marks a leading run of bands; at 32 kHz those from 16 kHz
    // up are not published.
    if (hz < sampleRate / 2) ++bandsBelowNyquist_;
  }
  Reset();
}

void BandAnalyser::Reset() {
  RestartFrame();
  output_.Clear();
}

void BandAnalyser::RestartFrame() {
  latest_.fill(0.0f);
  earlier_.fill(0.0f);
  framePosition_ = 0;
}

void BandAnalyser::Push(StereoSpan audio) {
  // A partial frame is dropped, so audio from before and after a pause never shares one.
  if (!output_.IsWatched(audio.frames, sampleRate_)) return RestartFrame();
  for (int i = 0; i < audio.frames; ++i) {
    const Float8 x = 0.5f * (audio.left[i] + audio.right[i]) * HannWindow(framePosition_);
    for (std::size_t group = 0; group < latest_.size(); ++group) {
      const Float8 next = coefficients_[group] * latest_[group] - earlier_[group] + x;
      earlier_[group] = latest_[group];
      latest_[group] = next;
    }
    if (++framePosition_ == kFrameSize) PublishFrame();
  }
}

void BandAnalyser::PublishFrame() {
  // A sine of amplitude 1 on a band's frequency reaches 256 / 2 times the window's mean of 0.5,
  // which is 64.
  constexpr float kFullScale = kFrameSize / 4;
  for (int band = 0; band < bandsBelowNyquist_; ++band) {
    const int group = band / kLanes, lane = band % kLanes;
    const float a = latest_[group][lane], b = earlier_[group][lane];
    const float power = a * a + b * b - a * b * coefficients_[group][lane];
    // Rounding can push the power slightly below zero, where the root is undefined.
    output_.Publish(band, Clamp01(Sqrt(Max(power, 0.0f)) / kFullScale));
  }
  RestartFrame();
}

}  // namespace kvnode
