/*
 * Passes the finished output from the audio thread to the editor's displays. The ring and the
 * scope fill only while capture is on, but the clip light is updated regardless. During long
 * silence the scope rests while the ring goes on recording, so its positions keep advancing.
 */
#include "model/output_monitors.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kVisibleLevel = 3e-4f;
constexpr float kClipLevel = 0.999f;
constexpr double kClipHoldSeconds = 0.17;
constexpr float kScopeThreshold = 3.1622776e-5f;  // -90 dB

}  // namespace

void OutputCapture::Write(kvnode::StereoSpan audio) {
  int64_t position = lastWritten_.load(std::memory_order_relaxed);
  for (int i = 0; i < audio.frames; ++i, ++position) {
    left_[position & (kFrames - 1)] = audio.left[i];
    right_[position & (kFrames - 1)] = audio.right[i];
  }
  // Stored after the frames, with release, so that a reader who acquires this position also sees
  // the frames before it.
  lastWritten_.store(position, std::memory_order_release);
  if (audio.Peak() > kVisibleLevel) lastAudible_ = position;
}

void ClipIndicator::Update(kvnode::StereoSpan audio, double sampleRate) {
  if (audio.Peak() > kClipLevel) {
    // Counted in frames: 0.17 s at 48 kHz is 8160. Each further clip starts the hold afresh.
    holdCountdown_ = static_cast<int>(sampleRate * kClipHoldSeconds);
  } else if (IsActive()) {
    holdCountdown_.Add(-audio.frames);
  }
}

void OutputAnalyserFeed::Push(kvnode::StereoSpan audio) {
  for (int i = 0; i < audio.frames; ++i) {
    // A full block is handed over only when the next frame arrives.
    if (fill_ == kBlockFrames) FinishBlock();
    block_.left[fill_] = audio.left[i];
    block_.right[fill_] = audio.right[i];
    absSum_ += std::abs(audio.left[i]) + std::abs(audio.right[i]);
    ++fill_;
  }
}

void OutputAnalyserFeed::FinishBlock() {
  if (absSum_ > kScopeThreshold || previousSum_ > kScopeThreshold) blocks_.Push(block_);
  previousSum_ = std::exchange(absSum_, 0.0f);
  fill_ = 0;
}

void OutputMonitors::Feed(kvnode::StereoSpan output, double sampleRate, bool sounding) {
  if (outputCaptureOn) {
    if (sounding) scope.Push(output);
    capture.Write(output);
  }
  clip.Update(output, sampleRate);
}
