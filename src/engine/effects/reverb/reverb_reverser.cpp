/*
 * Plays sound backwards by reading delay lines with a delay that grows by two a sample, while
 * writing moves on by one. Begin clears the lines and waits for a full window; then share_
 * crossfades from forward to reversed sound. Switched off, it goes on until that fade is over, and
 * Reset makes the next use begin afresh.
 */
#include "engine/effects/reverb/reverb_reverser.h"

#include "engine/effects/effect_mix.h"

namespace kvnode {
namespace {

constexpr int kShortestWindowFrames = 1024;
constexpr double kFadeSeconds = 0.005, kShortestFadeFrames = 64;

}  // namespace

void ReverbReverser::Prepare(double sampleRate) {
  windowFrames_ = std::max(static_cast<int>(kWindowSeconds * sampleRate), kShortestWindowFrames);
  fadeStep_ = static_cast<float>(1 / std::max(kFadeSeconds * sampleRate, kShortestFadeFrames));
  for (DelayLine& line : lines_) line.Prepare(2 * windowFrames_);
}

void ReverbReverser::Reset() {
  running_ = false;
  share_ = 0;
}

void ReverbReverser::Begin() {
  for (DelayLine& line : lines_) line.Reset();
  // With a window of 1000 the second head starts 501 back and goes through the first half of that
  // window, not past its beginning.
  heads_ = {Head{}, Head{.phase = windowFrames_ / 2, .delay = windowFrames_ / 2 + 1}};
  framesToWait_ = windowFrames_;
  running_ = true;
}

void ReverbReverser::Process(bool on, StereoSpan tank, StereoSpan layer) {
  if (!on && share_ <= 0) return Reset();
  if (!running_) Begin();

  float* const channels[] = {tank.left, tank.right, layer.left, layer.right};
  for (int i = 0; i < tank.frames; ++i) {
    for (std::size_t c = 0; c < lines_.size(); ++c) lines_[c].Write(channels[c][i]);
    if (framesToWait_ > 0) {
      --framesToWait_;
      continue;
    }
    share_ = MoveTowards(share_, on ? 1.0f : 0.0f, fadeStep_);
    const float forwardGain = FadingPower(share_), reversedGain = RisingPower(share_);
    for (float* channel : channels) channel[i] *= forwardGain;
    for (Head& head : heads_) {
      // Half a window apart, the two sine weights act as sine and cosine, so their squares add up
      // to 1.
      const float weight = reversedGain * FastSin(kPi * static_cast<float>(head.phase) / windowFrames_);
      for (std::size_t c = 0; c < lines_.size(); ++c) channels[c][i] += weight * lines_[c].Read(head.delay);
      head = head.phase + 1 < windowFrames_ ? Head{head.phase + 1, head.delay + 2} : Head{};
    }
  }
}

}  // namespace kvnode
