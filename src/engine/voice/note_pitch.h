#pragma once

namespace kvnode {

struct TestParams;

/// The pitch of a note under the tuning and the "Octave" setting in force when it was struck.
struct NotePitch {
  float frequencyHz = 0;
  /// The octave shift that `frequencyHz` includes. The voice follows later changes by their difference from it.
  float octaveCents = 0;
  /// Distance from equal temperament without the octave shift, of this note and of middle C.
  float tuningCents = 0, middleCTuningCents = 0;
  /// The note is one of the fixed tones; with `fixedPitch` it has a frequency of its own, which nothing transposes.
  bool fixedTone = false, fixedPitch = false;

  static NotePitch Of(const TestParams& params, int note);

  /// How far the octave shift has moved since the note was struck.
  float OctaveChangeCents(const TestParams& params) const;
};

/// The frequency at which key tracking is neutral: middle C of the tuning, without the octave shift.
float RootFrequency(const TestParams& params);

}  // namespace kvnode
