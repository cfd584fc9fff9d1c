#pragma once

#include <array>

#include "engine/voice/glide.h"
#include "engine/voice/lane_inputs.h"
#include "engine/voice/note_pitch.h"

namespace kvnode {

/// The pitch of a voice's three oscillators: its note, their glides, their settings and their modulation.
class VoicePitch {
 public:
  /// Each oscillator glides to the new note from where it stands.
  void ContinueTo(const TestParams& params, const NotePitch& next);
  /// The oscillators glide to the new note from one frequency; from its own for no glide.
  void StartAt(const NotePitch& next, float fromHz);
  void Forget() { *this = {}; }

  /// Moves the glides on by `seconds` and writes everything about pitch into `out`, but for the oscillators in the
  /// bits of `skipped`, which keep what they had. An oscillator's pitch changes only by more than 0.01 cent, so one
  /// that was skipped and is taken up again keeps its old pitch if it is still that close.
  void Update(const GroupContext& context, int lane, float seconds, float noteBendCents, LaneNote& out,
              unsigned skipped = 0);

  const NotePitch& Note() const { return note_; }
  bool HasNote() const { return note_.frequencyHz > 0; }
  /// Where the oscillator's glide stands; 0 once it has arrived, after which `Update` leaves it there.
  float GlideOctaves(int osc) const { return glides_[osc].Octaves(); }
  /// The note's frequency with the master tune and the present octave shift; a fixed tone's own frequency, which
  /// neither moves, so that what is shown and tracked is what sounds.
  float SoundingHz(const TestParams& params) const;

 private:
  float TuneCents(const TestParams& params) const;
  void AdvanceGlide(const GroupContext& context, int lane, int osc, float seconds);
  void UpdateOscillator(const GroupContext& context, int lane, int osc, float commonCents, LaneNote& out) const;

  NotePitch note_;
  std::array<Glide, kVoiceOscillators> glides_;
  /// The note's frequency over the root's, whose logarithm seldom moves within a note, and that logarithm.
  float rootRatio_ = 1, rootRatioOctaves_ = 0;
};

}  // namespace kvnode
