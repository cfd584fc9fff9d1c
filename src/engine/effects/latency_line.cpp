/*
 * Delays stereo audio by whole samples and tracks how much of its history is zeros, so that silent
 * input can skip the delay lines. Process and Feed write the audio, and filled_ tells how far back
 * a read finds recorded samples. The variants for zeros save zeroRun_ around those calls, since
 * both set it to 0.
 */
#include "engine/effects/latency_line.h"

namespace kvnode {

void LatencyLine::Prepare(double sampleRate, int maxLatency) {
  maxLatency_ = maxLatency;
  left_.Prepare(maxLatency);
  right_.Prepare(maxLatency);
  // The bound of one sample keeps the step at 1 or less; at 48 kHz a fade takes about 240 samples.
  fadeStep_ = static_cast<float>(1 / std::max(1.0, kLatencyFadeSeconds * sampleRate));
  Reset();
}

void LatencyLine::Reset(int latency) {
  left_.Reset();
  right_.Reset();
  filled_ = 0;
  current_ = previous_ = std::clamp(latency, 0, maxLatency_);
  previousShare_ = 0;
  // A cleared line reads as zeros at each delay from 0 to maxLatency_, which are maxLatency_ + 1
  // samples.
  zeroRun_ = maxLatency_ + 1;
}

void LatencyLine::Process(const StereoSpan& audio, int latency) {
  zeroRun_ = 0;
  latency = std::clamp(latency, 0, maxLatency_);
  if (latency == 0 && IsTransparent()) return Feed(audio);

  for (int i = 0; i < audio.frames; ++i) {
    // A delay of 64 on an empty line starts at i = 64, whose output is the first sample recorded.
    // Until then the old length stays.
    if (latency != current_ && previousShare_ <= 0 && filled_ + i >= latency) {
      previous_ = current_;
      current_ = latency;
      previousShare_ = 1;
    }
    audio.left[i] = left_.Process(audio.left[i], current_);
    audio.right[i] = right_.Process(audio.right[i], current_);
    if (previousShare_ > 0) {
      audio.left[i] = Lerp(audio.left[i], left_.Read(previous_), previousShare_);
      audio.right[i] = Lerp(audio.right[i], right_.Read(previous_), previousShare_);
      previousShare_ -= fadeStep_;
    }
  }
  filled_ = std::min(filled_ + audio.frames, maxLatency_);
}

void LatencyLine::Feed(const StereoSpan& audio) {
  left_.Write(audio.left, audio.frames);
  right_.Write(audio.right, audio.frames);
  filled_ = std::min(filled_ + audio.frames, maxLatency_);
  current_ = 0;
  previousShare_ = 0;
  zeroRun_ = 0;
}

void LatencyLine::FeedZeros(const StereoSpan& zeros) {
  // With a longest delay of 100, runs of 64 and 64 zeros count as 101, after which writing more
  // changes no read.
  const int reach = maxLatency_ + 1;
  if (zeroRun_ < reach) {
    const int run = zeroRun_;
    Feed(zeros);
    zeroRun_ = std::min(run + zeros.frames, reach);
    return;
  }
  filled_ = std::min(filled_ + zeros.frames, maxLatency_);
  current_ = 0;
  previousShare_ = 0;
}

void LatencyLine::FeedRecent(const LatencyLine& source, int frames) {
  const int count = std::min(frames, maxLatency_ + 1);
  // Oldest first, so that the source's latest sample is also written last here.
  for (int age = count - 1; age >= 0; --age) {
    left_.Write(source.left_.Read(age));
    right_.Write(source.right_.Read(age));
  }
  filled_ = std::min(filled_ + count, maxLatency_);
  current_ = 0;
  previousShare_ = 0;
  // The zeros that the source counted are as many as it wrote, or fewer.
  zeroRun_ = std::min(source.zeroRun_, count);
}

void LatencyLine::ProcessZeros(const StereoSpan& zeros, int latency) {
  // Without a delay to take or leave, Process only records its input.
  if (PassesZeros(latency)) return FeedZeros(zeros);
  // A line that reads only +0 at the length it keeps would write and read back +0 alone, as FeedZeros leaves out.
  if (DelaysOnlyZeros(std::clamp(latency, 0, maxLatency_))) {
    filled_ = std::min(filled_ + zeros.frames, maxLatency_);
    return;
  }
  const int run = zeroRun_;
  Process(zeros, latency);
  zeroRun_ = std::min(run + zeros.frames, maxLatency_ + 1);
}

}  // namespace kvnode
