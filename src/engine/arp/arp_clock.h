#pragma once

#include <cstdint>
#include <optional>

namespace kvnode {

/// The grid of an arpeggiator's steps, free or locked to the host.
///
/// It counts in straight steps from the start of a swing pair, so a change of tempo, rate or swing stretches what is
/// left of a step without moving the pairs. A "time" is in samples from the start of the slice being played, and a
/// "progress" is a share of the running step.
class ArpClock {
 public:
  /// Starts a slice. With swing (0..1) the even steps are the long ones.
  void BeginSlice(double samplesPerStep, double swing);
  void EndSlice(int samples) { position_ += samples / samplesPerStep_; }

  /// Follows the host, which is at `beats` at the start of a slice of `samples`. True when the transport has started or
  /// jumped, or has slipped by more than a quarter of a step, so that the grid must be laid anew with `Align`.
  bool FollowHost(double beats, double beatsPerStep, int samples, double sampleRate);
  void LeaveHost() { expectedBeats_.reset(); }
  /// Joins the host's grid at `steps` from the start of the song. A step that has only just begun is still played.
  void Align(double steps);
  /// Moves to the grid of another rate without playing a step twice.
  void Realign(double steps) { Place(steps, 0.5 / samplesPerStep_); }
  /// Makes the first step of a run fall at `time`.
  void RestartAt(double time);
  /// Goes back to the first step as time counted from 0 does: that step falls once its whole length has passed after
  /// the clock runs again, not at once.
  void Restart();

  /// The number of the coming step.
  int64_t NextStep() const { return nextStep_; }
  /// The coming step becomes the running one.
  void TakeStep();

  double TimeAt(double progress) const { return (StepStart() + progress * StepLength() - position_) * samplesPerStep_; }
  double ProgressAt(double time) const { return (position_ + time / samplesPerStep_ - StepStart()) / StepLength(); }
  double ShortStepSamples() const { return (1 - swing_ / 2) * samplesPerStep_; }

 private:
  void Place(double steps, double lateSteps);
  bool LongStepRuns() const { return nextStep_ % 2 != 0; }
  double StepStart() const { return LongStepRuns() ? 0 : 1 + swing_ / 2; }
  double StepLength() const { return LongStepRuns() ? 1 + swing_ / 2 : 1 - swing_ / 2; }

  double samplesPerStep_ = 1;
  double swing_ = 0;
  int64_t nextStep_ = 0;
  double position_ = 2;
  std::optional<double> expectedBeats_;
  double slipBeats_ = 0;
};

}  // namespace kvnode
