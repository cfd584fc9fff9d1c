#pragma once

#include "dsp/delay_line.h"
#include "dsp/stereo_span.h"

namespace kvnode {

inline constexpr float kLatencyFadeSeconds = 0.005f;

/// A stereo delay of whole samples whose length changes by a crossfade: a look-ahead, or a dry path kept in step
/// with one.
class LatencyLine {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate, int maxLatency);

  // Audio thread. Latencies are limited to 0..maxLatency.

  /// Empties the line and takes a length at once.
  void Reset(int latency = 0);
  /// Delays finite samples in place. A new length is taken when no fade runs and the line holds that much.
  void Process(const StereoSpan& audio, int latency);
  /// Records input without delaying it; the length becomes 0 at once.
  void Feed(const StereoSpan& audio);
  /// Feed for input whose every sample is +0. A line that holds only such zeros as far back as it reads is left as
  /// it is, which reads the same.
  void FeedZeros(const StereoSpan& zeros);
  /// Feed for the last `frames` samples that `source` recorded, as far back as this line reads; `source` reads at
  /// least as far.
  void FeedRecent(const LatencyLine& source, int frames);
  /// Process for input whose every sample is +0.
  void ProcessZeros(const StereoSpan& zeros, int latency);
  /// Whether ProcessZeros with this latency would change nothing that is read and leave its input as it is: the line
  /// is full, holds only +0 as far back as it reads, and already delays by that much without a fade.
  bool RestsOnZeros(int latency) const {
    return filled_ == maxLatency_ && DelaysOnlyZeros(std::clamp(latency, 0, maxLatency_));
  }
  /// Whether FeedZeros would change nothing: the line holds only +0 as far back as it reads, and is full.
  bool HoldsOnlyZeros() const {
    return zeroRun_ > maxLatency_ && filled_ == maxLatency_ && current_ == 0 && previousShare_ == 0;
  }
  /// Whether at least the latest `count` samples written are +0.
  bool EndsInZeros(int count) const { return zeroRun_ >= count; }
  int Length() const { return current_; }
  /// The length that is being faded out; the same as Length while no fade runs.
  int FadingLength() const { return previousShare_ > 0 ? previous_ : current_; }
  bool IsTransparent() const { return current_ == 0 && previousShare_ <= 0; }
  /// Whether ProcessZeros with this latency would leave its input as it is.
  bool PassesZeros(int latency) const { return std::clamp(latency, 0, maxLatency_) == 0 && IsTransparent(); }

 private:
  /// Delaying +0 by this clamped latency reads only +0 and starts no fade.
  bool DelaysOnlyZeros(int latency) const {
    return zeroRun_ > maxLatency_ && previousShare_ <= 0 && current_ == latency;
  }

  DelayLine left_, right_;
  int maxLatency_ = 0;
  int filled_ = 0;
  int current_ = 0, previous_ = 0;
  float previousShare_ = 0;
  float fadeStep_ = 1;
  /// How many of the latest samples written are +0, counted up to one more than the longest delay.
  int zeroRun_ = 0;
};

}  // namespace kvnode
