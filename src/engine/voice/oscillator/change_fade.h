#pragma once

#include "engine/voice/oscillator/state_bits.h"

#include "dsp/smoothed.h"
#include "engine/voice/oscillator/chunk_ramp.h"

namespace kvnode {

/// A choice that cannot change while it is heard: it fades out, changes between two chunks, and fades in again.
template <class Choice>
class ChangeFade {
 public:
  void JumpTo(Choice choice) {
    current_ = wanted_ = choice;
    level_.JumpTo(1);
  }

  /// A request during a fade only changes where the fade leads.
  void Request(Choice choice) { wanted_ = choice; }
  /// For a current choice that has no effect, and so nothing to fade out.
  void SkipFadeOut() {
    if (wanted_ != current_) level_.JumpTo(0);
  }

  /// Moves on by a share of one fade's length. True when the choice has just changed.
  bool BeginChunk(float share) {
    const bool changes = wanted_ != current_ && level_.to == 0;
    if (changes) current_ = wanted_;
    level_.MoveTo(MoveTowards(level_.to, wanted_ == current_ ? 1 : 0, share));
    return changes;
  }

  Choice Current() const { return current_; }
  bool IsPending() const { return wanted_ != current_; }
  bool IsFading() const { return level_.from < 1 || level_.to < 1; }
  Float8 Gain(float progress) const { return SmoothStep(level_.At(progress)); }
  void AddStateBits(StateBits& bits) const {
    bits.Add(current_), bits.Add(wanted_), bits.Add(level_.from), bits.Add(level_.to);
  }

 private:
  Choice current_{}, wanted_{};
  ChunkRamp<float> level_{1, 1};
};

}  // namespace kvnode
