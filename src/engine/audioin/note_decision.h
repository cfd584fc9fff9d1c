#pragma once

#include "engine/audioin/recent_values.h"

namespace kvnode {

/// The pitch of a frequency on the MIDI note scale, with its fraction.
float HzToMidiPitch(float hz);

/// Settles a wavering pitch, given once an analysis frame, on one note: the smaller a move, the longer it must last.
class NoteDecision {
 public:
  void AddVoiced(float midiPitch);
  void AddUnvoiced();

  /// -1 when there is none.
  int Note() const { return note_; }
  /// The pitch has been gone for long enough to end a note.
  bool Lost() const { return unvoicedFrames_ >= kUnvoicedFramesForRelease; }

 private:
  static constexpr int kUnvoicedFramesForRelease = 2;

  /// Counts the frames in a row that propose the same note.
  struct Streak {
    int note = -1, frames = 0;

    int Extend(bool proposing, int proposed);
  };

  int note_ = -1;
  int unvoicedFrames_ = kUnvoicedFramesForRelease;
  Streak smallJump_, largeJump_;
  RecentValues history_;
};

}  // namespace kvnode
