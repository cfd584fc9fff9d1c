#pragma once

#include "dsp/tap_ring.h"

namespace kvnode {

/// The memory of one side of the delay and the heads that read it. Times are in samples; they are doubles because a
/// float resolves the longest only to a thirty-second of a sample.
class DelayTape {
 public:
  /// A head that moved faster against the tape would play it backwards.
  static constexpr double kFastestSlew = 0.95;

  struct Echo {
    float sample;
    float loopScale;  ///< Takes out, for the feedback, the gain that two overlapping heads add.
  };

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);
  double LongestDelay() const { return longest_; }

  // Audio thread. Each sample: MoveHead, any reads, then Write.

  void Reset();
  /// The next MoveHead arrives at once.
  void LiftHead() { head_ = -1; }
  void MoveHead(double delay);
  Echo ReadForward() const { return {Read(head_), 1}; }
  /// Plays stretches of `period` samples backwards, with two heads half a period apart.
  Echo ReadReversed(double period);
  /// The sum of the taps at Fibonacci multiples of `period`.
  float ReadLattice(double period) const;
  void Write(float sample) { ring_.Write(&sample); }

 private:
  float Read(double delay) const;

  TapRing<1> ring_;
  double longest_ = 1;
  double latticeFadeFrames_ = 1;
  double head_ = -1;
  double reversePhase_ = 0;
};

}  // namespace kvnode
