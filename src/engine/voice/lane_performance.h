#pragma once

#include <cstdint>

#include "engine/voice/lanes.h"

namespace kvnode {

/// What the player does to the notes of a group: the values fixed at each note's start, and its expression since.
/// The thread that renders the group calls everything but `Prepare`.
class LanePerformance {
 public:
  void Prepare(double sampleRate);
  void Reset();

  /// `counter` is the note's number among the engine's notes.
  void StartNote(int lane, int note, std::uint32_t counter);
  /// A legato change of note.
  void SetNote(int lane, int note) { note_[lane] = static_cast<float>(note); }

  void JumpToVelocity(int lane, float velocity);
  /// The sound moves to the new velocity the faster, the further its envelope rises above `referenceLevel`.
  void GlideToVelocity(int lane, float velocity, float referenceLevel);
  void SetPressure(int lane, float pressure) { pressureTarget_[lane] = pressure; }
  void JumpToPressure(int lane, float pressure) { pressure_[lane] = pressureTarget_[lane] = pressure; }
  void SetSlide(int lane, float bipolarSlide) { slide_[lane] = bipolarSlide; }
  void SetLift(int lane, float releaseVelocity) { lift_[lane] = releaseVelocity; }

  /// Moves pressure and velocity on by a chunk, and writes the velocity that the sources sound with.
  void Render(int frames, const LaneSignal& ampEnvelope, LaneSignal& effectiveVelocity);

  Float8 Note() const { return note_; }
  Float8 Velocity() const { return velocityTarget_; }
  Float8 PressureNow() const { return pressure_; }
  const LaneSignal& Pressure() const { return pressureSignal_; }
  Float8 Slide() const { return slide_; }
  Float8 Lift() const { return lift_; }
  Float8 RandomPerNote() const { return random_; }
  Float8 CounterStep() const { return counterStep_; }
  Float8 PitchClass() const { return pitchClass_; }
  /// -1 and 1 by turns from note to note.
  Float8 Alternate() const { return alternate_; }

 private:
  void RenderVelocity(int frames, const LaneSignal& ampEnvelope, LaneSignal& out);

  float velocityCoefficient_ = 1, pressureCoefficient_ = 1;
  Float8 velocityTarget_{}, velocity_{}, velocityReference_{};
  Float8 pressureTarget_{}, pressure_{};
  Float8 note_{}, slide_{}, lift_{}, random_{}, counterStep_{}, pitchClass_{}, alternate_{};
  LaneSignal pressureSignal_;
};

}  // namespace kvnode
